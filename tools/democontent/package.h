#pragma once
// Course resource packages: a zip holding "<base>.xml" (the image-target data set) and
// "<base>.dat" (the target database: the target pictures packed one after another behind a small
// header). README.md describes both formats for the tracker layer.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/democontent/image_codec.h"

namespace democontent {

struct TargetRecord {
    std::string name;  // the target's name, matched against a question's database_id
    std::string file;  // the picture's name inside the database
    uint32_t widthPixels = 0, heightPixels = 0;
    uint32_t widthMillimetres = 0, heightMillimetres = 0;  // printed size
    Bytes jpeg;
};

// The four demo targets, pictures rendered from targets/*.jpg.
std::vector<TargetRecord> demoTargets();

Bytes writeTargetDatabase(const std::vector<TargetRecord>& targets);
std::optional<std::vector<TargetRecord>> readTargetDatabase(const Bytes& bytes, std::string* error);
std::string dataSetXml(const std::vector<TargetRecord>& targets);

const std::vector<std::string>& packagePaths();
// "packages/armedia.zip" -> "armedia"
std::string packageBase(const std::string& path);
void writePackage(const std::filesystem::path& file, const std::string& base,
                  const std::vector<TargetRecord>& targets);

// Every entry of a zip held in memory, by name; nullopt with an error text if it is not a zip.
std::optional<std::map<std::string, Bytes>> readZip(const Bytes& bytes, std::string* error);

}  // namespace democontent
