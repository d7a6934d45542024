#pragma once
// Every generated picture: its file, size and drawing. The encoding follows the extension.
#include <functional>
#include <string>
#include <vector>

#include "tools/democontent/image_codec.h"

namespace democontent {

struct PictureSpec {
    std::string path;
    int width, height;
    std::function<void(Canvas&)> draw;
    int jpegQuality = 85;
};
const std::vector<PictureSpec>& pictureSpecs();
const PictureSpec* findPicture(const std::string& path);

bool isJpegPath(const std::string& path);
Bytes renderPicture(const PictureSpec& spec);

}  // namespace democontent
