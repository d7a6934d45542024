// Small glTF models for the model tests: one written with our writer from engine-space parts,
// and raw .glb files spelled out field by field, for what our writer would never produce.
#pragma once
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/gltf_model.h"

namespace model_test {

// A 2 x 2 texture: red, green / blue, white.
inline std::shared_ptr<engine::Texture2D> FourColours() {
    auto t = std::make_shared<engine::Texture2D>(2, 2);
    t->name = "four";
    const uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    std::memcpy(t->pixels().data(), px, 16);
    return t;
}

// "Totem": a textured box "Body" at (0.5, 0, 0) with a red sphere "Head" above it. Clip "play"
// lifts the head from 0.3 to 0.5 over one second and turns the body 90 degrees; clip "spin"
// only turns the body.
inline std::vector<uint8_t> TotemGlb(bool withPlay = true,
                                     std::vector<std::string> components = {}) {
    using namespace engine;
    GlbWriter w;
    int body = w.AddNode("Body", -1, {0.5f, 0, 0});
    int head = w.AddNode("Head", body, {0, 0.3f, 0});
    w.AddPart(body, *Mesh::Box({0.2f, 0.2f, 0.2f}), {Color::White(), FourColours()});
    w.AddPart(head, *Mesh::Sphere({0.1f, 0.1f, 0.1f}), {{1, 0, 0}});
    Quaternion turned = Quaternion::Euler(0, 90, 0);
    AnimationChannel turn{body,
                          AnimationPath::Rotation,
                          AnimationInterpolation::Linear,
                          {0, 1},
                          {0, 0, 0, 1, turned.x, turned.y, turned.z, turned.w}};
    AnimationChannel lift{head,
                          AnimationPath::Translation,
                          AnimationInterpolation::Linear,
                          {0, 1},
                          {0, 0.3f, 0, 0, 0.5f, 0}};
    if (withPlay) w.AddClip({"play", 1, {turn, lift}});
    w.AddClip({"spin", 1, {turn}});
    w.SetComponents(std::move(components));
    return w.Build();
}

// A .glb of the given JSON and binary chunk, each padded as the format asks.
inline std::vector<uint8_t> RawGlb(const std::string& jsonText, std::vector<uint8_t> bin) {
    std::string json = jsonText;
    while (json.size() % 4) json += ' ';
    while (bin.size() % 4) bin.push_back(0);
    std::vector<uint8_t> out{'g', 'l', 'T', 'F'};
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    uint32_t length = 12 + 8 + json.size() + (bin.empty() ? 0 : 8 + bin.size());
    u32(2);
    u32(length);
    u32(static_cast<uint32_t>(json.size()));
    u32(0x4E4F534A);  // JSON
    out.insert(out.end(), json.begin(), json.end());
    if (!bin.empty()) {
        u32(static_cast<uint32_t>(bin.size()));
        u32(0x004E4942);  // BIN
        out.insert(out.end(), bin.begin(), bin.end());
    }
    return out;
}

// One triangle: three float positions then three 16-bit indices, in one buffer.
struct RawTriangle {
    nlohmann::json gltf;
    std::vector<uint8_t> bin;

    RawTriangle() {
        const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        const uint16_t indices[3] = {0, 1, 2};
        bin.resize(44);
        std::memcpy(bin.data(), positions, 36);
        std::memcpy(bin.data() + 36, indices, 6);
        gltf = nlohmann::json::parse(R"({
          "asset": {"version": "2.0"},
          "scene": 0, "scenes": [{"nodes": [0]}],
          "nodes": [{"name": "Tri", "mesh": 0, "translation": [1, 2, 3]}],
          "meshes": [{"name": "tri", "primitives": [
              {"attributes": {"POSITION": 0}, "indices": 1}]}],
          "buffers": [{"byteLength": 44}],
          "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36},
                          {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
          "accessors": [
              {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
               "min": [0, 0, 0], "max": [1, 1, 0]},
              {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}]
        })");
    }
    // A material with a base-colour texture whose image is `image`.
    void Textured(nlohmann::json image) {
        gltf["materials"] = {{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}}};
        gltf["meshes"][0]["primitives"][0]["material"] = 0;
        gltf["textures"] = {{{"source", 0}}};
        gltf["images"] = {image};
    }
    std::vector<uint8_t> Glb() const { return RawGlb(gltf.dump(), bin); }
};

}  // namespace model_test
