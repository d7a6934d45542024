/*
 * Builds the vertex and index lists of simple shapes and puts meshes on game objects. The flat
 * shapes go through AddQuad, which gives every face its own four vertices so that normals stay
 * sharp at the edges, while the sphere is one grid of shared vertices. All corners must run
 * clockwise seen from the front, or the back-face culling hides the wrong side.
 */
#include "engine/assets/mesh.h"

#include <numbers>

namespace engine {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// Appends a quad given its corners clockwise as seen from its front.
void AddQuad(Mesh& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
    // Taken before the corners are added, so the indices point at this quad's own vertices: the
    // second face of a box has base 4 and adds 4, 5, 6, 4, 6, 7.
    auto base = static_cast<uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back({a, normal, {0, 0}});
    mesh.vertices.push_back({b, normal, {1, 0}});
    mesh.vertices.push_back({c, normal, {1, 1}});
    mesh.vertices.push_back({d, normal, {0, 1}});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + i);
}
}  // namespace

std::shared_ptr<Mesh> Mesh::Box(Vec3 size) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "box";
    Vec3 h = size * 0.5f;
    // Each face: top-left, top-right, bottom-right, bottom-left as seen from outside.
    AddQuad(*mesh, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z}, {-h.x, -h.y, -h.z},
            {0, 0, -1});
    AddQuad(*mesh, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z}, {h.x, -h.y, h.z},
            {0, 0, 1});
    AddQuad(*mesh, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z}, {-h.x, -h.y, h.z},
            {-1, 0, 0});
    AddQuad(*mesh, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}, {h.x, -h.y, -h.z},
            {1, 0, 0});
    AddQuad(*mesh, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
            {0, 1, 0});
    AddQuad(*mesh, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z},
            {0, -1, 0});
    return mesh;
}

// The default 12 rings and 16 segments give 13 x 17 = 221 vertices. Both counts must be at least
// 1, as they are divisors below.
std::shared_ptr<Mesh> Mesh::Sphere(Vec3 size, int rings, int segments) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "sphere";
    Vec3 r = size * 0.5f;
    for (int i = 0; i <= rings; ++i) {
        float polar = kPi * i / rings;  // 0 at the top
        // The last column repeats the positions of the first, because the seam needs both u = 0
        // and u = 1.
        for (int j = 0; j <= segments; ++j) {
            float around = 2 * kPi * j / segments;
            Vec3 unit{std::sin(polar) * std::cos(around), std::cos(polar),
                      std::sin(polar) * std::sin(around)};
            // On a stretched sphere the normal is the unit direction divided by the radii, not the
            // direction itself. The lower bound avoids dividing by zero when a size is 0.
            Vec3 n = Vec3{unit.x / std::max(r.x, 1e-6f), unit.y / std::max(r.y, 1e-6f),
                          unit.z / std::max(r.z, 1e-6f)}
                         .Normalized();
            mesh->vertices.push_back(
                {{unit.x * r.x, unit.y * r.y, unit.z * r.z},
                 n,
                 {static_cast<float>(j) / segments, static_cast<float>(i) / rings}});
        }
    }
    auto at = [&](int i, int j) { return static_cast<uint32_t>(i * (segments + 1) + j); };
    // At the top row all points coincide, so the first triangle of each cell there has no area and
    // the second one closes the cap.
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            // Angles grow anticlockwise seen from above, so these run clockwise from outside.
            for (uint32_t k : {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1),
                               at(i + 1, j)})
                mesh->indices.push_back(k);
        }
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Quad(Vec2 size) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "quad";
    float x = size.x / 2, y = size.y / 2;
    AddQuad(*mesh, {-x, y, 0}, {x, y, 0}, {x, -y, 0}, {-x, -y, 0}, {0, 0, -1});
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Plane() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "plane";
    // The corners at +z come first because AddQuad gives its first two corners v = 0, the
    // picture's top row.
    AddQuad(*mesh, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {-5, 0, -5}, {0, 1, 0});
    return mesh;
}

MeshRenderer& AddPicturePlane(GameObject& obj, std::shared_ptr<Texture2D> picture) {
    MeshMaterial material{Color::White(), std::move(picture)};
    material.lit = false;
    auto& renderer = obj.AddComponent<MeshRenderer>();
    renderer.parts.push_back({Mesh::Plane(), material});
    return renderer;
}

// Only the renderers are switched; other components, such as an animation player, are not touched
// here.
void SetMeshesEnabled(GameObject& root, bool on) {
    for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>()) r->SetEnabled(on);
}

}  // namespace engine
