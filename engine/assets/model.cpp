#include "engine/assets/model.h"

#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/ui/widgets.h"

namespace engine {
namespace {
using nlohmann::json;

std::map<std::string, ModelAsset::ComponentFactory>& Factories() {
    static std::map<std::string, ModelAsset::ComponentFactory> factories;
    return factories;
}

// Reading a description: each reader returns false with the reason in `why`, naming the field.
bool ReadNumbers(const json& j, const std::string& field, size_t minCount, size_t maxCount,
                 float* out, std::string& why) {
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
    if (!obj.contains(key)) return true;
    float n[3];
    if (!ReadNumbers(obj[key], at + key, 3, 3, n, why)) return false;
    v = {n[0], n[1], n[2]};
    return true;
}

bool ReadColor(const json& obj, const std::string& at, Color& c, std::string& why) {
    if (!obj.contains("color")) return true;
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
    for (size_t i = 0; ok && i < list.size(); ++i) ok = list[i].is_string();
    if (!ok) {
        why = at + key + " must be a list of texts";
        return false;
    }
    out = list.get<std::vector<std::string>>();
    return true;
}

bool ReadParts(const json& obj, const std::string& at, std::vector<ModelPartDescription>& parts,
               std::string& why);

bool ReadPart(const json& j, const std::string& at, ModelPartDescription& p, std::string& why) {
    if (!j.is_object()) {
        why = at + " must be an object";
        return false;
    }
    const std::string prefix = at + ".";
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
    }
    for (const auto& child : p.parts) BuildPart(obj, child, texture);
}
}  // namespace

std::optional<ModelDescription> ModelDescription::FromJson(const std::string& text,
                                                           std::string& why) {
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        why = "is not a JSON object";
        return std::nullopt;
    }
    ModelDescription d;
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
    tmpl->SetRecipe([asset](GameObject& copy) { asset->Build(copy); });
    return tmpl;
}

void ModelAsset::Build(GameObject& root) const {
    if (unloaded) {
        Debug::LogWarning("model '" + name + "' was unloaded with its bundle; its copy is empty");
        return;
    }
    auto& info = root.AddComponent<ModelRoot>();
    info.asset = weak_from_this().lock();
    info.animations = description.animations;
    for (const auto& p : description.parts) BuildPart(root, p, texture);
    if (!description.animations.empty())
        root.AddComponent<Animator>().Play(description.animations.front());
    for (const auto& c : description.components) {
        auto it = Factories().find(c);
        if (it == Factories().end())
            Debug::LogWarning("model '" + name + "': no component is registered as '" + c + "'");
        else
            it->second(root);
    }
}

void ModelAsset::RegisterComponent(const std::string& componentName, ComponentFactory factory) {
    Factories()[componentName] = std::move(factory);
}

}  // namespace engine
