// The device's shared pictures: where pictures the user can see in other programs are kept, and
// how the device learns of a new one. On a phone this is the camera-roll folder and its media
// index; on the desktop it is the user's pictures folder, and a new file is announced in the
// log (file managers and viewers see it without an index).
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class MediaScanner {
  public:
    // The user's pictures folder, found as xdg-user-dir finds it: $XDG_PICTURES_DIR, else the
    // XDG_PICTURES_DIR line of $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config), else
    // $HOME/Pictures. Empty when it cannot be formed (no home folder is known).
    static std::filesystem::path PicturesFolder();
    // Tells the device that these files are new.
    static void ScanFile(const std::vector<std::string>& paths);
};

}  // namespace engine
