#pragma once
// Course resource packages: a zip holding "<base>.xml" (the image-target data set) and
// "<base>.dat" (the target database with each target's reference picture), in the tracker's
// format (engine/ar/data_set_file.h, docs/ar-dataset.md).
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/ar/data_set_file.h"
#include "tools/democontent/image_codec.h"

namespace democontent {

// The four demo targets, pictures rendered from targets/*.jpg, sizes in millimetres.
std::vector<engine::ar::TargetPicture> demoTargets();

// The packages' file names at the top of the media folder, as courses name them.
const std::vector<std::string>& packagePaths();
// "armedia.zip" -> "armedia"
std::string packageBase(const std::string& path);
void writePackage(const std::filesystem::path& file, const std::string& base,
                  const std::vector<engine::ar::TargetPicture>& targets);

// Every entry of a zip held in memory, by name; nullopt with an error text if it is not a zip.
std::optional<std::map<std::string, Bytes>> readZip(const Bytes& bytes, std::string* error);

}  // namespace democontent
