// 3D models of asset bundles, instantiated as trees of GameObjects. Two forms:
//
// - glTF 2.0 binary files (.glb, engine/assets/gltf_model.h): real meshes with textures, the
//   file's node tree as objects, and its animations as the model's named states. This is what
//   content authors make in ordinary 3D tools.
// - A small JSON description of boxes, spheres and quads, kept for quick test models:
//   {"name": "Robot", "texture": "robot_skin", "animations": ["idle", "play"],
//    "components": ["ModelAni"],
//    "parts": [{"name": "Body", "shape": "box", "size": [1, 2, 1], "color": [1, 1, 1, 1],
//               "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//               "parts": [...]}]}
//   Only "name" is required. "texture" names a texture asset of the same bundle. The first
//   animation state is the one the model starts in (its states have no clips). Rotations are
//   Euler angles in degrees; a part without "shape" only groups its children.
//
// "components" (for glTF: the default scene's extras) are added to the root by the factories
// registered under those names (game code registers its own, e.g. the component that plays a
// model's animation), after the model's Animator exists.
//
// Animation states of a glTF model: a copy is built in its rest pose (the node placements of
// the file) and plays nothing until a state is played. Animator::Play(name) starts the clip of
// that name from its first frame, every time, even when it is the clip already playing; the
// clip runs once and holds its last frame. A name without a clip changes nothing.
//
// Units: those of the tracker's target sizes and poses (millimetres for our data sets). A demo
// model stands about 230 mm tall at scale 1, so 115 mm at the scale 0.5 a printed picture gives
// it (docs/models.md).
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/gltf_model.h"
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
    ModelDescription description;        // the JSON form
    std::optional<ModelScene> scene;     // the glTF form, when the model is one
    std::shared_ptr<Texture2D> texture;  // the description's texture, when the bundle had it
    // Set when its bundle was unloaded with its objects: instances come out empty.
    bool unloaded = false;

    // The model's animation states in their order: the clips of a glTF model.
    std::vector<std::string> AnimationNames() const;
    // Frees the meshes and texture pixels at once, even where copies still draw them (a
    // bundle unloading its objects does this).
    void Release();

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

// Plays a glTF model's clips on its node objects; on the root of every glTF model copy, told
// of its Animator's states.
class ModelAnimation : public Component {
  public:
    std::shared_ptr<const ModelAsset> asset;
    // From the clip's first frame; false (and nothing changes) when the model has no such clip.
    bool Play(const std::string& clipName);
    // The clip playing or held at its end; null before any was played.
    const AnimationClip* clip() const;
    float time() const { return time_; }
    bool finished() const { return clip() && time_ >= clip()->length; }
    // Places the nodes as the clip has them `seconds` in.
    void Sample(const AnimationClip& clip, float seconds);
    void Update() override;

    // Where each node of the file is, as child indices from the root (set when built).
    std::vector<std::vector<int>> nodePaths;

  private:
    GameObject* Node(size_t index);
    int clip_ = -1;  // by index: the asset's clips go when its bundle unloads its objects
    float time_ = 0;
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
