// The engine's registry of loaded assets and the release of those nothing uses any more.
//
// Assets the engine loads (texture and audio files, everything loaded from a bundle, and what
// other layers hand in with Track, such as downloaded pictures and sounds) stay held by the
// engine until UnloadUnusedAssets, as game code expects: a bundle unloaded with
// Unload(false) leaves its loaded objects alive until then. UnloadUnusedAssets drops those
// holds, so an asset that nothing else holds is freed; one still in use stays, watched only by
// a weak reference. The registry belongs to the running Engine and goes with it; without an
// Engine nothing is held. Main thread only.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

class AudioClip;
class Texture2D;

// The Engine service behind Resources. Use Resources.
class AssetRegistry : public FrameService {
  public:
    void Hold(std::shared_ptr<void> asset, std::string kind, std::string name);
    void Forget(const void* asset);
    int ReleaseHolds();
    int HeldCount() const;
    std::vector<std::string> LiveNames() const;

  private:
    struct Entry {
        std::weak_ptr<void> asset;
        std::shared_ptr<void> hold;  // dropped by ReleaseHolds
        std::string kind, name;
    };
    std::vector<Entry> entries_;
};

class Resources {
  public:
    // The engine keeps a reference to the asset until UnloadUnusedAssets.
    template <typename T>
    static void Track(const std::shared_ptr<T>& asset, std::string kind) {
        if (asset && Engine::Exists())
            Engine::Get().Service<AssetRegistry>().Hold(asset, std::move(kind), asset->name);
    }
    // Drops the engine's references; returns how many tracked assets were freed by it.
    static int UnloadUnusedAssets();
    // Destroys an asset at once, as game code destroys a texture or clip it loaded: its pixels
    // or samples are released even while others still point at it, and the engine forgets it.
    static void DestroyAsset(const std::shared_ptr<Texture2D>& texture);
    static void DestroyAsset(const std::shared_ptr<AudioClip>& clip);
    // The engine lets go of one asset now (a bundle unloading its objects does this).
    static void Forget(const void* asset);

    // What is alive right now: every texture and clip in the process, and the assets the
    // engine still holds ("texture:name", "audio:name", ... for tracked assets still alive).
    static int LiveTextureCount();
    static int LiveAudioClipCount();
    static int HeldAssetCount();
    static std::vector<std::string> LiveAssetNames();
};

}  // namespace engine
