// 3D models of asset bundles: a small JSON description of an object (its parts, a texture and
// its named animation states) that is instantiated as a tree of GameObjects.
//
// The JSON of a model:
//   {"name": "Robot", "texture": "robot_skin", "animations": ["idle", "play"],
//    "components": ["ModelAni"],
//    "parts": [{"name": "Body", "shape": "box", "size": [1, 2, 1], "color": [1, 1, 1, 1],
//               "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//               "parts": [...]}]}
// Only "name" is required. "texture" names a texture asset of the same bundle. The first
// animation state is the one the model starts in. "components" are added to the root by the
// factories registered under those names (game code registers its own, e.g. the component
// that plays a model's animation), after the model's Animator exists. Rotations are Euler
// angles in degrees; a part without "shape" only groups its children.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/engine.h"

namespace engine {

struct ModelPartDescription {
    std::string name;
    std::string shape;  // "box", "sphere", "quad", or empty: no geometry of its own
    Vec3 size{1, 1, 1};
    Color color = Color::White();
    Vec3 position{}, rotation{}, scale{1, 1, 1};
    std::vector<ModelPartDescription> parts;
};

struct ModelDescription {
    std::string name;
    std::string texture;
    std::vector<std::string> animations;
    std::vector<std::string> components;
    std::vector<ModelPartDescription> parts;

    // Nothing, with the reason in `why`, for text that is not such a description.
    static std::optional<ModelDescription> FromJson(const std::string& text, std::string& why);
    std::string ToJson() const;
};

class ModelAsset : public std::enable_shared_from_this<ModelAsset> {
  public:
    std::string name;
    ModelDescription description;
    std::shared_ptr<Texture2D> texture;  // the description's texture, when the bundle had it
    // Set when its bundle was unloaded with its objects: instances come out empty.
    bool unloaded = false;

    // A template for Engine::Instantiate (inactive copies are never made: the template is
    // active). It keeps the asset alive.
    static std::shared_ptr<GameObject> MakeTemplate(std::shared_ptr<const ModelAsset> asset);
    // Builds the parts, components and animation states into a fresh object (the recipe).
    void Build(GameObject& root) const;

    using ComponentFactory = std::function<void(GameObject& root)>;
    static void RegisterComponent(const std::string& componentName, ComponentFactory factory);
};

// On the root of every model instance.
class ModelRoot : public Component {
  public:
    std::shared_ptr<const ModelAsset> asset;
    std::vector<std::string> animations;
};

// On every part with a shape: what the renderer draws, in the part's local space.
class ModelPart : public Component {
  public:
    std::string shape;
    Vec3 size{1, 1, 1};
    Color color = Color::White();
    std::shared_ptr<Texture2D> texture;
};

}  // namespace engine
