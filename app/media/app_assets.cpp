/*
 * Looks for the asset folder next to the running executable first, and gives the result to the
 * video player if that has no folder yet.
 */
#include "app/media/app_assets.h"

#include <filesystem>
#include <system_error>

#include "engine/video/video_player.h"

namespace app {

std::string AppAssetFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto beside = exe.parent_path() / "assets";
        // The blank video marks a usable folder; without it the compiled-in path is returned.
        if (std::filesystem::exists(beside / "blank.mp4", ec)) return beside.string();
    }
    return SORVANTA_APP_ASSETS;
}

void UseAppAssetsForVideos() {
    if (engine::VideoPlayer::AssetFolder().empty())
        engine::VideoPlayer::SetAssetFolder(AppAssetFolder());
}

}  // namespace app
