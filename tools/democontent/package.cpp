#include "tools/democontent/package.h"

#include <zip.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "tools/democontent/pictures.h"
#include "tools/democontent/process.h"

namespace democontent {
namespace {

constexpr char kMagic[4] = {'S', 'V', 'T', 'D'};
constexpr uint32_t kVersion = 1;
// Entries carry a fixed time so packages are byte-identical between runs (2024-01-01 00:00 UTC).
constexpr time_t kEntryTime = 1704067200;

void putU16(Bytes& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void putU32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void putString(Bytes& out, const std::string& s) {
    putU16(out, static_cast<uint16_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

// Reads little-endian fields and remembers when it ran past the end.
class Reader {
  public:
    explicit Reader(const Bytes& bytes) : bytes_(bytes) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return pos_ == bytes_.size(); }
    uint32_t u(int size) {
        if (!need(size)) return 0;
        uint32_t v = 0;
        for (int i = 0; i < size; ++i) v |= uint32_t(bytes_[pos_ + i]) << (8 * i);
        pos_ += size;
        return v;
    }
    Bytes take(size_t size) {
        if (!need(size)) return {};
        Bytes out(bytes_.begin() + pos_, bytes_.begin() + pos_ + size);
        pos_ += size;
        return out;
    }
    std::string string() {
        const Bytes b = take(u(2));
        return {b.begin(), b.end()};
    }

  private:
    bool need(size_t size) {
        ok_ = ok_ && size <= bytes_.size() - pos_;
        return ok_;
    }
    const Bytes& bytes_;
    size_t pos_ = 0;
    bool ok_ = true;
};

std::string metres(uint32_t millimetres) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", millimetres / 1000.0);
    return text;
}

void addEntry(zip_t* archive, const std::string& name, const Bytes& data, bool compress) {
    zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
    const zip_int64_t index =
        source ? zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
        if (source) zip_source_free(source);
        throw ToolError("cannot add " + name + " to a package: " + zip_strerror(archive));
    }
    zip_set_file_compression(archive, index, compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 9);
    zip_file_set_mtime(archive, index, kEntryTime, 0);
}

}  // namespace

std::vector<TargetRecord> demoTargets() {
    struct Target {
        const char* name;
        uint32_t widthMm, heightMm;
    };
    const Target targets[] = {
        {"leaf", 200, 150}, {"flower", 200, 150}, {"bench", 280, 210}, {"clock", 240, 180}};
    std::vector<TargetRecord> records;
    for (const Target& t : targets) {
        const std::string file = std::string(t.name) + ".jpg";
        const PictureRecipe* picture = findPicture("targets/" + file);
        records.push_back({t.name, file, uint32_t(picture->width), uint32_t(picture->height),
                           t.widthMm, t.heightMm, renderPicture(*picture)});
    }
    return records;
}

Bytes writeTargetDatabase(const std::vector<TargetRecord>& targets) {
    Bytes out(kMagic, kMagic + 4);
    putU32(out, kVersion);
    putU32(out, static_cast<uint32_t>(targets.size()));
    for (const TargetRecord& t : targets) {
        putString(out, t.name);
        putString(out, t.file);
        putU32(out, t.widthPixels);
        putU32(out, t.heightPixels);
        putU32(out, t.widthMillimetres);
        putU32(out, t.heightMillimetres);
        putU32(out, static_cast<uint32_t>(t.jpeg.size()));
        out.insert(out.end(), t.jpeg.begin(), t.jpeg.end());
    }
    return out;
}

std::optional<std::vector<TargetRecord>> readTargetDatabase(const Bytes& bytes,
                                                            std::string* error) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), kMagic, 4) != 0) {
        *error = "not a target database (no SVTD header)";
        return std::nullopt;
    }
    Reader reader(bytes);
    reader.take(4);
    if (const uint32_t version = reader.u(4); version != kVersion) {
        *error = "unknown target database version " + std::to_string(version);
        return std::nullopt;
    }
    const uint32_t count = reader.u(4);
    std::vector<TargetRecord> targets;
    for (uint32_t i = 0; i < count && reader.ok(); ++i) {
        TargetRecord t;
        t.name = reader.string();
        t.file = reader.string();
        t.widthPixels = reader.u(4);
        t.heightPixels = reader.u(4);
        t.widthMillimetres = reader.u(4);
        t.heightMillimetres = reader.u(4);
        t.jpeg = reader.take(reader.u(4));
        targets.push_back(std::move(t));
    }
    if (!reader.ok() || !reader.atEnd()) {
        *error = reader.ok() ? "bytes after the last target" : "target database is truncated";
        return std::nullopt;
    }
    return targets;
}

std::string dataSetXml(const std::vector<TargetRecord>& targets) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DataSet>\n";
    for (const TargetRecord& t : targets)
        xml += "  <ImageTarget name=\"" + t.name + "\" size=\"" + metres(t.widthMillimetres) + " " +
               metres(t.heightMillimetres) + "\" file=\"" + t.file + "\"/>\n";
    return xml + "</DataSet>\n";
}

const std::vector<std::string>& packagePaths() {
    static const std::vector<std::string> paths = {"packages/armedia.zip", "packages/argame.zip",
                                                   "packages/mission.zip"};
    return paths;
}

std::string packageBase(const std::string& path) {
    const std::string file = std::filesystem::path(path).filename().string();
    return file.substr(0, file.size() - 4);
}

void writePackage(const std::filesystem::path& file, const std::string& base,
                  const std::vector<TargetRecord>& targets) {
    const std::string xml = dataSetXml(targets);
    const Bytes xmlBytes(xml.begin(), xml.end());
    const Bytes database = writeTargetDatabase(targets);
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
        if (entry) ok = zip_fclose(entry) == 0 && ok;
        // libzip does not always compare the checksum of stored entries; do it here.
        ok = ok && crc32(0, data.data(), uInt(data.size())) == stat.crc;
        if (ok) entries[stat.name] = std::move(data);
    }
    if (!ok) *error = "an entry is unreadable or fails its checksum";
    zip_discard(archive);
    if (!ok) return std::nullopt;
    return entries;
}

}  // namespace democontent
