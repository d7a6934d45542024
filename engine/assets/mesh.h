// Triangle meshes and what draws them: the geometry of 3D models, the video plane and the
// picture plane.
//
// Meshes use the engine's left-handed space (+x right, +y up, +z forward). A triangle's front
// is the side from which its corners run clockwise; the back is culled unless its material is
// double-sided. Texture coordinates have v = 0 at the picture's top row, as glTF has them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/live_instances.h"
#include "engine/assets/texture.h"
#include "engine/core/object.h"

namespace engine {

struct MeshVertex {
    Vec3 position;
    Vec3 normal{0, 1, 0};
    Vec2 uv;
};

class Mesh {
  public:
    std::string name;
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // three a triangle

    size_t triangleCount() const { return indices.size() / 3; }
    // Frees the geometry at once (a bundle unloading its objects does this).
    void Clear() {
        vertices = {};
        indices = {};
    }
    static int LiveCount() { return LiveInstances<Mesh>::Count(); }

    // The shapes of the JSON model form and of the planes the AR scenes lay on targets.
    // A box of the given size around the origin.
    static std::shared_ptr<Mesh> Box(Vec3 size);
    // A sphere of the given diameters around the origin.
    static std::shared_ptr<Mesh> Sphere(Vec3 size, int rings = 12, int segments = 16);
    // A quad in the xy plane facing -z (towards a camera looking along +z), size x by y.
    static std::shared_ptr<Mesh> Quad(Vec2 size);
    // The engine's plane: 10 by 10 units in the xz plane, facing +y, a picture's top row at +z.
    // Scaling it by a target's size x 0.1 makes it as large as the printed picture.
    static std::shared_ptr<Mesh> Plane();

  private:
    LiveInstances<Mesh> live_;
};

struct MeshMaterial {
    Color color = Color::White();
    // Sampled in place every frame, so a video player's texture shows its current picture.
    std::shared_ptr<Texture2D> texture{};
    bool doubleSided = false;
    // Lit by the view's light; unlit surfaces (a video, a picture) show their texture as is.
    bool lit = true;
};

struct MeshPart {
    std::shared_ptr<Mesh> mesh;
    MeshMaterial material;
};

// Draws its parts in the object's space. Turning it off (enabled = false) hides the meshes,
// as a target that loses tracking does with the content under it.
class MeshRenderer : public Component {
  public:
    std::vector<MeshPart> parts;
};

// The picture plane and the video plane of the AR scenes: the engine's plane on the object,
// unlit, showing the picture (a video player's texture shows its current frame).
MeshRenderer& AddPicturePlane(GameObject& obj, std::shared_ptr<Texture2D> picture);

// Turns every mesh under the object (itself included) on or off: what the tracker's standard
// handler does to the content of a target found or lost.
void SetMeshesEnabled(GameObject& root, bool on);

}  // namespace engine
