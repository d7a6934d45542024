// Small image-target data sets and zip archives for tests, made with the real formats: flat-colour
// PNG reference pictures, the XML description, the target database and libzip archives (hostile
// ones included).
#pragma once
#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ar/data_set_file.h"
#include "engine/assets/image_codecs.h"

namespace testsupport {

using Bytes = std::vector<uint8_t>;

// `size` is the target's size as the data set states it, not the pixel size of its picture.
struct TestTarget {
    std::string name;
    engine::Vec2 size{200, 150};
};

// A picture of one colour with a darker left half, so orientation shows in a render.
inline Bytes TwoTonePng(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    // Widening before the multiplication keeps the product out of int arithmetic, where large
    // pictures would overflow.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            // An odd width gives the extra column to the light side: at width 5, columns 0 and 1
            // are dark and 2 to 4 light.
            const bool dark = x < width / 2;
            p[0] = dark ? r / 2 : r, p[1] = dark ? g / 2 : g, p[2] = dark ? b / 2 : b, p[3] = 255;
        }
    std::string why;
    return engine::EncodePNG(width, height, rgba, why);
}

// The picture is 32 by 24 pixels whatever the target's size, which has the same 4:3 shape as the
// default 200 by 150. Fractions of the size are dropped here, while the XML description keeps
// them. Colours repeat after four, so targets 0 and 4 look alike.
inline engine::ar::TargetPicture PictureOf(const TestTarget& t, size_t index) {
    static const uint8_t colours[][3] = {
        {220, 40, 40}, {40, 160, 60}, {40, 80, 220}, {230, 180, 30}};
    const auto* c = colours[index % 4];
    return {t.name,
            t.name + ".png",
            32,
            24,
            uint32_t(t.size.x),
            uint32_t(t.size.y),
            TwoTonePng(32, 24, c[0], c[1], c[2])};
}

// "<base>.xml" and "<base>.dat" as a package holds them, by file name.
inline std::vector<std::pair<std::string, Bytes>> DataSetFiles(
    const std::string& base, const std::vector<TestTarget>& targets) {
    engine::ar::DataSetDescription description{base + ".dat", {}};
    std::vector<engine::ar::TargetPicture> pictures;
    // Both files are filled in one loop, so they list the same targets in the same order under the
    // same names.
    for (size_t i = 0; i < targets.size(); ++i) {
        description.targets.push_back({targets[i].name, targets[i].size});
        pictures.push_back(PictureOf(targets[i], i));
    }
    const std::string xml = engine::ar::WriteDataSetXml(description);
    return {{base + ".xml", Bytes(xml.begin(), xml.end())},
            {base + ".dat", engine::ar::WriteTargetDatabase(pictures)}};
}

// Missing parent folders are created, and a file already there is replaced.
inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

inline void WriteDataSet(const std::filesystem::path& folder, const std::string& base,
                         const std::vector<TestTarget>& targets) {
    for (const auto& [name, bytes] : DataSetFiles(base, targets)) WriteFile(folder / name, bytes);
}

// For a Link, `data` holds the path it points to. A Folder uses neither `data` nor `stored`.
struct ZipItem {
    std::string name;
    Bytes data;
    enum Kind { File, Folder, Link } kind = File;
    bool stored = false;  // not deflated
};

// A zip archive in memory, entries in the given order.
inline Bytes ZipOf(const std::vector<ZipItem>& items) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &error);
    // zip_close gives up the archive's reference to the source. This extra one keeps the finished
    // bytes readable afterwards and is released by zip_source_free at the end.
    zip_source_keep(memory);
    zip_t* archive = zip_open_from_source(memory, ZIP_TRUNCATE, &error);
    if (!archive) throw std::runtime_error("cannot make a zip in memory");
    for (const ZipItem& item : items) {
        zip_int64_t index = -1;
        if (item.kind == ZipItem::Folder) {
            index = zip_dir_add(archive, item.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // libzip does not copy the buffer and reads it only in zip_close, so `items` must stay
            // unchanged until then.
            zip_source_t* data = zip_source_buffer(archive, item.data.data(), item.data.size(), 0);
            index = zip_file_add(archive, item.name.c_str(), data, ZIP_FL_ENC_UTF_8);
            if (index >= 0 && item.stored)
                zip_set_file_compression(archive, index, ZIP_CM_STORE, 0);
        }
        if (index < 0)
            throw std::runtime_error("cannot add " + item.name + ": " + zip_strerror(archive));
        // The Unix mode belongs in the upper 16 bits of the attributes: S_IFLNK | 0777 is 0xA1FF,
        // stored as 0xA1FF0000. Without it the entry would be an ordinary file containing a path.
        if (item.kind == ZipItem::Link)
            zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX,
                                             uint32_t(S_IFLNK | 0777) << 16);
    }
    // The archive is written to the memory source only here, so reading it back has to come after.
    if (zip_close(archive) != 0) throw std::runtime_error("cannot finish a zip in memory");
    zip_source_open(memory);
    // The position at the end is the archive's size; the second seek returns to the start for the
    // read.
    zip_source_seek(memory, 0, SEEK_END);
    Bytes bytes(static_cast<size_t>(zip_source_tell(memory)));
    zip_source_seek(memory, 0, SEEK_SET);
    zip_source_read(memory, bytes.data(), bytes.size());
    zip_source_close(memory);
    zip_source_free(memory);
    return bytes;
}

// A deflated zip of one entry of `zeros` zero bytes, written in pieces so that the zeros are
// never held in memory: a package bomb (deflate packs zeros about a thousandfold).
inline Bytes ZipOfZeros(const std::string& name, uint64_t zeros) {
    const Bytes piece(1 << 20, 0);
    Bytes data;
    z_stream z{};
    deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);  // raw deflate, as zip holds it
    uLong crc = crc32(0, nullptr, 0);
    Bytes out(1 << 16);
    for (uint64_t left = zeros;;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(left, piece.size()));
        crc = crc32(crc, piece.data(), static_cast<uInt>(n));
        left -= n;
        z.next_in = const_cast<Bytef*>(piece.data());
        z.avail_in = static_cast<uInt>(n);
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        int rc = Z_OK;
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            rc = deflate(&z, flush);
            data.insert(data.end(), out.data(), out.data() + (out.size() - z.avail_out));
        } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
        if (left == 0) break;
    }
    deflateEnd(&z);
    Bytes zip;
    auto u16 = [&](uint32_t v) { zip.insert(zip.end(), {uint8_t(v), uint8_t(v >> 8)}); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    auto header = [&](bool central) {
        u32(central ? 0x02014b50 : 0x04034b50);
        if (central) u16(20);  // made by
        u16(20);               // needed to extract
        u16(0);                // flags
        u16(8);                // deflated
        u16(0), u16(0x21);     // 1980-01-01 00:00
        u32(static_cast<uint32_t>(crc)), u32(static_cast<uint32_t>(data.size()));
        u32(static_cast<uint32_t>(zeros));
        u16(static_cast<uint32_t>(name.size())), u16(0);
        if (central) u16(0), u16(0), u16(0), u32(0), u32(0);  // comment, disk, attributes, at 0
        zip.insert(zip.end(), name.begin(), name.end());
    };
    header(false);
    zip.insert(zip.end(), data.begin(), data.end());
    const size_t directory = zip.size();
    header(true);
    const size_t directorySize = zip.size() - directory;
    u32(0x06054b50), u16(0), u16(0), u16(1), u16(1);
    u32(static_cast<uint32_t>(directorySize)), u32(static_cast<uint32_t>(directory)), u16(0);
    return zip;
}

inline Bytes PackageOf(const std::string& base, const std::vector<TestTarget>& targets) {
    std::vector<ZipItem> items;
    for (auto& [name, bytes] : DataSetFiles(base, targets)) items.push_back({name, bytes});
    return ZipOf(items);
}

// Rewrites the uncompressed size that the local header and the central directory give for
// every entry, as an archive that lies about what it holds would.
inline Bytes WithClaimedSize(Bytes zip, uint32_t size) {
    auto put = [&](size_t at) {
        // Zip numbers are little-endian: 0x01020304 is written as 04 03 02 01.
        for (int i = 0; i < 4; ++i) zip[at + i] = static_cast<uint8_t>(size >> (8 * i));
    };
    // Looks for the signatures at each byte offset. The bound keeps the writes inside the archive,
    // as the furthest one touches i + 27.
    for (size_t i = 0; i + 30 < zip.size(); ++i) {
        const uint32_t sig =
            zip[i] | zip[i + 1] << 8 | zip[i + 2] << 16 | uint32_t(zip[i + 3]) << 24;
        // The uncompressed size lies 22 bytes into a local header and 24 bytes into a central
        // directory entry. Both are changed so that the two places agree.
        if (sig == 0x04034b50) put(i + 22);
        if (sig == 0x02014b50) put(i + 24);
    }
    return zip;
}

}  // namespace testsupport
