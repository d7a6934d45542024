// Asset bundles in our own format: a zip archive holding "manifest.json" and one file per asset.
//
//   {"format": "sorvanta-bundle", "version": 1, "name": "android_robot",
//    "assets": [{"name": "robot", "type": "model", "file": "assets/0.json"},
//               {"name": "robot_skin", "type": "texture", "file": "assets/1.png"},
//               {"name": "hello", "type": "audio", "file": "assets/2.mp3"}]}
//
// Types: "texture" (PNG or JPEG), "audio" (MP3 or WAV, told apart by content) and "model" (a
// glTF 2.0 binary file, or the JSON of engine/assets/model.h; told apart by content). A model
// entry's file is "assets/N.glb" or "assets/N.json". A .glb carries its own textures; a model
// is instantiated from the object template of the asset's name (LoadAsset<GameObject>). Names are matched without regard to ASCII case, as the engine
// of the original design does; a name may be used once per type. Entries of unknown types are
// skipped with a log line, so older readers open newer bundles. Entry files are only ever read
// from the archive into memory, never extracted to disk.
//
// Assets load on first request and stay cached by the bundle until it is unloaded, and by the
// engine (Resources) until UnloadUnusedAssets.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/model.h"
#include "engine/assets/texture.h"
#include "engine/audio/audio_clip.h"

namespace engine {

enum class AssetType { Texture, Audio, Model };
const char* AssetTypeName(AssetType type);

// An asset load that game code waits for (`co_await request`). Bundle loads finish at once; a
// task awaiting one carries on in the next frame, as with any wait.
template <typename T>
struct AssetBundleRequest {
    std::shared_ptr<T> asset;
    bool isDone() const { return true; }
    float progress() const { return 1; }
};

class AssetBundle {
  public:
    // Nothing (and a log line) for a missing file or bytes that are not a bundle of ours.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path);
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::vector<uint8_t> bytes,
                                                       std::string bundleName = {});
    ~AssetBundle();
    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;

    std::string name;

    // Names as the manifest lists them, in its order.
    std::vector<std::string> GetAllAssetNames() const;
    bool Contains(const std::string& assetName) const;

    // Nothing (and a log line) when the bundle has no such asset of that type, the asset does
    // not decode, or the bundle was unloaded.
    std::shared_ptr<Texture2D> LoadTexture(const std::string& assetName);
    std::shared_ptr<AudioClip> LoadAudioClip(const std::string& assetName);
    std::shared_ptr<ModelAsset> LoadModel(const std::string& assetName);
    // A model as an object template: Engine::Get().Instantiate(*template, parent).
    std::shared_ptr<GameObject> LoadModelTemplate(const std::string& assetName);

    // By name and type: Texture2D, AudioClip, ModelAsset, or GameObject (a model's template).
    template <typename T>
    std::shared_ptr<T> LoadAsset(const std::string& assetName) {
        if constexpr (std::is_same_v<T, Texture2D>)
            return LoadTexture(assetName);
        else if constexpr (std::is_same_v<T, AudioClip>)
            return LoadAudioClip(assetName);
        else if constexpr (std::is_same_v<T, ModelAsset>)
            return LoadModel(assetName);
        else if constexpr (std::is_same_v<T, GameObject>)
            return LoadModelTemplate(assetName);
        else
            static_assert(!sizeof(T), "bundles hold textures, audio clips and models");
    }
    template <typename T>
    AssetBundleRequest<T> LoadAssetAsync(const std::string& assetName) {
        return {LoadAsset<T>(assetName)};
    }

    // Closes the bundle. With unloadAllLoadedObjects the assets loaded from it are destroyed as
    // well (textures lose their pixels, clips their samples, models build empty copies) even
    // where something still points at them; without it they stay alive as loaded.
    void Unload(bool unloadAllLoadedObjects);
    bool unloaded() const { return archive_ == nullptr; }

  private:
    struct Entry {
        std::string name;
        AssetType type;
        std::string file;
    };
    struct Archive;
    AssetBundle() = default;
    bool Open(std::vector<uint8_t> bytes);
    const Entry* Find(const std::string& assetName, AssetType type);
    bool Read(const Entry& entry, std::vector<uint8_t>& bytes);
    const Entry* FindAndRead(const std::string& assetName, AssetType type,
                             std::vector<uint8_t>& bytes);
    std::string Describe(const std::string& assetName) const;
    // The cached asset, or one decoded from its entry, cached and tracked.
    template <typename T, typename Decode>
    std::shared_ptr<T> LoadCached(std::map<std::string, std::shared_ptr<T>>& cache,
                                  const std::string& assetName, AssetType type, Decode decode);

    std::unique_ptr<Archive> archive_;
    std::vector<Entry> entries_;
    // Loaded assets by lowercase name.
    std::map<std::string, std::shared_ptr<Texture2D>> textures_;
    std::map<std::string, std::shared_ptr<AudioClip>> clips_;
    std::map<std::string, std::shared_ptr<ModelAsset>> models_;
    std::map<std::string, std::shared_ptr<GameObject>> templates_;
};

// Writes bundles of the format above (the content tools use it).
class AssetBundleWriter {
  public:
    explicit AssetBundleWriter(std::string bundleName = {});
    // Each Add returns false (and logs) for a name already used for that type or content that
    // is not of the type.
    bool AddTexture(const std::string& assetName, const Texture2D& texture);  // as PNG
    bool AddAudio(const std::string& assetName, const AudioClip& clip);       // as 16-bit WAV
    bool AddModel(const std::string& assetName, const ModelDescription& model);
    // A file as it is: PNG or JPEG for a texture, MP3 or WAV for audio, a .glb or model JSON.
    bool AddFile(const std::string& assetName, AssetType type, std::vector<uint8_t> bytes);

    // The zip archive; empty (and a log line) when it cannot be made.
    std::vector<uint8_t> Build() const;
    bool WriteToFile(const std::string& path) const;

  private:
    struct Item {
        std::string name;
        AssetType type;
        std::string file;
        std::vector<uint8_t> bytes;
    };
    std::string bundleName_;
    std::vector<Item> items_;
};

}  // namespace engine
