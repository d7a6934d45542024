#pragma once
// The whole demo media set: what is in it, writing it into a folder, and checking a folder.
#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace democontent {

enum class MediaKind { Png, Jpeg, Mp3, Mp4, Package, ModelBundle };

struct MediaEntry {
    std::string path;  // relative to the output folder
    MediaKind kind;
};
std::vector<MediaEntry> mediaList();

struct GenerationResult {
    std::vector<std::string> written;
    std::vector<std::pair<std::string, std::string>> skipped;  // path, reason
};

// Writes every file of mediaList() under out. Throws ToolError, before writing anything, when
// a required encoder (lame, espeak-ng) is missing. Videos are skipped, with the reason, when
// ffmpeg cannot make H.264. A folder that does not exist yet is built beside itself and moved
// into place at the end, so a failed run never leaves a half-filled media folder behind.
GenerationResult generateMedia(const std::filesystem::path& out, std::ostream& log);

struct Problem {
    std::string path;
    std::string what;
};
// Checks that every file is there, non-empty and decodes as what it claims to be, with the
// agreed size, and that every picture is byte-identical to a fresh render. The pictures are
// rendered once per checker, so one checker can look at folders many times cheaply.
class MediaChecker {
  public:
    MediaChecker();
    std::vector<Problem> check(const std::filesystem::path& out) const;

  private:
    std::map<std::string, std::vector<uint8_t>> renders_;
};
std::vector<Problem> checkMedia(const std::filesystem::path& out);

}  // namespace democontent
