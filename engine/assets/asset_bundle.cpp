/*
 * Reads and writes asset bundles held in memory as zip archives. Open parses the manifest into
 * entries_ once, and a typed load then looks in its cache, finds the entry, unpacks and decodes
 * it, and registers the result with Resources. A template is built from a loaded model, and a
 * model may load a texture, so loads nest. Unload drops the caches and the archive, after which
 * loads fail while the list of names stays. The writer gathers checked items and turns them into
 * zip bytes only in Build, using the same manifest constants and type names as the reader.
 */
#include "engine/assets/asset_bundle.h"

#include <zip.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/assets/asset_files.h"
#include "engine/assets/image_codecs.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_codecs.h"
#include "engine/core/log.h"

namespace engine {
namespace {
using nlohmann::json;

constexpr const char* kManifest = "manifest.json";
constexpr const char* kFormat = "sorvanta-bundle";
constexpr int kVersion = 1;
constexpr time_t kEntryTime = 1577836800;  // 2020-01-01
// What one entry may unpack to: far past any model, picture or clip for a phone, and no more
// than kMaxEntryRatio times the bundle's own size once past kEntryRatioFloor.
constexpr uint64_t kMaxEntryBytes = uint64_t{256} << 20;
constexpr uint64_t kMaxEntryRatio = 20;
constexpr uint64_t kEntryRatioFloor = uint64_t{16} << 20;

// Folds A-Z only and leaves other bytes alone, so the result does not depend on the locale:
// "Robot" and "ROBOT" share a key, while accented capitals keep theirs.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Compares against AssetTypeName, so the manifest's spelling of a type is defined in one place.
// The match is exact in case, and type is left untouched on false. A new AssetType must be added
// to this list or its entries are skipped on reading.
bool ParseType(const std::string& s, AssetType& type) {
    for (AssetType t : {AssetType::Texture, AssetType::Audio, AssetType::Model})
        if (s == AssetTypeName(t)) {
            type = t;
            return true;
        }
    return false;
}

// A miss gives a null pointer. The key is lowercased here, so whatever fills the map must store
// under Lower(name) too.
template <typename Map>
typename Map::mapped_type Cached(const Map& map, const std::string& assetName) {
    auto it = map.find(Lower(assetName));
    return it == map.end() ? nullptr : it->second;
}

// What an entry file is called inside the archive: by position and content, never by asset
// name, so no archive a tool writes has paths that leave the folder it is unpacked into.
std::string EntryFileName(size_t index, AssetType type, const std::vector<uint8_t>& bytes) {
    // Anything that is not a WAV is called mp3, and any texture that is not a PNG is called jpg.
    // The third item added, an MP3, becomes "assets/2.mp3".
    std::string ext = type == AssetType::Model   ? (IsGlb(bytes) ? "glb" : "json")
                      : type == AssetType::Audio ? (LooksLikeWAV(bytes) ? "wav" : "mp3")
                      : IsPNG(bytes)             ? "png"
                                                 : "jpg";
    return "assets/" + std::to_string(index) + "." + ext;
}

// Stored as they are when already compressed.
bool Compressible(AssetType type, const std::vector<uint8_t>& bytes) {
    // Models, .glb included, and WAV clips are deflated; PNG, JPEG and MP3 gain next to nothing
    // from it.
    return type == AssetType::Model || (type == AssetType::Audio && LooksLikeWAV(bytes));
}
}  // namespace

const char* AssetTypeName(AssetType type) {
    switch (type) {
        case AssetType::Texture:
            return "texture";
        case AssetType::Audio:
            return "audio";
        case AssetType::Model:
            return "model";
    }
    return "?";
}

// --- reading ---

// The open zip over the bundle's bytes, which it reads in place.
struct AssetBundle::Archive {
    std::vector<uint8_t> bytes;
    zip_t* zip = nullptr;
    // This body runs before the members are destroyed, so the zip is closed while the bytes it
    // points into still exist.
    ~Archive() {
        if (zip) zip_discard(zip);
    }
};

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path) {
    auto bytes = ReadFileBytes(path);
    if (!bytes) return nullptr;
    // The file name, extension included, becomes the bundle's name: "packs/robot.zip" gives
    // "robot.zip". The manifest's own name is used only when the caller passes an empty one.
    return LoadFromMemory(std::move(*bytes), std::filesystem::path(path).filename().string());
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::vector<uint8_t> bytes,
                                                         std::string bundleName) {
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<AssetBundle> bundle(new AssetBundle());
    bundle->name = std::move(bundleName);
    if (!bundle->Open(std::move(bytes))) return nullptr;
    return bundle;
}

// Defined here because unique_ptr needs the complete Archive type to delete it, and the header
// only declares that type.
AssetBundle::~AssetBundle() = default;

bool AssetBundle::Open(std::vector<uint8_t> bytes) {
    auto fail = [&](const std::string& why) {
        Debug::LogError("AssetBundle: '" + name + "' " + why);
        archive_.reset();
        return false;
    };
    archive_ = std::make_unique<Archive>();
    // The bytes must reach their final place before the zip source is made, since the source keeps
    // a pointer to them. The 0 passed below tells libzip not to free them.
    archive_->bytes = std::move(bytes);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(archive_->bytes.data(), archive_->bytes.size(), 0, &error);
    if (source) archive_->zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive_->zip) {
        // The text belongs to the error object, so it is copied before zip_error_fini. A failed
        // open leaves the source with the caller, who frees it; after a successful open the
        // archive owns it.
        std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        if (source) zip_source_free(source);
        return fail("is not a zip archive: " + why);
    }
    zip_error_fini(&error);

    std::vector<uint8_t> manifestBytes;
    // Read looks only at the entry's file, so the type given here has no effect. The manifest is
    // held to the same size allowance as any asset.
    if (!Read({kManifest, AssetType::Model, kManifest}, manifestBytes))
        return fail("has no manifest.json");
    // With exceptions turned off in the last argument, malformed text comes back as a discarded
    // value, which is tested next.
    json manifest = json::parse(manifestBytes.begin(), manifestBytes.end(), nullptr, false);
    if (manifest.is_discarded() || !manifest.is_object() || manifest.value("format", "") != kFormat)
        return fail("has no manifest of a bundle");
    // Version 1 opens and version 2 is refused. A new asset type alone needs no higher version,
    // because entries of unknown type are skipped below.
    if (!manifest.contains("version") || !manifest["version"].is_number_integer() ||
        manifest["version"].get<int>() > kVersion)
        return fail("was written in a version of the format this engine does not read");
    if (!manifest.contains("assets") || !manifest["assets"].is_array())
        return fail("has a manifest without an asset list");
    if (name.empty() && manifest.contains("name") && manifest["name"].is_string())
        name = manifest["name"].get<std::string>();
    for (const json& a : manifest["assets"]) {
        Entry e;
        // The order matters: a is const, and indexing a const object with an absent key is
        // undefined in the json library, so contains comes before each lookup. One malformed entry
        // refuses the whole bundle.
        bool ok = a.is_object() && a.contains("name") && a["name"].is_string() &&
                  a.contains("file") && a["file"].is_string() && a.contains("type") &&
                  a["type"].is_string();
        if (!ok) return fail("lists an asset without name, type and file");
        e.name = a["name"].get<std::string>();
        e.file = a["file"].get<std::string>();
        if (!ParseType(a["type"].get<std::string>(), e.type)) {
            Debug::LogWarning("AssetBundle: '" + name + "' skips asset '" + e.name +
                              "' of unknown type '" + a["type"].get<std::string>() + "'");
            continue;
        }
        // Whether the archive really holds the file is not checked here; that shows when the asset
        // is first loaded.
        entries_.push_back(std::move(e));
    }
    return true;
}

std::string AssetBundle::Describe(const std::string& assetName) const {
    return "AssetBundle: '" + name + "' asset '" + assetName + "'";
}

const AssetBundle::Entry* AssetBundle::Find(const std::string& assetName, AssetType type) {
    // entries_ outlives Unload, so a name could still be matched with no archive left to read. The
    // returned pointer stays valid because entries_ does not change after Open.
    if (!archive_) {
        Debug::LogError(Describe(assetName) + ": the bundle was unloaded");
        return nullptr;
    }
    const std::string key = Lower(assetName);
    for (const auto& e : entries_)
        if (e.type == type && Lower(e.name) == key) return &e;
    Debug::LogError(Describe(assetName) + ": no such " + AssetTypeName(type));
    return nullptr;
}

bool AssetBundle::Read(const Entry& entry, std::vector<uint8_t>& bytes) {
    zip_stat_t st;
    zip_stat_init(&st);
    // An entry whose size the archive does not state is refused, since the size drives both the
    // check and the allocation below.
    if (zip_stat(archive_->zip, entry.file.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return false;
    // The claimed size is allocated before a byte is read: a small bundle claiming gigabytes
    // is refused here.
    const uint64_t allowance = std::min(
        kMaxEntryBytes, std::max(kEntryRatioFloor, kMaxEntryRatio * archive_->bytes.size()));
    // A 100 KiB bundle is allowed 16 MiB per entry by the floor, a 1 MiB bundle 20 MiB by the
    // ratio, and a 20 MiB bundle 256 MiB, because 400 MiB is over the cap.
    if (st.size > allowance) {
        Debug::LogError("AssetBundle: '" + name + "' entry '" + entry.file + "' claims " +
                        std::to_string(st.size) + " bytes, more than the " +
                        std::to_string(allowance) + " allowed");
        return false;
    }
    zip_file_t* f = zip_fopen(archive_->zip, entry.file.c_str(), 0);
    if (!f) return false;
    bytes.resize(st.size);
    // An empty entry counts as read without calling zip_fread, as data() may then be null. An
    // error gives -1, which matches no size, so errors and short reads both return false.
    zip_int64_t got = bytes.empty() ? 0 : zip_fread(f, bytes.data(), bytes.size());
    zip_fclose(f);
    return got == static_cast<zip_int64_t>(bytes.size());
}

const AssetBundle::Entry* AssetBundle::FindAndRead(const std::string& assetName, AssetType type,
                                                   std::vector<uint8_t>& bytes) {
    const Entry* e = Find(assetName, type);
    if (e && !Read(*e, bytes)) {
        Debug::LogError(Describe(assetName) + ": its file '" + e->file +
                        "' is missing from the archive");
        return nullptr;
    }
    return e;
}

// Ignores the type, so true for a name does not mean that a load of one particular type will find
// it.
bool AssetBundle::Contains(const std::string& assetName) const {
    const std::string key = Lower(assetName);
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return Lower(e.name) == key; });
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    // A name shared by a model and a texture is listed once. The comparison here is exact, so
    // "Robot" and "robot" would both be listed.
    for (const auto& e : entries_)
        if (std::find(names.begin(), names.end(), e.name) == names.end()) names.push_back(e.name);
    return names;
}

// A failed read or decode is not cached, so the next request tries again. The decoder may load
// other assets of this bundle: nothing held across the call points into a cache, and entries_
// stays as it is.
template <typename T, typename Decode>
std::shared_ptr<T> AssetBundle::LoadCached(std::map<std::string, std::shared_ptr<T>>& cache,
                                           const std::string& assetName, AssetType type,
                                           Decode decode) {
    if (auto cached = Cached(cache, assetName)) return cached;
    std::vector<uint8_t> bytes;
    const Entry* e = FindAndRead(assetName, type, bytes);
    if (!e) return nullptr;
    std::shared_ptr<T> asset = decode(*e, bytes);
    if (!asset) return nullptr;
    cache[Lower(assetName)] = asset;
    Resources::Track(asset, AssetTypeName(type));
    return asset;
}

std::shared_ptr<Texture2D> AssetBundle::LoadTexture(const std::string& assetName) {
    return LoadCached(textures_, assetName, AssetType::Texture,
                      [](const Entry& e, const std::vector<uint8_t>& bytes) {
                          auto texture = std::make_shared<Texture2D>();
                          texture->name = e.name;
                          return texture->LoadImage(bytes) ? texture : nullptr;
                      });
}

std::shared_ptr<AudioClip> AssetBundle::LoadAudioClip(const std::string& assetName) {
    return LoadCached(clips_, assetName, AssetType::Audio,
                      [](const Entry& e, const std::vector<uint8_t>& bytes) {
                          return DecodeAudio(bytes, e.name);
                      });
}

std::shared_ptr<ModelAsset> AssetBundle::LoadModel(const std::string& assetName) {
    // The lambda states its return type because its branches return both nullptr and a shared_ptr.
    // The content, not the file's extension, decides between the two model forms.
    return LoadCached(
        models_, assetName, AssetType::Model,
        [&](const Entry& e, const std::vector<uint8_t>& bytes) -> std::shared_ptr<ModelAsset> {
            std::string why;
            auto model = std::make_shared<ModelAsset>();
            model->name = e.name;
            if (IsGlb(bytes)) {
                model->scene = ReadGlb(bytes, why);
                if (!model->scene) {
                    Debug::LogError(Describe(assetName) + ": the model " + why);
                    return nullptr;
                }
                model->description.name = e.name;
                return model;
            }
            auto description =
                ModelDescription::FromJson(std::string(bytes.begin(), bytes.end()), why);
            if (!description) {
                Debug::LogError(Describe(assetName) + ": the model " + why);
                return nullptr;
            }
            model->description = std::move(*description);
            // The texture is loaded through the bundle, so the model shares the bundle's copy.
            if (!model->description.texture.empty())
                model->texture = LoadTexture(model->description.texture);
            // If the texture cannot be loaded, the model is still returned, with a null texture.
            return model;
        });
}

// Goes through LoadModel, so the model is cached as well, and later calls return the same template
// object.
std::shared_ptr<GameObject> AssetBundle::LoadModelTemplate(const std::string& assetName) {
    if (auto cached = Cached(templates_, assetName)) return cached;
    auto model = LoadModel(assetName);
    if (!model) return nullptr;
    auto tmpl = ModelAsset::MakeTemplate(model);
    templates_[Lower(assetName)] = tmpl;
    return tmpl;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    // Must run before the maps are cleared, since they are the bundle's only record of what it
    // loaded.
    if (unloadAllLoadedObjects) {
        for (auto& [key, texture] : textures_) Resources::DestroyAsset(texture);
        for (auto& [key, clip] : clips_) Resources::DestroyAsset(clip);
        for (auto& [key, model] : models_) {
            model->Release();
            Resources::Forget(model.get());
        }
    }
    // Clearing drops only the bundle's own references; other holders keep their assets alive. A
    // second Unload finds everything empty and does nothing.
    textures_.clear();
    clips_.clear();
    models_.clear();
    templates_.clear();
    archive_.reset();
}

// --- writing ---

AssetBundleWriter::AssetBundleWriter(std::string bundleName) : bundleName_(std::move(bundleName)) {}

bool AssetBundleWriter::AddTexture(const std::string& assetName, const Texture2D& texture) {
    auto png = texture.EncodeToPNG();
    return !png.empty() && AddFile(assetName, AssetType::Texture, std::move(png));
}

bool AssetBundleWriter::AddAudio(const std::string& assetName, const AudioClip& clip) {
    return AddFile(assetName, AssetType::Audio, EncodeWAV(clip));
}

bool AssetBundleWriter::AddModel(const std::string& assetName, const ModelDescription& model) {
    std::string text = model.ToJson();
    return AddFile(assetName, AssetType::Model, std::vector<uint8_t>(text.begin(), text.end()));
}

bool AssetBundleWriter::AddFile(const std::string& assetName, AssetType type,
                                std::vector<uint8_t> bytes) {
    auto refuse = [&](const std::string& why) {
        Debug::LogError("AssetBundleWriter: " + std::string(AssetTypeName(type)) + " '" +
                        assetName + "' " + why);
        return false;
    };
    // Names clash only within one type: a texture "Robot" blocks a texture "robot" but not a model
    // "robot".
    const std::string key = Lower(assetName);
    for (const auto& item : items_)
        if (item.type == type && Lower(item.name) == key) return refuse("is already in the bundle");
    std::string why;
    // Models are parsed in full and the result dropped, while audio only has to be non-empty. Only
    // the model checks fill in why, hence the two messages below.
    bool ok =
        type == AssetType::Texture ? IsPNG(bytes) || IsJPEG(bytes)
        : type == AssetType::Audio ? !bytes.empty()
        : IsGlb(bytes)
            ? ReadGlb(bytes, why).has_value()
            : ModelDescription::FromJson(std::string(bytes.begin(), bytes.end()), why).has_value();
    if (!ok)
        return refuse(type == AssetType::Model ? "is not a model: " + why : "is not of its type");
    // Made before the bytes are moved away, because the extension is chosen from them. Items are
    // not removed, so the count gives each file its own number.
    std::string file = EntryFileName(items_.size(), type, bytes);
    items_.push_back({assetName, type, std::move(file), std::move(bytes)});
    return true;
}

std::vector<uint8_t> AssetBundleWriter::Build() const {
    json manifest = {{"format", kFormat},
                     {"version", kVersion},
                     {"name", bundleName_},
                     {"assets", json::array()}};
    for (const auto& item : items_)
        manifest["assets"].push_back(
            {{"name", item.name}, {"type", AssetTypeName(item.type)}, {"file", item.file}});
    // This text must live until zip_close: the sources made below point at it and at the items'
    // bytes without copying, and libzip reads them only on closing.
    const std::string manifestText = manifest.dump(2);

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* zip = target ? zip_open_from_source(target, ZIP_TRUNCATE, &error) : nullptr;
    if (!zip) {
        Debug::LogError(std::string("AssetBundleWriter: ") + zip_error_strerror(&error));
        zip_error_fini(&error);
        if (target) zip_source_free(target);
        return {};
    }
    zip_error_fini(&error);
    // From here both the archive and this function hold a reference to target, so each return
    // below must free it once.
    zip_source_keep(target);  // the archive's bytes are read back after zip_close

    auto add = [&](const std::string& file, const void* data, size_t size, bool compress) {
        zip_source_t* s = zip_source_buffer(zip, data, size, 0);
        // Once added, the source belongs to the archive; only a failed add leaves it to be freed
        // here.
        zip_int64_t index = s ? zip_file_add(zip, file.c_str(), s, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (s) zip_source_free(s);
            return false;
        }
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index),
                                 compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        // One fixed time for every entry, so the same assets give the same bundle bytes.
        zip_file_set_mtime(zip, static_cast<zip_uint64_t>(index), kEntryTime, 0);
        return true;
    };
    bool ok = add(kManifest, manifestText.data(), manifestText.size(), true);
    for (const auto& item : items_)
        ok = ok && add(item.file, item.bytes.data(), item.bytes.size(),
                       Compressible(item.type, item.bytes));
    // A successful zip_close frees zip, so it is not touched afterwards. If an add or the close
    // fails, zip is still alive, and its error text is taken before zip_discard.
    if (!ok || zip_close(zip) != 0) {
        Debug::LogError(std::string("AssetBundleWriter: ") + zip_strerror(zip));
        zip_discard(zip);
        zip_source_free(target);
        return {};
    }

    std::vector<uint8_t> out;
    if (zip_source_open(target) == 0) {
        zip_source_seek(target, 0, SEEK_END);
        zip_int64_t size = zip_source_tell(target);
        zip_source_seek(target, 0, SEEK_SET);
        // A failed tell gives a negative size, which becomes an empty buffer. A short read empties
        // it too, so a partial archive is not returned.
        out.resize(size > 0 ? static_cast<size_t>(size) : 0);
        if (zip_source_read(target, out.data(), out.size()) != static_cast<zip_int64_t>(out.size()))
            out.clear();
        zip_source_close(target);
    }
    zip_source_free(target);
    if (out.empty()) Debug::LogError("AssetBundleWriter: the archive could not be read back");
    return out;
}

bool AssetBundleWriter::WriteToFile(const std::string& path) const {
    auto bytes = Build();
    // A bundle without assets still holds its manifest, so empty bytes can only mean failure, and
    // then no file is written.
    return !bytes.empty() && WriteFileBytes(path, bytes);
}

}  // namespace engine
