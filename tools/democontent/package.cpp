/*
 * Builds image-target packages and reads zip archives back from memory. demoTargets renders the
 * reference pictures through the picture recipes, and writePackage turns such records into an XML
 * description and a binary database, which addEntry places in one archive. readZip goes the other
 * way and returns plain byte buffers keyed by entry name. Write failures are thrown as ToolError,
 * while readZip reports its own through the error text and an empty optional.
 */
#include "tools/democontent/package.h"

#include <zip.h>
#include <zlib.h>

#include "tools/democontent/pictures.h"
#include "tools/democontent/process.h"

namespace democontent {
namespace {

// Entries carry a fixed time so packages are byte-identical between runs (2024-01-01 00:00 UTC).
constexpr time_t kEntryTime = 1704067200;

// libzip keeps a pointer to data rather than a copy, so the buffer must stay alive until the
// archive is closed or discarded.
void addEntry(zip_t* archive, const std::string& name, const Bytes& data, bool compress) {
    zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
    const zip_int64_t index =
        source ? zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
        // A successful add hands the source to the archive; after a failed one it still belongs to
        // this function.
        if (source) zip_source_free(source);
        throw ToolError("cannot add " + name + " to a package: " + zip_strerror(archive));
    }
    zip_set_file_compression(archive, index, compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 9);
    zip_file_set_mtime(archive, index, kEntryTime, 0);
}

}  // namespace

std::vector<engine::ar::TargetPicture> demoTargets() {
    struct Target {
        const char* name;
        uint32_t widthMm, heightMm;
    };
    // The sizes share the 4:3 shape of the 640x480 recipes, so pixels stay square: for leaf,
    // 200/640 and 150/480 are both 0.3125 mm. Each name also needs a targets/ recipe, since the
    // lookup result is dereferenced directly.
    const Target targets[] = {
        {"leaf", 200, 150}, {"flower", 200, 150}, {"bench", 280, 210}, {"clock", 240, 180}};
    std::vector<engine::ar::TargetPicture> records;
    for (const Target& t : targets) {
        const std::string file = std::string(t.name) + ".jpg";
        const PictureRecipe* picture = findPicture("targets/" + file);
        records.push_back({t.name, file, uint32_t(picture->width), uint32_t(picture->height),
                           t.widthMm, t.heightMm, renderPicture(*picture)});
    }
    return records;
}

const std::vector<std::string>& packagePaths() {
    static const std::vector<std::string> paths = {"armedia.zip", "argame.zip", "mission.zip"};
    return paths;
}

// Cuts the directories and then the last four characters, whatever they are, so the name must end
// in a three-letter extension: "media/mission.zip" leaves 11 characters, of which 7 are kept.
std::string packageBase(const std::string& path) {
    const std::string file = std::filesystem::path(path).filename().string();
    return file.substr(0, file.size() - 4);
}

void writePackage(const std::filesystem::path& file, const std::string& base,
                  const std::vector<engine::ar::TargetPicture>& targets) {
    engine::ar::DataSetDescription description{base + ".dat", {}};
    for (const auto& t : targets)
        description.targets.push_back(
            {t.name, {float(t.widthMillimetres), float(t.heightMillimetres)}});
    const std::string xml = engine::ar::WriteDataSetXml(description);
    const Bytes xmlBytes(xml.begin(), xml.end());
    const Bytes database = engine::ar::WriteTargetDatabase(targets);
    int status = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &status);
    if (!archive) throw ToolError("cannot create " + file.string());
    try {
        addEntry(archive, base + ".xml", xmlBytes, true);
        addEntry(archive, base + ".dat", database, false);  // JPEG data does not shrink further
    } catch (...) {
        zip_discard(archive);
        throw;
    }
    // The file is written here, which is why xmlBytes and database must still be in scope. A
    // failed close leaves the archive open, and its error text has to be copied before the discard
    // frees it.
    if (zip_close(archive) != 0) {
        const std::string reason = zip_strerror(archive);
        zip_discard(archive);
        throw ToolError("cannot write " + file.string() + ": " + reason);
    }
}

std::optional<std::map<std::string, Bytes>> readZip(const Bytes& bytes, std::string* error) {
    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zipError);
    zip_t* archive =
        source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zipError) : nullptr;
    if (!archive) {
        *error = zip_error_strerror(&zipError);
        // The archive owns the source only once it has opened.
        if (source) zip_source_free(source);
        zip_error_fini(&zipError);
        return std::nullopt;
    }
    zip_error_fini(&zipError);
    std::map<std::string, Bytes> entries;
    bool ok = true;
    for (zip_int64_t i = 0; ok && i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_file_t* entry =
            zip_stat_index(archive, i, 0, &stat) == 0 ? zip_fopen_index(archive, i, 0) : nullptr;
        Bytes data(entry ? stat.size : 0);
        ok = entry && zip_fread(entry, data.data(), data.size()) == zip_int64_t(data.size());
        // The close comes first in the condition so that it also runs after a failed read; the
        // other order would leak the entry.
        if (entry) ok = zip_fclose(entry) == 0 && ok;
        // libzip does not always compare the checksum of stored entries; do it here.
        ok = ok && crc32(0, data.data(), uInt(data.size())) == stat.crc;
        // If two entries share a name, the later one replaces the earlier.
        if (ok) entries[stat.name] = std::move(data);
    }
    if (!ok) *error = "an entry is unreadable or fails its checksum";
    zip_discard(archive);
    if (!ok) return std::nullopt;
    return entries;
}

}  // namespace democontent
