/*
 * Opens a zip archive over the caller's bytes with libzip, describes entries by index and streams
 * their contents in pieces. Open hands the libzip handle to the reader, whose destructor lets it
 * go; EntryAt and Read work on that one handle in between. Failures come back as text in why,
 * copied out of libzip's own error storage.
 */
#include "engine/assets/zip_reader.h"

#include <sys/stat.h>
#include <zip.h>

namespace engine {

namespace {

zip_t* Archive(void* archive) {
    return static_cast<zip_t*>(archive);
}

std::string ErrorText(zip_error_t* error) {
    // The text must be copied before zip_error_fini, which may free the string it comes from.
    std::string text = zip_error_strerror(error);
    zip_error_fini(error);
    return text;
}

}  // namespace

std::unique_ptr<ZipReader> ZipReader::Open(std::span<const uint8_t> bytes, std::string& why) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer, which stays the caller's.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) {
        why = ErrorText(&error);
        return nullptr;
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        // A failed open leaves the source with the caller; after a successful one the archive owns
        // it.
        zip_source_free(source);
        why = ErrorText(&error);
        return nullptr;
    }
    zip_error_fini(&error);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    return std::unique_ptr<ZipReader>(
        new ZipReader(archive, count > 0 ? static_cast<size_t>(count) : 0));
}

ZipReader::~ZipReader() {
    zip_discard(Archive(archive_));
}

std::optional<ZipReader::Entry> ZipReader::EntryAt(size_t index, std::string& why) const {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(Archive(archive_), index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) ||
        !(stat.valid & ZIP_STAT_SIZE)) {
        why = zip_strerror(Archive(archive_));
        return std::nullopt;
    }
    Entry entry;
    entry.name = stat.name;
    entry.size = stat.size;
    entry.isFolder = !entry.name.empty() && entry.name.back() == '/';
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // Unix systems keep the file mode in the upper 16 bits: 0xA1FF0000 shifts to 0xA1FF, and its
    // type bits 0xA000 mean a symbolic link. Entries from other systems keep isLink false.
    if (zip_file_get_external_attributes(Archive(archive_), index, 0, &system, &attributes) == 0 &&
        system == ZIP_OPSYS_UNIX)
        entry.isLink = ((attributes >> 16) & S_IFMT) == S_IFLNK;
    return entry;
}

bool ZipReader::Read(size_t index, std::span<uint8_t> buffer, const Sink& sink,
                     std::string& why) const {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(Archive(archive_), index, 0, &stat) != 0) {
        why = zip_strerror(Archive(archive_));
        return false;
    }
    zip_file_t* file = zip_fopen_index(Archive(archive_), index, 0);
    if (!file) {
        why = zip_strerror(Archive(archive_));
        return false;
    }
    uint64_t total = 0;
    bool ok = true;
    for (;;) {
        const zip_int64_t got = zip_fread(file, buffer.data(), buffer.size());
        if (got < 0) {
            why = zip_file_strerror(file);
            ok = false;
            break;
        }
        if (got == 0) break;
        total += static_cast<uint64_t>(got);
        // Checked before the sink sees the piece, so the sink never gets more than the stated
        // size: with 100 bytes stated and 64 already passed on, a piece of 64 makes 128 and stops
        // here.
        if (total > stat.size) {
            why = "entry holds more data than the archive says";
            ok = false;
            break;
        }
        if (!sink(buffer.data(), static_cast<size_t>(got))) {
            why = "could not store the entry's data";
            ok = false;
            break;
        }
    }
    zip_fclose(file);
    if (ok && total != stat.size) {
        why = "entry is shorter than the archive says";
        ok = false;
    }
    return ok;
}

}  // namespace engine
