/*
 * Turns binary glTF bytes into a ModelScene, and turns nodes, parts and clips back into such
 * bytes. Reading runs from ReadGlb through tinygltf, set up to leave images encoded and files
 * untouched, into a Reader that takes the nodes with their meshes, materials and textures, then
 * the clips, and stops at the first refusal with its reason in why. Writing collects accessors and
 * raw bytes in GlbWriter::Impl until Build serialises them, and a node has to be added before the
 * parts and children that name it. glTF is right-handed with anticlockwise fronts and the engine
 * left-handed with clockwise ones, so both directions negate x and swap the winding through the
 * same helpers.
 */
#include "engine/assets/gltf_model.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>

#include "engine/assets/image_codecs.h"
#include "engine/core/log.h"

namespace engine {
namespace {
namespace tg = tinygltf;

// --- reading ---

// Image bytes stay encoded here; ours decoders turn them into textures with our own messages.
bool KeepImageBytes(tg::Image* image, const int, std::string*, std::string*, int, int,
                    const unsigned char* bytes, int size, void*) {
    // Returning true for bytes nobody has looked at yet lets the load go on. An image that does
    // not decode is refused later, in Reader::Texture, and only if a material that gets read uses
    // it.
    image->image.assign(bytes, bytes + size);
    // Tells tinygltf that the image holds the encoded file and not pixels.
    image->as_is = true;
    return true;
}

// A .glb from a bundle or a download must not reach into the file system.
bool NoFileExists(const std::string&, void*) {
    return false;
}
std::string SamePath(const std::string& path, void*) {
    return path;
}
bool NoFileRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    // Appended, because the loader may have put earlier messages in the same string. ReadGlb
    // passes the text on as its reason when the load fails.
    if (err) *err += "external file '" + path + "' is not read; a .glb must carry its data\n";
    return false;
}
bool NoFileWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "models are not written to files here\n";
    return false;
}

// Anticlockwise fronts to clockwise ones and back.
void SwapWinding(std::vector<uint32_t>& indices) {
    // {0, 1, 2, 3, 4, 5} becomes {0, 2, 1, 3, 5, 4}. Each triangle keeps its first corner, and
    // doing it twice restores the list. One or two indices left over at the end stay as they are.
    for (size_t t = 0; t + 2 < indices.size(); t += 3) std::swap(indices[t + 1], indices[t + 2]);
}

// Negating one axis changes the handedness of the space, and doing it again undoes it, so reading
// and writing share this. It suits positions, normals and axes. Scale must not go through it: a
// scale along the axes is the same on both sides of the mirror.
Vec3 Mirror(Vec3 v) {
    return {-v.x, v.y, v.z};
}
// The same mirror for a rotation: turns about x stay, turns about y and z change direction. A
// quarter turn about y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707).
Quaternion Mirror(Quaternion q) {
    return {q.x, -q.y, -q.z, q.w};
}

// Turns one parsed model into a ModelScene. It keeps references to the model, the limits and the
// reason string, so these must outlive it, and Read moves the result out, so a Reader serves for
// one Read.
class Reader {
  public:
    Reader(const tg::Model& model, const ModelLimits& limits, std::string& why)
        : model_(model), limits_(limits), why_(why) {}

    std::optional<ModelScene> Read() {
        // Checked before the node list is sized, so an oversized file is turned away before work
        // is spent on it.
        if (model_.nodes.size() > limits_.maxNodes)
            return Fail("has " + std::to_string(model_.nodes.size()) + " nodes, more than " +
                        std::to_string(limits_.maxNodes));
        // A negative defaultScene means that the file names none; the first scene is then taken.
        int sceneIndex = model_.defaultScene >= 0 ? model_.defaultScene : 0;
        if (model_.scenes.empty() || sceneIndex >= static_cast<int>(model_.scenes.size()))
            return Fail("has no scene");
        const tg::Scene& scene = model_.scenes[sceneIndex];
        // Sized once, before the loop, because ReadNode holds a reference to its element while it
        // fills it. Indices stay those of the file, which children, roots and animation channels
        // rely on.
        scene_.nodes.resize(model_.nodes.size());
        for (size_t i = 0; i < model_.nodes.size(); ++i)
            if (!ReadNode(static_cast<int>(i))) return std::nullopt;
        for (int root : scene.nodes) {
            if (!ValidNode(root)) return Fail("its scene names node " + std::to_string(root));
            scene_.roots.push_back(root);
        }
        // Has to come after the loops above: they have checked the child and root indices that the
        // walk uses as subscripts.
        if (!CheckTree()) return std::nullopt;
        for (const tg::Animation& a : model_.animations)
            if (!ReadAnimation(a)) return std::nullopt;
        ReadComponents(scene.extras);
        // Moved out rather than copied, as the scene may hold large meshes; scene_ is not to be
        // used afterwards.
        return std::move(scene_);
    }

  private:
    // Fail and Refuse both store the reason and differ in what they return, so that a caller can
    // leave in one statement: Fail for Read itself, Refuse for the steps that return bool.
    std::nullopt_t Fail(const std::string& why) {
        why_ = why;
        return std::nullopt;
    }
    bool Refuse(const std::string& why) {
        why_ = why;
        return false;
    }
    bool ValidNode(int i) const { return i >= 0 && i < static_cast<int>(model_.nodes.size()); }

    // Every node reachable once from the roots: no cycles, no node with two parents.
    bool CheckTree() {
        std::vector<int> seen(model_.nodes.size(), 0);
        std::vector<int> stack(scene_.roots.begin(), scene_.roots.end());
        while (!stack.empty()) {
            int n = stack.back();
            stack.pop_back();
            // Refusing at the second visit is also what ends the walk on a cycle: with 0 -> 1 -> 0
            // the stack yields 0, 1, then 0 again, and the read stops there.
            if (seen[n]++) return Refuse("node " + std::to_string(n) + " is reached twice");
            for (int c : scene_.nodes[n].children) stack.push_back(c);
        }
        return true;
    }

    // Fills the node's local transform, children and parts. A transform the file leaves out keeps
    // the default of ModelNode, and an array of the wrong length counts as left out.
    bool ReadNode(int index) {
        const tg::Node& n = model_.nodes[index];
        ModelNode& out = scene_.nodes[index];
        out.name = n.name.empty() ? "node" + std::to_string(index) : n.name;
        // A full matrix takes precedence; the separate translation, rotation and scale are then
        // not looked at.
        if (n.matrix.size() == 16) {
            DecomposeMatrix(n.matrix, out);
        } else {
            if (n.translation.size() == 3)
                out.position = Mirror(Vec3(n.translation[0], n.translation[1], n.translation[2]));
            if (n.rotation.size() == 4)
                out.rotation =
                    Mirror(Quaternion(n.rotation[0], n.rotation[1], n.rotation[2], n.rotation[3]));
            if (n.scale.size() == 3) out.scale = Vec3(n.scale[0], n.scale[1], n.scale[2]);
        }
        for (int c : n.children) {
            // Child indices are checked here, so CheckTree can use them as subscripts without
            // looking again.
            if (!ValidNode(c) || c == index)
                return Refuse("node '" + out.name + "' has a child " + std::to_string(c) +
                              " that is not a node");
            out.children.push_back(c);
        }
        // Only a warning: the mesh is still read and drawn, placed by the node's own transform.
        if (n.skin >= 0) Debug::LogWarning("model node '" + out.name + "': skinning is not drawn");
        if (n.mesh < 0) return true;
        if (n.mesh >= static_cast<int>(model_.meshes.size()))
            return Refuse("node '" + out.name + "' names mesh " + std::to_string(n.mesh));
        return ReadMesh(n.mesh, out);
    }

    // Column-major glTF matrix: translation, column lengths as scale, the rest as rotation.
    static void DecomposeMatrix(const std::vector<double>& m, ModelNode& out) {
        // The matrix is stored column by column, so elements 0-2, 4-6 and 8-10 are the x, y and z
        // axes and 12-14 the translation. Elements 3, 7, 11 and 15 are the bottom row and are not
        // used.
        Vec3 cx(m[0], m[1], m[2]), cy(m[4], m[5], m[6]), cz(m[8], m[9], m[10]);
        out.position = Mirror(Vec3(m[12], m[13], m[14]));
        // An axis column is the rotated unit axis times its scale: a column (0, 0, -2) gives scale
        // 2. Being lengths, these do not need mirroring.
        out.scale = {cx.Magnitude(), cy.Magnitude(), cz.Magnitude()};
        Vec3 f = cz.Normalized(), u = cy.Normalized();
        // LookRotation builds a left-handed basis; mirror the axes first.
        out.rotation = Quaternion::LookRotation(Mirror(f), Mirror(u));
    }

    // Gives the node one MeshPart for each triangle primitive of the mesh. The parts are kept by
    // mesh index, so nodes that name the same mesh share its vertices instead of decoding them
    // again.
    bool ReadMesh(int meshIndex, ModelNode& node) {
        auto cached = meshes_.find(meshIndex);
        if (cached != meshes_.end()) {
            // Read once, drawn at every node that uses it: each use counts against the limits.
            node.parts = cached->second;
            return CountAgain(node.parts);
        }
        const tg::Mesh& m = model_.meshes[meshIndex];
        std::vector<MeshPart> parts;
        for (size_t p = 0; p < m.primitives.size(); ++p) {
            const tg::Primitive& prim = m.primitives[p];
            const std::string at = "mesh '" + m.name + "' primitive " + std::to_string(p);
            // A mode of -1 means that the file gave none, and the glTF default is triangles. Other
            // modes are skipped with a warning, so a mesh can end up with fewer parts than
            // primitives, or with none.
            if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES) {
                Debug::LogWarning("model " + at + ": only triangles are drawn; skipped");
                continue;
            }
            auto mesh = std::make_shared<Mesh>();
            mesh->name = m.name;
            if (!ReadPrimitive(prim, at, *mesh)) return false;
            MeshPart part{mesh, {}};
            if (!ReadMaterial(prim.material, at, part.material)) return false;
            parts.push_back(std::move(part));
        }
        // Stored after the last primitive has succeeded, so a half-read mesh does not get into the
        // cache. This copies the list, but the meshes in it are shared pointers.
        meshes_[meshIndex] = parts;
        node.parts = std::move(parts);
        return true;
    }

    // Without this a small file could pass the limits and still ask for a huge amount of drawing:
    // a mesh of 1,000 triangles named by 500 nodes counts as 500,000.
    bool CountAgain(const std::vector<MeshPart>& parts) {
        for (const MeshPart& part : parts) {
            scene_.vertexCount += part.mesh->vertices.size();
            scene_.triangleCount += part.mesh->triangleCount();
        }
        return WithinLimits();
    }
    // The counts are running totals over the whole scene, not for one mesh. Reaching a limit
    // exactly is still accepted.
    bool WithinLimits() {
        if (scene_.vertexCount > limits_.maxVertices)
            return Refuse("has more than " + std::to_string(limits_.maxVertices) +
                          " vertices (too large a mesh)");
        if (scene_.triangleCount > limits_.maxTriangles)
            return Refuse("has more than " + std::to_string(limits_.maxTriangles) +
                          " triangles (too large a mesh)");
        return true;
    }

    // The bytes of an accessor's elements, checked against its view and buffer.
    bool Elements(int accessorIndex, const std::string& what, int type,
                  std::vector<int> componentTypes, const uint8_t*& data, size_t& stride,
                  size_t& count, int& componentType, bool& normalized) {
        if (accessorIndex < 0 || accessorIndex >= static_cast<int>(model_.accessors.size()))
            return Refuse(what + " names no accessor");
        const tg::Accessor& a = model_.accessors[accessorIndex];
        // A sparse accessor keeps replacement values apart from its view, so reading the view
        // alone would give wrong data.
        if (a.sparse.isSparse) return Refuse(what + " is a sparse accessor, which is not read");
        if (a.type != type || std::find(componentTypes.begin(), componentTypes.end(),
                                        a.componentType) == componentTypes.end())
            return Refuse(what + " has an element type this reader does not take");
        if (a.bufferView < 0 || a.bufferView >= static_cast<int>(model_.bufferViews.size()))
            return Refuse(what + " has no data");
        const tg::BufferView& view = model_.bufferViews[a.bufferView];
        if (view.buffer < 0 || view.buffer >= static_cast<int>(model_.buffers.size()))
            return Refuse(what + " names no buffer");
        const std::vector<unsigned char>& buffer = model_.buffers[view.buffer].data;
        const size_t elementSize =
            static_cast<size_t>(tg::GetComponentSizeInBytes(a.componentType)) *
            tg::GetNumComponentsInType(a.type);
        // A stride of 0 means tightly packed elements. Otherwise it is the distance from one
        // element's start to the next, as when positions and normals lie interleaved.
        stride = view.byteStride ? view.byteStride : elementSize;
        count = a.count;
        const size_t start = view.byteOffset + a.byteOffset;
        // The last element needs its own size and not a whole stride. Ten 12-byte positions at
        // stride 16 end at 16 * 9 + 12 = 156 bytes, not 160. With no elements, count - 1 would
        // wrap around, hence the separate case.
        const size_t end = count ? start + stride * (count - 1) + elementSize : start;
        if (view.byteOffset + view.byteLength > buffer.size() || start < view.byteOffset ||
            end > view.byteOffset + view.byteLength || end < start)
            return Refuse(what + " runs past the end of its data (damaged file)");
        // Points into the model's own buffer and need not be aligned for the element type, which
        // is why the readers below copy values out with memcpy.
        data = buffer.data() + start;
        componentType = a.componentType;
        normalized = a.normalized;
        return true;
    }

    // Converts one stored component to float. Normalized integers map their full range onto 0 to
    // 1, so a byte of 255 gives 1.0 and 51 gives 0.2; others keep their plain value.
    static float Component(const uint8_t* p, int type, bool normalized) {
        switch (type) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f;
                std::memcpy(&f, p, 4);
                // NaN and infinities become 0, so that one bad number cannot spread into normals,
                // bounds or transforms computed from it.
                return std::isfinite(f) ? f : 0.0f;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return normalized ? *p / 255.0f : *p;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t s;
                std::memcpy(&s, p, 2);
                return normalized ? s / 65535.0f : s;
            }
        }
        return 0;
    }

    // Unpacks an accessor into one flat list, width floats for each element, whatever the stride
    // in the file. Width must match the component count of type: element i starts at out[i *
    // width].
    bool ReadFloats(int accessor, const std::string& what, int type, size_t width,
                    std::vector<float>& out, bool allowNormalized = false) {
        const uint8_t* data;
        size_t stride, count;
        int componentType;
        bool normalized;
        std::vector<int> types = {TINYGLTF_COMPONENT_TYPE_FLOAT};
        // Asked for by texture coordinates, which glTF allows as bytes or shorts; the other
        // callers take floats alone.
        if (allowNormalized) {
            types.push_back(TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE);
            types.push_back(TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);
        }
        if (!Elements(accessor, what, type, types, data, stride, count, componentType, normalized))
            return false;
        const size_t size = static_cast<size_t>(tg::GetComponentSizeInBytes(componentType));
        out.resize(count * width);
        for (size_t i = 0; i < count; ++i)
            for (size_t k = 0; k < width; ++k)
                out[i * width + k] =
                    Component(data + i * stride + k * size, componentType, normalized);
        return true;
    }

    // Builds one mesh. Positions are required, while missing normals are computed and missing
    // texture coordinates keep the default of MeshVertex.
    bool ReadPrimitive(const tg::Primitive& prim, const std::string& at, Mesh& mesh) {
        auto attribute = [&](const char* name) {
            auto it = prim.attributes.find(name);
            return it == prim.attributes.end() ? -1 : it->second;
        };
        int positionAccessor = attribute("POSITION");
        if (positionAccessor < 0) return Refuse(at + " has no positions");
        std::vector<float> positions, normals, uvs;
        if (!ReadFloats(positionAccessor, at + " positions", TINYGLTF_TYPE_VEC3, 3, positions))
            return false;
        const size_t n = positions.size() / 3;
        // Counted as soon as the number is known, so a scene over the limit is refused before
        // normals, coordinates and vertices are built.
        scene_.vertexCount += n;
        if (!WithinLimits()) return false;
        if (int a = attribute("NORMAL"); a >= 0) {
            if (!ReadFloats(a, at + " normals", TINYGLTF_TYPE_VEC3, 3, normals)) return false;
            if (normals.size() != positions.size())
                return Refuse(at + " has a different number of normals and positions");
        }
        if (int a = attribute("TEXCOORD_0"); a >= 0) {
            // Texture coordinates are copied without a change to v, on reading here and on writing
            // in AddPart.
            if (!ReadFloats(a, at + " texture coordinates", TINYGLTF_TYPE_VEC2, 2, uvs, true))
                return false;
            if (uvs.size() / 2 != n)
                return Refuse(at + " has a different number of texture coordinates and positions");
        }
        if (!ReadIndices(prim.indices, at, n, mesh.indices)) return false;
        scene_.triangleCount += mesh.indices.size() / 3;
        if (!WithinLimits()) return false;
        mesh.vertices.resize(n);
        for (size_t i = 0; i < n; ++i) {
            MeshVertex& v = mesh.vertices[i];
            v.position = Mirror(Vec3(positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]));
            if (!normals.empty())
                v.normal = Mirror(Vec3(normals[3 * i], normals[3 * i + 1], normals[3 * i + 2]));
            if (!uvs.empty()) v.uv = {uvs[2 * i], uvs[2 * i + 1]};
        }
        // Must come last: it needs mirrored positions and swapped winding, or the normals would
        // point inwards.
        if (normals.empty()) FlatNormals(mesh);
        return true;
    }

    // Yields whole triangles in the engine's winding, with each index below vertexCount, so later
    // code can use them as subscripts.
    bool ReadIndices(int accessor, const std::string& at, size_t vertexCount,
                     std::vector<uint32_t>& out) {
        if (accessor < 0) {
            // Without an index list the vertices are taken in order, three to a triangle. Seven
            // vertices give six indices, {0, 2, 1, 3, 5, 4} after the swap; the seventh is not
            // drawn.
            out.resize(vertexCount - vertexCount % 3);
            for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint32_t>(i);
            SwapWinding(out);
            return true;
        }
        const uint8_t* data;
        size_t stride, count;
        int type;
        bool normalized;
        if (!Elements(
                accessor, at + " indices", TINYGLTF_TYPE_SCALAR,
                {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                 TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},
                data, stride, count, type, normalized))
            return false;
        // The total is checked again by the caller, but this comes before the list is allocated:
        // several accessors may name the same bytes, and a one-byte index grows to four bytes
        // here.
        if (count / 3 > limits_.maxTriangles)
            return Refuse("has more than " + std::to_string(limits_.maxTriangles) +
                          " triangles (too large a mesh)");
        out.resize(count - count % 3);
        for (size_t i = 0; i < out.size(); ++i) {
            const uint8_t* p = data + i * stride;
            uint32_t v = 0;
            if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
                v = *p;
            } else if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
                uint16_t s;
                std::memcpy(&s, p, 2);
                v = s;
            } else {
                std::memcpy(&v, p, 4);
            }
            if (v >= vertexCount)
                return Refuse(at + " has an index past its vertices (damaged file)");
            out[i] = v;
        }
        SwapWinding(out);
        return true;
    }

    // Without normals in the file each triangle is lit as flat.
    static void FlatNormals(Mesh& mesh) {
        // A vertex shared by two triangles can hold only one normal, so each corner gets a vertex
        // of its own. A quad with 4 vertices and 6 indices becomes 6 vertices with indices 0 to 5.
        std::vector<MeshVertex> flat;
        flat.reserve(mesh.indices.size());
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            // Copies, since the same vertex may be needed again by another triangle with a
            // different normal.
            MeshVertex a = mesh.vertices[mesh.indices[t]], b = mesh.vertices[mesh.indices[t + 1]],
                       c = mesh.vertices[mesh.indices[t + 2]];
            // Clockwise from the front in a left-handed space: (b - a) x (c - a) points out.
            Vec3 n = Vec3::Cross(b.position - a.position, c.position - a.position).Normalized();
            for (MeshVertex* v : {&a, &b, &c}) {
                v->normal = n;
                flat.push_back(*v);
            }
        }
        mesh.vertices = std::move(flat);
        for (size_t i = 0; i < mesh.indices.size(); ++i) mesh.indices[i] = static_cast<uint32_t>(i);
    }

    // Takes base colour, texture and sidedness. A primitive without a material keeps the defaults
    // and is no error.
    bool ReadMaterial(int index, const std::string& at, MeshMaterial& out) {
        if (index < 0) return true;
        if (index >= static_cast<int>(model_.materials.size()))
            return Refuse(at + " names material " + std::to_string(index));
        const tg::Material& m = model_.materials[index];
        const auto& f = m.pbrMetallicRoughness.baseColorFactor;
        if (f.size() == 4) out.color = Color(f[0], f[1], f[2], f[3]);
        out.doubleSided = m.doubleSided;
        int texture = m.pbrMetallicRoughness.baseColorTexture.index;
        if (texture < 0) return true;
        out.texture = Texture(texture, "material '" + m.name + "'");
        // A texture that is named but cannot be had refuses the whole model; Texture has already
        // stored the reason.
        return out.texture != nullptr;
    }

    // Returns the decoded texture, or nullptr with the reason set. The caller has ruled out a
    // negative index.
    std::shared_ptr<Texture2D> Texture(int index, const std::string& user) {
        if (index >= static_cast<int>(model_.textures.size()) ||
            model_.textures[index].source < 0 ||
            model_.textures[index].source >= static_cast<int>(model_.images.size())) {
            Refuse(user + " names texture " + std::to_string(index) + ", which is missing");
            return nullptr;
        }
        int source = model_.textures[index].source;
        // Looked up by image and not by texture index, so two glTF textures over one image share a
        // single Texture2D.
        if (auto it = textures_.find(source); it != textures_.end()) return it->second;
        const tg::Image& image = model_.images[source];
        const std::string name =
            image.name.empty() ? "texture" + std::to_string(source) : image.name;
        // No bytes were kept by KeepImageBytes, as happens when the image names an outside file;
        // the message then includes that name.
        if (image.image.empty()) {
            Refuse("texture '" + name + "' is missing" +
                   (image.uri.empty() ? std::string() : " (it names '" + image.uri + "')"));
            return nullptr;
        }
        DecodedImage decoded;
        std::string why;
        if (!DecodeImage(image.image, decoded, why, limits_.maxTextureSide)) {
            Refuse("texture '" + name + "' does not decode: " + why);
            return nullptr;
        }
        auto tex = std::make_shared<Texture2D>(decoded.width, decoded.height);
        tex->name = name;
        tex->pixels() = std::move(decoded.rgba);
        textures_[source] = tex;
        return tex;
    }

    // Reads one clip with values already in the engine's space. Channels for other targets, such
    // as morph weights, are dropped with a warning, while a broken channel refuses the model.
    bool ReadAnimation(const tg::Animation& a) {
        AnimationClip clip;
        clip.name = a.name.empty() ? "clip" + std::to_string(scene_.clips.size()) : a.name;
        for (const tg::AnimationChannel& ch : a.channels) {
            const std::string at = "animation '" + clip.name + "'";
            AnimationChannel out;
            if (ch.target_path == "translation")
                out.path = AnimationPath::Translation;
            else if (ch.target_path == "rotation")
                out.path = AnimationPath::Rotation;
            else if (ch.target_path == "scale")
                out.path = AnimationPath::Scale;
            else {
                Debug::LogWarning("model " + at + ": '" + ch.target_path + "' is not played");
                continue;
            }
            if (!ValidNode(ch.target_node)) return Refuse(at + " moves no node");
            out.node = ch.target_node;
            if (ch.sampler < 0 || ch.sampler >= static_cast<int>(a.samplers.size()))
                return Refuse(at + " has a channel without sampler");
            const tg::AnimationSampler& s = a.samplers[ch.sampler];
            // A missing or unknown name is played as linear, which is the glTF default.
            out.interpolation = s.interpolation == "STEP" ? AnimationInterpolation::Step
                                : s.interpolation == "CUBICSPLINE"
                                    ? AnimationInterpolation::CubicSpline
                                    : AnimationInterpolation::Linear;
            if (!ReadFloats(s.input, at + " times", TINYGLTF_TYPE_SCALAR, 1, out.times))
                return false;
            const bool rotation = out.path == AnimationPath::Rotation;
            const size_t width = rotation ? 4 : 3;
            if (!ReadFloats(s.output, at + " values",
                            rotation ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3, width, out.values))
                return false;
            // A cubic spline stores an in-tangent, the value and an out-tangent for each key. Five
            // rotation keys therefore need 5 * 4 * 3 = 60 floats, against 20 for the other two
            // kinds.
            const size_t perKey = out.interpolation == AnimationInterpolation::CubicSpline ? 3 : 1;
            if (out.times.empty() || out.values.size() != out.times.size() * width * perKey)
                return Refuse(at + " has keys and values that do not match");
            // Equal neighbouring times pass; only a step backwards is refused.
            if (!std::is_sorted(out.times.begin(), out.times.end()))
                return Refuse(at + " has key times that go backwards");
            // The same changes as Mirror makes, applied in place. Spline tangents are among the
            // values and need the same signs, which is why the loop runs over the whole list and
            // not over keys. Scale is left alone.
            for (size_t k = 0; k < out.values.size(); k += width) {
                if (out.path == AnimationPath::Translation) out.values[k] = -out.values[k];
                if (rotation) {
                    out.values[k + 1] = -out.values[k + 1];
                    out.values[k + 2] = -out.values[k + 2];
                }
            }
            // The clip lasts until the latest key of its channels; times is known to be non-empty
            // from the check above.
            clip.length = std::max(clip.length, out.times.back());
            clip.channels.push_back(std::move(out));
        }
        scene_.clips.push_back(std::move(clip));
        return true;
    }

    // Reads the list of names that GlbWriter::Build stores in the scene's extras. It is optional:
    // a missing list or an entry that is not a string is passed over without failing the read.
    void ReadComponents(const tg::Value& extras) {
        if (!extras.IsObject() || !extras.Has("components")) return;
        const tg::Value& list = extras.Get("components");
        for (size_t i = 0; list.IsArray() && i < list.ArrayLen(); ++i)
            if (list.Get(static_cast<int>(i)).IsString())
                scene_.components.push_back(list.Get(static_cast<int>(i)).Get<std::string>());
    }

    const tg::Model& model_;
    const ModelLimits& limits_;
    // The string that ReadGlb was given by its caller.
    std::string& why_;
    ModelScene scene_;
    // Finished parts by glTF mesh index.
    std::map<int, std::vector<MeshPart>> meshes_;
    // Decoded textures by glTF image index.
    std::map<int, std::shared_ptr<Texture2D>> textures_;
};

}  // namespace

// Tests for the length of the 12-byte GLB header and its first four bytes, and nothing beyond. The
// size comes first so that memcmp stays within the data.
bool IsGlb(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 12 && std::memcmp(bytes.data(), "glTF", 4) == 0;
}

std::optional<ModelScene> ReadGlb(const std::vector<uint8_t>& bytes, std::string& why,
                                  const ModelLimits& limits) {
    if (!IsGlb(bytes)) {
        why = "is not a binary glTF file";
        return std::nullopt;
    }
    // The loader takes the length as a 32-bit number; this keeps the cast below from cutting it
    // short.
    if (bytes.size() > 0x7fffffffu) {
        why = "is too large a file";
        return std::nullopt;
    }
    tg::TinyGLTF loader;
    loader.SetImageLoader(KeepImageBytes, nullptr);
    // Replaces tinygltf's own file access, so it must be set before the load.
    loader.SetFsCallbacks({NoFileExists, SamePath, NoFileRead, NoFileWrite, nullptr});
    tg::Model model;
    std::string err, warn;
    bool ok = false;
    // An exception counts as a damaged file like any other: ok is still false, and its text
    // becomes the reason.
    try {
        ok = loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(),
                                         static_cast<unsigned int>(bytes.size()));
    } catch (const std::exception& e) {
        err = e.what();
    }
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
        why = "is a damaged glTF file: " + (err.empty() ? std::string("unreadable") : err);
        return std::nullopt;
    }
    // The model lives only until this returns, so the Reader copies what the scene needs out of
    // it.
    return Reader(model, limits, why).Read();
}

// --- writing ---

struct GlbWriter::Impl {
    tg::Model model;
    std::vector<unsigned char> data;
    // Texture index by address, so that parts sharing a texture store it once. A texture must stay
    // alive and unchanged until the last part is added.
    std::map<const Texture2D*, int> textures;
    std::vector<std::string> components;

    Impl() {
        model.asset.version = "2.0";
        model.asset.generator = "sorvanta";
        // The one scene must exist from the start, since AddNode puts root nodes into it.
        model.scenes.emplace_back();
        model.defaultScene = 0;
    }

    // Appends a block of bytes and returns its view index. It first pads data to a multiple of 4,
    // since glTF wants floats and 32-bit indices aligned and a PNG may have any length: after 10
    // bytes the next block starts at 12. The padding belongs to no view.
    int View(const void* bytes, size_t size) {
        while (data.size() % 4) data.push_back(0);
        tg::BufferView view;
        view.buffer = 0;
        view.byteOffset = data.size();
        view.byteLength = size;
        const auto* p = static_cast<const unsigned char*>(bytes);
        data.insert(data.end(), p, p + size);
        model.bufferViews.push_back(view);
        return static_cast<int>(model.bufferViews.size() - 1);
    }

    // Stores values as a float accessor and returns its index; width must be the component count
    // of type. Bounds are for positions and key times, where glTF demands a minimum and maximum.
    int Floats(const std::vector<float>& values, int type, int width, bool bounds) {
        tg::Accessor a;
        a.bufferView = View(values.data(), values.size() * sizeof(float));
        a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        a.type = type;
        a.count = values.size() / width;
        if (bounds && a.count) {
            a.minValues.assign(width, 1e30);
            a.maxValues.assign(width, -1e30);
            // i % width picks the component: {1, 2, 3, -4, 5, 6} at width 3 gives minimum {-4, 2,
            // 3} and maximum {1, 5, 6}.
            for (size_t i = 0; i < values.size(); ++i) {
                a.minValues[i % width] = std::min<double>(a.minValues[i % width], values[i]);
                a.maxValues[i % width] = std::max<double>(a.maxValues[i % width], values[i]);
            }
        }
        model.accessors.push_back(a);
        return static_cast<int>(model.accessors.size() - 1);
    }

    int Texture(const Texture2D& tex) {
        if (auto it = textures.find(&tex); it != textures.end()) return it->second;
        std::string why;
        auto png = EncodePNG(tex.width(), tex.height(), tex.pixels(), why);
        // -1 is what tinygltf takes for no texture, so a part whose texture cannot be encoded is
        // still written, with its colour alone.
        if (png.empty()) return -1;
        tg::Image image;
        image.name = tex.name;
        image.mimeType = "image/png";
        image.bufferView = View(png.data(), png.size());
        model.images.push_back(image);
        tg::Texture t;
        t.source = static_cast<int>(model.images.size() - 1);
        model.textures.push_back(t);
        return textures[&tex] = static_cast<int>(model.textures.size() - 1);
    }
};

GlbWriter::GlbWriter() : impl_(std::make_unique<Impl>()) {}
GlbWriter::~GlbWriter() = default;

// The returned index is what AddPart, child nodes and animation channels use to name this node.
int GlbWriter::AddNode(const std::string& name, int parent, Vec3 position, Quaternion rotation,
                       Vec3 scale) {
    tg::Node n;
    n.name = name;
    Vec3 p = Mirror(position);
    Quaternion q = Mirror(rotation);
    n.translation = {p.x, p.y, p.z};
    n.rotation = {q.x, q.y, q.z, q.w};
    n.scale = {scale.x, scale.y, scale.z};
    auto& nodes = impl_->model.nodes;
    nodes.push_back(n);
    int index = static_cast<int>(nodes.size() - 1);
    // A parent must have been added earlier. -1, or an index not yet in use, makes the node a root
    // of the scene.
    if (parent >= 0 && parent < index)
        nodes[parent].children.push_back(index);
    else
        impl_->model.scenes[0].nodes.push_back(index);
    return index;
}

// The reverse of ReadPrimitive. Every call writes its own vertices, indices and material, even for
// a mesh added before; textures alone are shared. An unknown node is ignored.
void GlbWriter::AddPart(int node, const Mesh& mesh, const MeshMaterial& material) {
    auto& model = impl_->model;
    if (node < 0 || node >= static_cast<int>(model.nodes.size())) return;
    std::vector<float> positions, normals, uvs;
    for (const MeshVertex& v : mesh.vertices) {
        Vec3 p = Mirror(v.position), n = Mirror(v.normal);
        positions.insert(positions.end(), {p.x, p.y, p.z});
        normals.insert(normals.end(), {n.x, n.y, n.z});
        uvs.insert(uvs.end(), {v.uv.x, v.uv.y});
    }
    tg::Primitive prim;
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    prim.attributes["POSITION"] = impl_->Floats(positions, TINYGLTF_TYPE_VEC3, 3, true);
    prim.attributes["NORMAL"] = impl_->Floats(normals, TINYGLTF_TYPE_VEC3, 3, false);
    prim.attributes["TEXCOORD_0"] = impl_->Floats(uvs, TINYGLTF_TYPE_VEC2, 2, false);
    // Swapped in a copy, because the caller's mesh must keep its order.
    std::vector<uint32_t> winding = mesh.indices;
    SwapWinding(winding);
    tg::Accessor indices;
    indices.bufferView = impl_->View(winding.data(), winding.size() * 4);
    indices.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
    indices.type = TINYGLTF_TYPE_SCALAR;
    indices.count = mesh.indices.size();
    model.accessors.push_back(indices);
    prim.indices = static_cast<int>(model.accessors.size() - 1);

    tg::Material m;
    m.name = mesh.name;
    m.pbrMetallicRoughness.baseColorFactor = {material.color.r, material.color.g, material.color.b,
                                              material.color.a};
    m.doubleSided = material.doubleSided;
    if (material.texture)
        m.pbrMetallicRoughness.baseColorTexture.index = impl_->Texture(*material.texture);
    model.materials.push_back(m);
    prim.material = static_cast<int>(model.materials.size() - 1);

    // The first part creates the node's mesh and names it; later parts join it as further
    // primitives, so a node can hold several materials.
    if (model.nodes[node].mesh < 0) {
        tg::Mesh tm;
        tm.name = mesh.name;
        model.meshes.push_back(tm);
        model.nodes[node].mesh = static_cast<int>(model.meshes.size() - 1);
    }
    model.meshes[model.nodes[node].mesh].primitives.push_back(prim);
}

// The reverse of ReadAnimation. The clip's length is not stored; the reader derives it again from
// the last key times.
void GlbWriter::AddClip(const AnimationClip& clip) {
    tg::Animation a;
    a.name = clip.name;
    for (const AnimationChannel& ch : clip.channels) {
        const bool rotation = ch.path == AnimationPath::Rotation;
        const int width = rotation ? 4 : 3;
        // A copy, so the sign changes do not reach the caller's clip. As in reading, they cover
        // spline tangents too.
        std::vector<float> values = ch.values;
        for (size_t k = 0; k + width <= values.size(); k += width) {
            if (ch.path == AnimationPath::Translation) values[k] = -values[k];
            if (rotation) {
                values[k + 1] = -values[k + 1];
                values[k + 2] = -values[k + 2];
            }
        }
        tg::AnimationSampler s;
        s.input = impl_->Floats(ch.times, TINYGLTF_TYPE_SCALAR, 1, true);
        s.output =
            impl_->Floats(values, rotation ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3, width, false);
        s.interpolation = ch.interpolation == AnimationInterpolation::Step          ? "STEP"
                          : ch.interpolation == AnimationInterpolation::CubicSpline ? "CUBICSPLINE"
                                                                                    : "LINEAR";
        a.samplers.push_back(s);
        tg::AnimationChannel c;
        c.sampler = static_cast<int>(a.samplers.size() - 1);
        // Must be an index that AddNode returned.
        c.target_node = ch.node;
        c.target_path = ch.path == AnimationPath::Translation ? "translation"
                        : rotation                            ? "rotation"
                                                              : "scale";
        a.channels.push_back(c);
    }
    impl_->model.animations.push_back(a);
}

void GlbWriter::SetComponents(std::vector<std::string> names) {
    impl_->components = std::move(names);
}

// Gives the finished file, or an empty vector and a log line on failure.
std::vector<uint8_t> GlbWriter::Build() {
    // Works on a copy, so the writer stays as it was: more can be added afterwards and Build
    // called again.
    tg::Model model = impl_->model;
    tg::Buffer buffer;
    buffer.data = impl_->data;
    while (buffer.data.size() % 4) buffer.data.push_back(0);
    model.buffers = {buffer};
    if (!impl_->components.empty()) {
        // The place and key that Reader::ReadComponents looks for; with no names the extras are
        // left out.
        tg::Value::Array names;
        for (const auto& c : impl_->components) names.emplace_back(c);
        tg::Value::Object extras;
        extras["components"] = tg::Value(std::move(names));
        model.scenes[0].extras = tg::Value(std::move(extras));
    }
    tg::TinyGLTF writer;
    std::ostringstream out;
    // The last two arguments ask for compact JSON and the binary form.
    if (!writer.WriteGltfSceneToStream(&model, out, false, true)) {
        Debug::LogError("GlbWriter: the model could not be written");
        return {};
    }
    const std::string s = out.str();
    return {s.begin(), s.end()};
}

}  // namespace engine
