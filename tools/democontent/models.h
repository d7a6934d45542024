#pragma once
// The demo school's 3D models: small animated glTF models, each packed alone in an asset bundle
// "android_<name>" holding the template <name>, as the AR multimedia course and the mission
// name them (answer_3d = <name>). Sizes are in the data sets' unit, millimetres: each stands
// about 230 mm tall, facing +z, and has a "play" clip.
#include <cstdint>
#include <string>
#include <vector>

namespace democontent {

struct ModelRecipe {
    std::string name;  // the template inside; the file is "android_" + name
    std::string path() const { return "android_" + name; }
};
const std::vector<ModelRecipe>& modelRecipes();

// The model as a .glb, and the bundle holding it; the same bytes on every run.
std::vector<uint8_t> makeModelGlb(const ModelRecipe& recipe);
std::vector<uint8_t> makeModelBundle(const ModelRecipe& recipe);

}  // namespace democontent
