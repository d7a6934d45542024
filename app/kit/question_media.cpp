/*
 * Loads content files into a question's media slots and releases them. Pictures and sounds go
 * through FetchAndRead, which fetches the file and then reads its bytes from the local folder, and
 * are decoded here; models come from an asset bundle on disk. A slot is written only once its
 * content is ready, so a failure leaves it as it was.
 */
#include "app/kit/question_media.h"

#include "app/content/content_fetch.h"
#include "app/core/sys_value.h"
#include "engine/assets/asset_bundle.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_codecs.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/web/web_request.h"

namespace app {

namespace {

// The bytes of a content file fetched on demand; `read` stays false when it could not be had.
engine::Task FetchAndRead(std::string file, std::vector<uint8_t>& into, bool& read) {
    FetchResult fetched = FetchResult::Ready;
    co_await FetchContent(file, fetched);
    if (fetched != FetchResult::Ready) co_return;
    auto request = engine::WebRequest::Get("file://" + SysValue::locPath + file);
    co_await request;
    // Callers start it at false, so the early exit above also counts as a failure.
    read = !request->failed();
    if (read)
        into = request->bytes();
    else
        engine::Debug::LogWarning("cannot read " + file + ": " + request->error());
}

}  // namespace

// The task writes through `into` after suspending, so the slot must outlive it; `file` is held by
// value for the same reason.
engine::Task FetchContentPicture(std::string file, std::shared_ptr<engine::Texture2D>& into) {
    std::vector<uint8_t> bytes;
    bool read = false;
    co_await FetchAndRead(file, bytes, read);
    if (!read) co_return;
    auto picture = std::make_shared<engine::Texture2D>();
    picture->name = file;
    std::string why;
    if (!picture->LoadImage(bytes, &why)) {
        engine::Debug::LogWarning("the picture " + file + " does not decode: " + why);
        co_return;
    }
    into = std::move(picture);
}

engine::Task FetchContentSound(std::string file, std::shared_ptr<engine::AudioClip>& into) {
    std::vector<uint8_t> bytes;
    bool read = false;
    co_await FetchAndRead(file, bytes, read);
    if (!read) co_return;
    std::string why;
    auto clip = engine::DecodeMP3(bytes, file, &why);
    if (!clip) {
        engine::Debug::LogWarning("the sound " + file + " does not decode: " + why);
        co_return;
    }
    into = std::move(clip);
}

engine::Task FetchContentOnly(std::string file) {
    FetchResult fetched = FetchResult::Ready;
    co_await FetchContent(file, fetched);
    co_await engine::WaitNextFrame{};
}

engine::Task FetchContentModel(std::string name, engine::Vec3 parking,
                               engine::WeakRef<MissionModelTag>& into) {
    const std::string file = "android_" + name;
    FetchResult fetched = FetchResult::Ready;
    co_await FetchContent(file, fetched);
    if (fetched != FetchResult::Ready) co_return;
    auto bundle = engine::AssetBundle::LoadFromFile(SysValue::locPath + file);
    if (!bundle) co_return;
    auto request = bundle->LoadAssetAsync<engine::GameObject>(name);
    co_await request;
    // A bundle without the template leaves the handle unset and is still unloaded below.
    if (request.asset) {
        engine::GameObject& model = engine::Engine::Get().Instantiate(*request.asset, nullptr);
        model.transform.localPosition = parking;
        into = &model.AddComponent<MissionModelTag>();
    }
    // Passing false releases the bundle but keeps what was loaded from it, which the new instance
    // needs.
    bundle->Unload(false);
}

void ReleaseQuestionMedia(MissionQuesMedia& m) {
    if (m.question_audioWav) engine::Resources::DestroyAsset(m.question_audioWav);
    if (m.question_picture2D) engine::Resources::DestroyAsset(m.question_picture2D);
    // Model() gives null once the object is gone, so a model destroyed with its target is not
    // destroyed twice.
    if (auto* model = m.Model()) engine::Destroy(*model);
    if (m.answer_picture2D) engine::Resources::DestroyAsset(m.answer_picture2D);
    if (m.answer_audioWav) engine::Resources::DestroyAsset(m.answer_audioWav);
    // Clears the handles last, so a second call finds nothing to destroy; the tracker is only let
    // go, not destroyed.
    m = {};
}

}  // namespace app
