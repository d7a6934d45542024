/*
 * Moves whole files between disk and memory and decodes textures and audio from them. The two
 * loaders read with ReadFileBytes, decode, and hand the result to Resources for tracking once it
 * has decoded.
 */
#include "engine/assets/asset_files.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/assets/resources.h"
#include "engine/assets/texture.h"
#include "engine/audio/audio_codecs.h"
#include "engine/core/log.h"

namespace engine {
namespace fs = std::filesystem;

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path) {
    std::error_code ec;
    // The error code overload does not throw; a folder fails this test just as a missing path
    // does. An empty file passes and gives an empty vector, not nullopt.
    if (!fs::is_regular_file(path, ec)) {
        Debug::LogError("cannot read '" + path + "': no such file");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (in.bad()) {
        Debug::LogError("cannot read '" + path + "'");
        return std::nullopt;
    }
    return bytes;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    // A failure here is not examined, as opening the file then fails and is reported below.
    if (!parent.empty()) fs::create_directories(parent, ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a full disk shows in the stream state tested next.
    out.close();
    if (!out) {
        Debug::LogError("cannot write '" + path + "'");
        return false;
    }
    return true;
}

std::shared_ptr<Texture2D> LoadTextureFile(const std::string& path) {
    auto bytes = ReadFileBytes(path);
    if (!bytes) return nullptr;
    auto texture = std::make_shared<Texture2D>();
    // "skins/robot.png" gives "robot".
    texture->name = fs::path(path).stem().string();
    std::string error;
    if (!texture->LoadImage(*bytes, &error)) {
        Debug::LogError("'" + path + "': " + error);
        return nullptr;
    }
    Resources::Track(texture, "texture");
    return texture;
}

std::shared_ptr<AudioClip> LoadAudioFile(const std::string& path) {
    auto bytes = ReadFileBytes(path);
    if (!bytes) return nullptr;
    std::string error;
    // Passing error keeps the decoder from logging itself, so the single line below can name the
    // path.
    auto clip = DecodeAudio(*bytes, fs::path(path).stem().string(), &error);
    if (!clip) {
        Debug::LogError("'" + path + "': " + error);
        return nullptr;
    }
    Resources::Track(clip, "audio");
    return clip;
}

}  // namespace engine
