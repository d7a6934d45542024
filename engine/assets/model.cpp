/*
 * Turns model data into trees of game objects and plays clips on them. The readers fill a
 * ModelDescription from JSON, and a template's recipe calls ModelAsset::Build for each copy, which
 * follows either the glTF scene or the description. For a glTF model, BuildNode records where each
 * node ended up; later the Animator's state change calls ModelAnimation::Play, and Sample uses
 * those paths to find the objects to move. Copies share the asset's meshes and textures, so
 * Release affects copies that already exist.
 */
#include "engine/assets/model.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/ui/widgets.h"

namespace engine {
namespace {
using nlohmann::json;

// A static inside a function is created on first use, so components can be registered from static
// initialisers of other source files, whatever order those run in.
std::map<std::string, ModelAsset::ComponentFactory>& Factories() {
    static std::map<std::string, ModelAsset::ComponentFactory> factories;
    return factories;
}

// Reading a description: each reader returns false with the reason in `why`, naming the field.
bool ReadNumbers(const json& j, const std::string& field, size_t minCount, size_t maxCount,
                 float* out, std::string& why) {
    // The size check also protects `out`, which must have room for maxCount floats. A shorter list
    // leaves the remaining entries as the caller set them.
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        why = field + " must be a list of " + std::to_string(minCount) +
              (minCount == maxCount ? "" : " or " + std::to_string(maxCount)) + " numbers";
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            why = field + " must hold numbers only";
            return false;
        }
        out[i] = j[i].get<float>();
    }
    return true;
}

bool ReadVec3(const json& obj, const char* key, const std::string& at, Vec3& v, std::string& why) {
    // A missing key is a success and keeps the caller's default, here and in the other keyed
    // readers. A key that is present with null is an error.
    if (!obj.contains(key)) return true;
    float n[3];
    if (!ReadNumbers(obj[key], at + key, 3, 3, n, why)) return false;
    v = {n[0], n[1], n[2]};
    return true;
}

bool ReadColor(const json& obj, const std::string& at, Color& c, std::string& why) {
    if (!obj.contains("color")) return true;
    // Alpha starts at 1, so [1, 0, 0] reads as opaque red.
    float n[4] = {1, 1, 1, 1};
    if (!ReadNumbers(obj["color"], at + "color", 3, 4, n, why)) return false;
    c = {n[0], n[1], n[2], n[3]};
    return true;
}

bool ReadString(const json& obj, const char* key, const std::string& at, std::string& s,
                std::string& why) {
    if (!obj.contains(key)) return true;
    if (!obj[key].is_string()) {
        why = at + key + " must be text";
        return false;
    }
    s = obj[key].get<std::string>();
    return true;
}

bool ReadStrings(const json& obj, const char* key, const std::string& at,
                 std::vector<std::string>& out, std::string& why) {
    if (!obj.contains(key)) return true;
    const json& list = obj[key];
    bool ok = list.is_array();
    // Checked entry by entry first, because the conversion below throws on an entry that is not
    // text.
    for (size_t i = 0; ok && i < list.size(); ++i) ok = list[i].is_string();
    if (!ok) {
        why = at + key + " must be a list of texts";
        return false;
    }
    out = list.get<std::vector<std::string>>();
    return true;
}

// Declared ahead because ReadPart and ReadParts call each other for nested parts.
bool ReadParts(const json& obj, const std::string& at, std::vector<ModelPartDescription>& parts,
               std::string& why);

bool ReadPart(const json& j, const std::string& at, ModelPartDescription& p, std::string& why) {
    if (!j.is_object()) {
        why = at + " must be an object";
        return false;
    }
    const std::string prefix = at + ".";
    // The chain stops at the first failure, so `why` names the first bad field. The shape's name
    // is not checked here; BuildPart warns about an unknown one.
    return ReadString(j, "name", prefix, p.name, why) &&
           ReadString(j, "shape", prefix, p.shape, why) &&
           ReadVec3(j, "size", prefix, p.size, why) && ReadColor(j, prefix, p.color, why) &&
           ReadVec3(j, "position", prefix, p.position, why) &&
           ReadVec3(j, "rotation", prefix, p.rotation, why) &&
           ReadVec3(j, "scale", prefix, p.scale, why) && ReadParts(j, prefix, p.parts, why);
}

bool ReadParts(const json& obj, const std::string& at, std::vector<ModelPartDescription>& parts,
               std::string& why) {
    if (!obj.contains("parts")) return true;
    const json& list = obj["parts"];
    if (!list.is_array()) {
        why = at + "parts must be a list";
        return false;
    }
    // Each part is filled in place, and the path grows with the nesting, so an error can read
    // "parts[0].parts[2].size must be a list of 3 numbers".
    parts.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        if (!ReadPart(list[i], at + "parts[" + std::to_string(i) + "]", parts[i], why))
            return false;
    return true;
}

json Numbers(Vec3 v) {
    return json::array({v.x, v.y, v.z});
}

json PartJson(const ModelPartDescription& p) {
    json j = {{"name", p.name},
              {"position", Numbers(p.position)},
              {"rotation", Numbers(p.rotation)},
              {"scale", Numbers(p.scale)}};
    // Size and color are written only with a shape; BuildPart ignores them on a part that just
    // groups children.
    if (!p.shape.empty()) {
        j["shape"] = p.shape;
        j["size"] = Numbers(p.size);
        j["color"] = json::array({p.color.r, p.color.g, p.color.b, p.color.a});
    }
    if (!p.parts.empty()) {
        j["parts"] = json::array();
        for (const auto& child : p.parts) j["parts"].push_back(PartJson(child));
    }
    return j;
}

void BuildPart(GameObject& parent, const ModelPartDescription& p,
               const std::shared_ptr<Texture2D>& texture) {
    GameObject& obj = parent.AddChild(p.name);
    obj.transform.localPosition = p.position;
    obj.transform.localRotation = Quaternion::Euler(p.rotation);
    obj.transform.localScale = p.scale;
    if (!p.shape.empty()) {
        auto& part = obj.AddComponent<ModelPart>();
        part.shape = p.shape;
        part.size = p.size;
        part.color = p.color;
        part.texture = texture;
        // Shape names must match exactly. An unknown one leaves the object with its ModelPart but
        // no renderer, and its children are still built.
        std::shared_ptr<Mesh> mesh = p.shape == "box"      ? Mesh::Box(p.size)
                                     : p.shape == "sphere" ? Mesh::Sphere(p.size)
                                     : p.shape == "quad"   ? Mesh::Quad({p.size.x, p.size.y})
                                                           : nullptr;
        if (mesh)
            obj.AddComponent<MeshRenderer>().parts.push_back({mesh, {p.color, texture}});
        else
            Debug::LogWarning("model part '" + p.name + "': no shape is called '" + p.shape + "'");
    }
    for (const auto& child : p.parts) BuildPart(obj, child, texture);
}

void BuildNode(GameObject& parent, const ModelScene& scene, int index, std::vector<int> path,
               std::vector<std::vector<int>>& paths) {
    const ModelNode& n = scene.nodes[index];
    GameObject& obj = parent.AddChild(n.name);
    obj.transform.localPosition = n.position;
    obj.transform.localRotation = n.rotation;
    obj.transform.localScale = n.scale;
    if (!n.parts.empty()) obj.AddComponent<MeshRenderer>().parts = n.parts;
    // The path holds child positions from the root: the second child of the first root node gets
    // {0, 1}. This relies on AddChild appending and on the root having no children before the
    // build.
    paths[index] = path;
    for (size_t i = 0; i < n.children.size(); ++i) {
        std::vector<int> childPath = path;
        childPath.push_back(static_cast<int>(i));
        BuildNode(obj, scene, n.children[i], std::move(childPath), paths);
    }
}

// One channel's value at t: before the first key its first value, after the last its last.
void SampleChannel(const AnimationChannel& ch, float t, float* out) {
    const size_t width = ch.path == AnimationPath::Rotation ? 4 : 3;
    const bool cubic = ch.interpolation == AnimationInterpolation::CubicSpline;
    // A cubic key stores in-tangent, value and out-tangent. For a rotation that is 12 floats a
    // key, so the value of key 1 starts at 12 + 4 = 16.
    const size_t stride = cubic ? 3 * width : width;
    const size_t at = cubic ? width : 0;  // a cubic key's value sits between its tangents
    const size_t keys = ch.times.size();
    auto key = [&](size_t k) { return ch.values.data() + k * stride + at; };
    // The first key later than t. With times 0, 1, 2 and t = 1 this is 2, so the previous key is 1
    // and its value comes out exactly. The times must be in ascending order.
    size_t next = std::upper_bound(ch.times.begin(), ch.times.end(), t) - ch.times.begin();
    if (next == 0 || next >= keys || ch.interpolation == AnimationInterpolation::Step) {
        // Step channels hold the previous key, and a t past the end gives the last one: with 3
        // keys, next = 3 reads key 2. The channel needs at least one key.
        const float* v = key(next == 0 ? 0 : std::min(next, keys) - 1);
        std::copy(v, v + width, out);
        return;
    }
    const size_t prev = next - 1;
    const float dt = ch.times[next] - ch.times[prev];
    const float s = dt > 0 ? (t - ch.times[prev]) / dt : 0;
    const float* a = key(prev);
    const float* b = key(next);
    if (cubic) {
        // The curve leaves the previous key by its out-tangent and reaches the next by its
        // in-tangent. Tangents are per second, hence the factor dt. Halfway, at s = 0.5, the
        // result is the mean of both values plus dt / 8 times (outTangent - inTangent).
        const float* outTangent = a + width;
        const float* inTangent = ch.values.data() + next * stride;
        float s2 = s * s, s3 = s2 * s;
        for (size_t i = 0; i < width; ++i)
            out[i] = (2 * s3 - 3 * s2 + 1) * a[i] + (s3 - 2 * s2 + s) * dt * outTangent[i] +
                     (-2 * s3 + 3 * s2) * b[i] + (s3 - s2) * dt * inTangent[i];
    } else if (width == 4) {
        Quaternion q = Quaternion::Slerp({a[0], a[1], a[2], a[3]}, {b[0], b[1], b[2], b[3]}, s);
        out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
        return;
    } else {
        for (size_t i = 0; i < width; ++i) out[i] = a[i] + (b[i] - a[i]) * s;
    }
    // Only cubic rotations get here with width 4. Blending the components separately does not keep
    // unit length, so the result is rescaled, unless its length is zero.
    if (width == 4) {
        float n = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2] + out[3] * out[3]);
        if (n > 0)
            for (size_t i = 0; i < 4; ++i) out[i] /= n;
    }
}
}  // namespace

std::optional<ModelDescription> ModelDescription::FromJson(const std::string& text,
                                                           std::string& why) {
    // With exceptions turned off, malformed text gives a discarded value instead of throwing.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        why = "is not a JSON object";
        return std::nullopt;
    }
    ModelDescription d;
    // Only a missing name is refused here; an empty one passes, and one that is not text fails in
    // ReadString.
    if (!j.contains("name")) {
        why = "has no name";
        return std::nullopt;
    }
    bool ok = ReadString(j, "name", "", d.name, why) &&
              ReadString(j, "texture", "", d.texture, why) &&
              ReadStrings(j, "animations", "", d.animations, why) &&
              ReadStrings(j, "components", "", d.components, why) && ReadParts(j, "", d.parts, why);
    if (!ok) return std::nullopt;
    return d;
}

std::string ModelDescription::ToJson() const {
    json j = {{"name", name},
              {"animations", animations},
              {"components", components},
              {"parts", json::array()}};
    if (!texture.empty()) j["texture"] = texture;
    for (const auto& p : parts) j["parts"].push_back(PartJson(p));
    return j.dump(2);
}

std::shared_ptr<GameObject> ModelAsset::MakeTemplate(std::shared_ptr<const ModelAsset> asset) {
    auto tmpl = std::make_shared<GameObject>(asset->description.name);
    // The recipe reads the asset when a copy is made, not when the template is, so copies made
    // after Release come out empty.
    tmpl->SetRecipe([asset](GameObject& copy) { asset->Build(copy); });
    return tmpl;
}

std::vector<std::string> ModelAsset::AnimationNames() const {
    // The glTF clips take precedence over the description. After Release the scene is gone and the
    // description's list is returned.
    if (!scene) return description.animations;
    std::vector<std::string> names;
    for (const auto& clip : scene->clips) names.push_back(clip.name);
    return names;
}

void ModelAsset::Release() {
    unloaded = true;
    texture.reset();
    if (!scene) return;
    for (auto& node : scene->nodes)
        for (auto& part : node.parts) {
            // Emptied in place because copies hold pointers to the same meshes and textures;
            // dropping the asset's own pointers would not free them.
            if (part.mesh) part.mesh->Clear();
            if (part.material.texture) part.material.texture->Resize(0, 0);
        }
    // From here on ModelAnimation::clip returns null, so players on existing copies stop moving
    // their nodes.
    scene.reset();
}

void ModelAsset::Build(GameObject& root) const {
    if (unloaded) {
        Debug::LogWarning("model '" + name + "' was unloaded with its bundle; its copy is empty");
        return;
    }
    auto& info = root.AddComponent<ModelRoot>();
    // Gives null when no shared_ptr owns the asset, where shared_from_this would throw. A glTF
    // copy built that way cannot play clips.
    info.asset = weak_from_this().lock();
    info.animations = AnimationNames();
    if (scene) {
        auto& animator = root.AddComponent<Animator>();
        auto& player = root.AddComponent<ModelAnimation>();
        player.asset = info.asset;
        // Sized before building because BuildNode writes by node index. A node that no root
        // reaches keeps an empty path, and its channels are skipped.
        player.nodePaths.resize(scene->nodes.size());
        for (size_t i = 0; i < scene->roots.size(); ++i)
            BuildNode(root, *scene, scene->roots[i], {static_cast<int>(i)}, player.nodePaths);
        // The handler holds a weak reference, so a state entered after the player is gone does
        // nothing.
        WeakRef<ModelAnimation> weak(&player);
        animator.onStateEntered = [weak](const std::string& state) {
            if (ModelAnimation* p = weak.get()) p->Play(state);
        };
    } else {
        for (const auto& p : description.parts) BuildPart(root, p, texture);
        // A JSON model without animations gets no Animator, so a component factory must not count
        // on finding one.
        if (!description.animations.empty())
            root.AddComponent<Animator>().Play(description.animations.front());
    }
    // An unknown name only logs a warning and the others are still added. A name listed twice runs
    // its factory twice.
    for (const auto& c : scene ? scene->components : description.components) {
        auto it = Factories().find(c);
        if (it == Factories().end())
            Debug::LogWarning("model '" + name + "': no component is registered as '" + c + "'");
        else
            it->second(root);
    }
}

void ModelAsset::RegisterComponent(const std::string& componentName, ComponentFactory factory) {
    // A later registration under the same name replaces the earlier one. Names are looked up when
    // a copy is built, so copies that already exist do not change.
    Factories()[componentName] = std::move(factory);
}

const AnimationClip* ModelAnimation::clip() const {
    // Looked up anew on each call, since Release can remove the scene between frames. Callers
    // should not keep the pointer.
    if (clip_ < 0 || !asset || !asset->scene) return nullptr;
    return &asset->scene->clips[static_cast<size_t>(clip_)];
}

bool ModelAnimation::Play(const std::string& clipName) {
    if (!asset || !asset->scene) return false;
    const auto& clips = asset->scene->clips;
    // The first clip of that name wins. Its first frame is applied at once, without waiting for
    // the next Update.
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == clipName) {
            clip_ = static_cast<int>(i);
            time_ = 0;
            Sample(clips[i], 0);
            return true;
        }
    return false;
}

void ModelAnimation::Update() {
    const AnimationClip* c = clip();
    if (!c || time_ >= c->length) return;
    // Capped so that the last frame is sampled exactly: at 0.98 s of a 1 s clip, a 0.05 s step
    // gives 1. Later updates then return early and leave the nodes alone.
    time_ = std::min(time_ + Time::deltaTime(), c->length);
    Sample(*c, time_);
}

GameObject* ModelAnimation::Node(size_t index) {
    if (index >= nodePaths.size() || nodePaths[index].empty()) return nullptr;
    GameObject* obj = &gameObject();
    // The walk goes by position, so adding, removing or reordering children before a node can lead
    // to another object. Only a position that no longer exists is noticed, and gives null.
    for (int i : nodePaths[index]) {
        if (i < 0 || static_cast<size_t>(i) >= obj->childCount()) return nullptr;
        obj = &obj->child(i);
    }
    return obj->IsDestroyed() ? nullptr : obj;
}

void ModelAnimation::Sample(const AnimationClip& clip, float seconds) {
    for (const AnimationChannel& ch : clip.channels) {
        GameObject* node = ch.node >= 0 ? Node(static_cast<size_t>(ch.node)) : nullptr;
        // A channel whose node is gone is skipped, and the rest of the clip still plays.
        if (!node) continue;
        float v[4];
        SampleChannel(ch, seconds, v);
        Transform& t = node->transform;
        // Only the property the channel drives is written. Nodes and properties without a channel
        // in this clip keep their values, including those left by an earlier clip.
        switch (ch.path) {
            case AnimationPath::Translation:
                t.localPosition = {v[0], v[1], v[2]};
                break;
            case AnimationPath::Rotation:
                t.localRotation = {v[0], v[1], v[2], v[3]};
                break;
            case AnimationPath::Scale:
                t.localScale = {v[0], v[1], v[2]};
                break;
        }
    }
}

}  // namespace engine
