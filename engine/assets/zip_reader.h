// A zip archive held in memory, read entry by entry through a caller's buffer (libzip).
//
// Every entry is read to its end, where libzip compares its checksum (stored entries too); the
// reader also holds the data to the size the archive gives for it. It never writes anything:
// deciding where entries may go is the caller's business.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace engine {

class ZipReader {
  public:
    struct Entry {
        std::string name;   // as stored, "/" separated; folders end in "/"
        uint64_t size = 0;  // uncompressed size the archive claims
        bool isFolder = false;
        bool isLink = false;  // a symbolic link made on a Unix system
    };
    // Receives each piece of an entry's data; returning false stops the read as a failure.
    using Sink = std::function<bool(const uint8_t* data, size_t size)>;

    // Nothing, with the reason in `why`, when the bytes are not a consistent zip archive.
    // The bytes must outlive the reader.
    static std::unique_ptr<ZipReader> Open(std::span<const uint8_t> bytes, std::string& why);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    size_t count() const { return count_; }
    std::optional<Entry> EntryAt(size_t index, std::string& why) const;
    // Streams the entry's uncompressed data through `buffer` into the sink. False, with the
    // reason in `why`, when the data is damaged, fails its checksum, is longer or shorter than
    // the entry claims, or the sink refused it.
    bool Read(size_t index, std::span<uint8_t> buffer, const Sink& sink, std::string& why) const;

  private:
    explicit ZipReader(void* archive, size_t count) : archive_(archive), count_(count) {}
    void* archive_;  // zip_t
    size_t count_;
};

}  // namespace engine
