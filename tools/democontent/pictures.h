#pragma once
// Every generated picture: its file, size and drawing. The encoding follows the extension.
#include <functional>
#include <string>
#include <vector>

#include "tools/democontent/image_codec.h"

namespace democontent {

struct PictureRecipe {
    std::string path;
    int width, height;
    std::function<void(Canvas&)> draw;
    int jpegQuality = 85;
};
const std::vector<PictureRecipe>& pictureRecipes();
const PictureRecipe* findPicture(const std::string& path);

bool isJpegPath(const std::string& path);
Bytes renderPicture(const PictureRecipe& recipe);

}  // namespace democontent
