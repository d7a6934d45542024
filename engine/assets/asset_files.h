// Assets from files on disk. Failures (missing file, undecodable bytes) give nullptr / false
// and a log line. Loaded assets are tracked by Resources until UnloadUnusedAssets.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
class Texture2D;

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path);
// Creates missing parent folders; replaces the file as a whole.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// A PNG or JPEG file; the texture is named after the file without its extension.
std::shared_ptr<Texture2D> LoadTextureFile(const std::string& path);
// An MP3 or WAV file (told apart by content); the clip is named after the file.
std::shared_ptr<AudioClip> LoadAudioFile(const std::string& path);

}  // namespace engine
