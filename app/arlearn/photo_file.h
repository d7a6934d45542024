// Saving a photo into the device's shared pictures: the file is named after the moment of
// saving, "image" + year, month, day, hour, minute and second as plain numbers without leading
// zeros + ".png", in the folder "ARphoto" of the shared pictures folder. Such names can repeat
// (two photos within a second, or 2024-1-23 and 2024-12-3): a photo never replaces another,
// the later one gets "-2", "-3", ... before ".png".
#pragma once
#include <ctime>
#include <filesystem>
#include <string>

#include "engine/assets/texture.h"

namespace app {

struct PhotoSaved {
    bool ok = false;
    std::string path;  // the file written
    std::string why;   // what went wrong, for the log
};

std::string PhotoFileName(const std::tm& local);
// Writes the PNG of `picture` into `pictures`/ARphoto (made when missing); not written when
// `pictures` is empty (no shared folder can be formed) or cannot be written.
PhotoSaved SavePhoto(const engine::Texture2D& picture, const std::filesystem::path& pictures,
                     const std::tm& local);

}  // namespace app
