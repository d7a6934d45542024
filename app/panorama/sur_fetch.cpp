#include "app/panorama/sur_fetch.h"

#include <algorithm>
#include <filesystem>

#include "app/content/content_path.h"
#include "app/content/file_download.h"
#include "app/core/sys_value.h"
#include "engine/assets/resources.h"
#include "engine/assets/texture.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_codecs.h"
#include "engine/core/log.h"
#include "engine/web/web_request.h"

namespace app {
namespace {

bool NeedsDownload(const std::string& file, const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    if (!SysValue::UpdateList) return false;
    const auto& list = SysValue::UpdateList->data;
    auto entry =
        std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.file == file; });
    if (entry == list.end()) return false;
    const auto size = std::filesystem::file_size(path, ec);
    return ec || static_cast<int64_t>(size) != entry->byte_size;
}

void DropFromUpdateList(const std::string& file) {
    if (!SysValue::UpdateList) return;
    auto& list = SysValue::UpdateList->data;
    list.erase(
        std::remove_if(list.begin(), list.end(), [&](const auto& e) { return e.file == file; }),
        list.end());
}

std::string LocalLink(const std::string& file) {
    return "file://" + SysValue::locPath + file;
}

}  // namespace

engine::Task FetchPanoFile(const std::string& file, bool& ready) {
    ready = false;
    const auto path = ContentPath(file);
    if (!path) co_return;
    if (NeedsDownload(file, *path)) {
        const std::string url = MediaFileUrl(file);
        while (true) {
            auto request = engine::WebRequest::Get(url);
            co_await request;
            if (!request->failed()) {
                const auto& bytes = request->bytes();
                const std::string_view data(reinterpret_cast<const char*>(bytes.data()),
                                            bytes.size());
                if (ReplaceFile(*path, data)) break;
            }
            engine::Debug::Log(*path);
            request.reset();
            co_await engine::WaitNextFrame{};
        }
        DropFromUpdateList(file);
    }
    ready = true;
}

engine::Task LoadPanoPicture(const std::string& file, std::shared_ptr<engine::Texture2D>& picture) {
    auto request = engine::WebRequest::Get(LocalLink(file));
    co_await request;
    auto texture = std::make_shared<engine::Texture2D>();
    texture->name = std::filesystem::path(file).stem().string();
    if (texture->LoadImage(request->bytes())) {
        engine::Resources::Track(texture, "texture");
        picture = std::move(texture);
    }
}

engine::Task LoadPanoSound(const std::string& file, std::shared_ptr<engine::AudioClip>& sound) {
    auto request = engine::WebRequest::Get(LocalLink(file));
    co_await request;
    sound = engine::DecodeMP3(request->bytes(), std::filesystem::path(file).stem().string());
    if (sound) engine::Resources::Track(sound, "audio");
}

}  // namespace app
