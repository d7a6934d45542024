/*
 * Tracks loaded assets in a list where each entry has a weak reference and, while the engine holds
 * the asset, a strong one beside it. The static calls look the registry up through the running
 * Engine and come back with zero, nothing or an empty list without one. Releasing the holds leaves
 * assets still in use on the list as weak entries, and Hold can make such an entry strong again.
 */
#include "engine/assets/resources.h"

#include <algorithm>

#include "engine/assets/texture.h"
#include "engine/audio/audio_clip.h"

namespace engine {

void AssetRegistry::Hold(std::shared_ptr<void> asset, std::string kind, std::string name) {
    // An asset handed in twice keeps one entry with its first kind and name; the hold is renewed,
    // which matters after ReleaseHolds dropped it.
    for (auto& e : entries_)
        if (e.asset.lock() == asset) {
            e.hold = std::move(asset);
            return;
        }
    entries_.push_back({asset, asset, std::move(kind), std::move(name)});
}

void AssetRegistry::Forget(const void* asset) {
    std::erase_if(entries_, [asset](const Entry& e) { return e.asset.lock().get() == asset; });
}

int AssetRegistry::ReleaseHolds() {
    int freed = 0;
    for (auto& e : entries_) {
        if (!e.hold) continue;
        e.hold.reset();
        // Asked after the reset, since the entry's own hold would keep the asset from expiring.
        // Entries that were already weak are skipped above and do not count.
        if (e.asset.expired()) ++freed;
    }
    std::erase_if(entries_, [](const Entry& e) { return e.asset.expired(); });
    return freed;
}

int AssetRegistry::HeldCount() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [](const Entry& e) { return e.hold != nullptr; }));
}

std::vector<std::string> AssetRegistry::LiveNames() const {
    std::vector<std::string> names;
    for (const auto& e : entries_)
        if (!e.asset.expired()) names.push_back(e.kind + ":" + e.name);
    return names;
}

namespace {
AssetRegistry* Registry() {
    return Engine::Exists() ? &Engine::Get().Service<AssetRegistry>() : nullptr;
}
}  // namespace

int Resources::UnloadUnusedAssets() {
    auto* registry = Registry();
    return registry ? registry->ReleaseHolds() : 0;
}

void Resources::DestroyAsset(const std::shared_ptr<Texture2D>& texture) {
    if (!texture) return;
    texture->Resize(0, 0);
    // Resizing to zero empties the vector but may keep its capacity; this asks for the memory
    // back.
    texture->pixels().shrink_to_fit();
    Forget(texture.get());
}

void Resources::DestroyAsset(const std::shared_ptr<AudioClip>& clip) {
    if (!clip) return;
    clip->data.clear();
    clip->data.shrink_to_fit();
    Forget(clip.get());
}

void Resources::Forget(const void* asset) {
    if (auto* registry = Registry()) registry->Forget(asset);
}

int Resources::LiveTextureCount() {
    return Texture2D::LiveCount();
}
int Resources::LiveAudioClipCount() {
    return AudioClip::LiveCount();
}

int Resources::HeldAssetCount() {
    auto* registry = Registry();
    return registry ? registry->HeldCount() : 0;
}

std::vector<std::string> Resources::LiveAssetNames() {
    auto* registry = Registry();
    return registry ? registry->LiveNames() : std::vector<std::string>{};
}

}  // namespace engine
