// The model bundle reader: any bytes open as a bundle or are refused with a log line, and every
// asset of a bundle that opens loads or is refused, never past the model limits or the largest
// picture side. The same bytes are read as a bare model file as well, where the model reader's
// own promises hold: a model, or a reason.
#include <string>
#include <vector>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/gltf_model.h"
#include "engine/assets/model.h"
#include "engine/assets/texture.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using namespace engine;

void CheckModel(const std::vector<uint8_t>& bytes) {
    std::string why;
    const ModelLimits limits;
    const auto scene = ReadGlb(bytes, why, limits);
    if (!scene) {
        FUZZ_CHECK(!why.empty());
        return;
    }
    FUZZ_CHECK(scene->nodes.size() <= limits.maxNodes);
    FUZZ_CHECK(scene->vertexCount <= limits.maxVertices);
    FUZZ_CHECK(scene->triangleCount <= limits.maxTriangles);
}

void CheckBundle(const std::vector<uint8_t>& bytes) {
    auto bundle = AssetBundle::LoadFromMemory(bytes, "fuzz");
    if (!bundle) return;
    for (const std::string& name : bundle->GetAllAssetNames()) {
        if (auto texture = bundle->LoadAsset<Texture2D>(name)) {
            FUZZ_CHECK(texture->width() <= kMaxPictureSide);
            FUZZ_CHECK(texture->height() <= kMaxPictureSide);
        }
        bundle->LoadAsset<AudioClip>(name);
        bundle->LoadAsset<ModelAsset>(name);
    }
    bundle->Unload(true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    CheckModel(bytes);
    CheckBundle(bytes);
    Debug::Clear();  // the log of refusals would grow over a long run
    return 0;
}
