// Where the app's packaged assets are: "assets" beside the executable, or the source tree's
// folder for programs that run from elsewhere (tests).
#pragma once
#include <string>

namespace app {

std::string AppAssetFolder();
// Bare video names ("blank.mp4") are found there, unless a folder was set already.
void UseAppAssetsForVideos();

}  // namespace app
