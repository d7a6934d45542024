// 3D models as glTF 2.0 binary files (.glb), read and written with tinygltf.
//
// What is read: the default scene's node tree (names, translation/rotation/scale or a matrix),
// triangle meshes with positions, normals and the first texture coordinates, each primitive's
// base colour, base-colour texture (PNG or JPEG inside the file) and double-sidedness, and the
// animations' translation, rotation and scale channels (linear, step and cubic-spline keys) as
// named clips. Skins, morph targets, cameras and lights are ignored with a log line. External
// files are never read: a .glb carries everything it needs or it is refused.
//
// glTF is right-handed and the engine left-handed: x is mirrored on the way in and out
// (positions and normals (-x, y, z), rotations (x, -y, -z, w)). A mirror keeps what a viewer
// sees, so glTF's anticlockwise front faces would stay anticlockwise; each triangle's last two
// corners are swapped to make them the engine's clockwise fronts.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/image_codecs.h"
#include "engine/assets/mesh.h"

namespace engine {

struct ModelNode {
    std::string name;
    Vec3 position{};
    Quaternion rotation{};
    Vec3 scale{1, 1, 1};
    std::vector<MeshPart> parts{};
    std::vector<int> children{};
};

enum class AnimationPath { Translation, Rotation, Scale };
enum class AnimationInterpolation { Linear, Step, CubicSpline };

struct AnimationChannel {
    int node = -1;
    AnimationPath path = AnimationPath::Translation;
    AnimationInterpolation interpolation = AnimationInterpolation::Linear;
    std::vector<float> times;   // seconds, rising
    std::vector<float> values;  // 3 (or 4 for rotations) a key; cubic splines keep
                                // in-tangent, value, out-tangent for each key
};

struct AnimationClip {
    std::string name;
    float length = 0;  // seconds: the last key of any channel
    std::vector<AnimationChannel> channels;
};

struct ModelScene {
    std::vector<ModelNode> nodes;
    std::vector<int> roots;
    std::vector<AnimationClip> clips;
    // Names of components game code registered (ModelAsset::RegisterComponent) that the
    // model's root gets: the default scene's extras {"components": ["ModelAni"]}.
    std::vector<std::string> components;
    // Over every node that draws a mesh: a mesh used by many nodes counts at each of them.
    size_t vertexCount = 0, triangleCount = 0;
};

// What a model may hold before it is refused as too large for a phone. Vertices and triangles
// are counted as drawn: a mesh used by several nodes counts once for each.
struct ModelLimits {
    size_t maxVertices = 500'000;
    size_t maxTriangles = 500'000;
    size_t maxNodes = 4'096;
    int maxTextureSide = kMaxPictureSide;
};

bool IsGlb(const std::vector<uint8_t>& bytes);

// Nothing, with the reason in `why`, for bytes that are not such a model, a damaged one, one
// whose texture is missing or does not decode, or one beyond the limits.
std::optional<ModelScene> ReadGlb(const std::vector<uint8_t>& bytes, std::string& why,
                                  const ModelLimits& limits = {});

// Builds a .glb from engine-space parts, as the content tool and tests author models.
class GlbWriter {
  public:
    GlbWriter();
    ~GlbWriter();
    GlbWriter(const GlbWriter&) = delete;
    GlbWriter& operator=(const GlbWriter&) = delete;

    // A node under `parent` (-1: a root of the scene); returns its index.
    int AddNode(const std::string& name, int parent, Vec3 position = {}, Quaternion rotation = {},
                Vec3 scale = {1, 1, 1});
    // Gives the node a mesh part. A texture is embedded as PNG once per Texture2D.
    void AddPart(int node, const Mesh& mesh, const MeshMaterial& material);
    void AddClip(const AnimationClip& clip);
    void SetComponents(std::vector<std::string> names);
    // Empty (and a log line) when it cannot be written.
    std::vector<uint8_t> Build();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
