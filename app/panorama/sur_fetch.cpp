/*
 * Brings content files into the local folder and turns fetched ones into textures or clips, as
 * tasks the caller awaits one after another. The loads do not check that a fetch took place, so
 * the caller awaits FetchPanoFile first and loads only when it reports ready. Results come back
 * through reference parameters, which must outlive the task.
 */
#include "app/panorama/sur_fetch.h"

#include <filesystem>

#include "app/content/content_fetch.h"
#include "app/core/sys_value.h"
#include "engine/assets/resources.h"
#include "engine/assets/texture.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_codecs.h"
#include "engine/core/log.h"
#include "engine/web/web_request.h"

namespace app {
namespace {

std::string LocalLink(const std::string& file) {
    return "file://" + SysValue::locPath + file;
}

}  // namespace

engine::Task FetchPanoFile(const std::string& file, bool& ready) {
    FetchResult result = FetchResult::Ready;
    co_await FetchContent(file, result);
    ready = result == FetchResult::Ready;
    if (!ready) engine::Debug::Log("panorama: without " + SysValue::locPath + file);
}

engine::Task LoadPanoPicture(const std::string& file, std::shared_ptr<engine::Texture2D>& picture) {
    auto request = engine::WebRequest::Get(LocalLink(file));
    co_await request;
    auto texture = std::make_shared<engine::Texture2D>();
    texture->name = std::filesystem::path(file).stem().string();
    // A picture that does not decode leaves the caller's pointer as it was.
    if (texture->LoadImage(request->bytes())) {
        engine::Resources::Track(texture, "texture");
        picture = std::move(texture);
    }
}

engine::Task LoadPanoSound(const std::string& file, std::shared_ptr<engine::AudioClip>& sound) {
    auto request = engine::WebRequest::Get(LocalLink(file));
    co_await request;
    // Assigned even when decoding fails, so a clip held before is replaced by null.
    sound = engine::DecodeMP3(request->bytes(), std::filesystem::path(file).stem().string());
    if (sound) engine::Resources::Track(sound, "audio");
}

}  // namespace app
