// Our image-target data set format (docs/ar-dataset.md): an XML description naming each target
// and its printed size, and a target database holding each target's reference picture.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine::ar {

// One ImageTarget element of the description.
struct TargetDescription {
    std::string name;
    Vec2 size;  // printed width and height, in the data set's units (millimetres in ours)
};

struct DataSetDescription {
    std::string database;  // the target database's file name, beside the description
    std::vector<TargetDescription> targets;
};

// The description at `path`; nothing, with the reason, when it cannot be read or is not one.
std::optional<DataSetDescription> ReadDataSetXml(const std::string& path, std::string& why);
// The same from the description's text; `path` names it in reasons and gives the default
// database name.
std::optional<DataSetDescription> ParseDataSetXml(std::string_view text, const std::string& path,
                                                  std::string& why);
std::string WriteDataSetXml(const DataSetDescription& description);
// A target's "size" attribute, "W H" (two positive decimal numbers, one space between);
// nothing when it is missing or not of that form.
std::optional<Vec2> ParseTargetSize(const char* text);

// One record of the target database.
struct TargetPicture {
    std::string name;  // the target's name in the description
    std::string file;  // the picture's original file name, for people
    uint32_t widthPixels = 0, heightPixels = 0;
    uint32_t widthMillimetres = 0, heightMillimetres = 0;  // printed size
    std::vector<uint8_t> image;                            // JPEG or PNG bytes
};

// The fixed start of a target database: its magic and version, then the number of targets.
inline constexpr size_t kTargetDatabaseHeaderBytes = 12;
// The largest target database read: hundreds of full-size reference pictures.
inline constexpr uint64_t kMaxTargetDatabaseBytes = uint64_t{256} << 20;

std::vector<uint8_t> WriteTargetDatabase(const std::vector<TargetPicture>& targets);
// False, with the reason, when the first bytes of a file are not a target database's header
// of the version we read; a file's body need not be read before this says yes.
bool IsTargetDatabaseHeader(std::span<const uint8_t> start, std::string& why);
std::optional<std::vector<TargetPicture>> ReadTargetDatabase(std::span<const uint8_t> bytes,
                                                             std::string& why);

}  // namespace engine::ar
