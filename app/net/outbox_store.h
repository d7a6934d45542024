// The outbox on disk: every result upload is kept in the app's data folder from before its
// first attempt until the server has acknowledged it, so that a result made where the network is
// weak survives the app being closed, and is sent after a later sign-in of the same pupil.
//
// One entry per upload, in the folder "outbox" of the data folder:
//
//   000000000007-KEY.json     the entry: its idempotency key, its owner, the request that sends
//                             it and the form's fields in order (the token's value left empty:
//                             no token is ever written here)
//   000000000007-KEY-6.wav    a file part of the form (the recording of a spoken answer)
//   damaged/                  entries that could not be read, set aside with a log line
//
// The number gives the order: the oldest entry has the smallest. Every file is written to a
// temporary name, flushed and renamed, parts before their entry, so a crash leaves either a
// whole entry or none (and at most a stray temporary file or part, cleared at the next listing).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/web/www_form.h"

namespace app {

struct OutboxEntry {
    std::string name;      // the file name without ".json"; given by Keep
    std::string key;       // the Idempotency-Key of every attempt
    std::string owner;     // the pupil it belongs to (see ResultOutbox)
    std::string request;   // "NetSendSingle", "NetSendCourse" or "NetSendCount"
    engine::WWWForm form;  // as first sent, with the token's value empty
    // When a resend was first refused by the server (local time, as create_time); empty until.
    std::string refusedSince;
};

class OutboxStore {
  public:
    explicit OutboxStore(std::string folder) : folder_(std::move(folder)) {}
    const std::string& folder() const { return folder_; }

    // Writes the entry with its parts and gives it its name; false (logged) when the folder
    // could not be written, which leaves no entry behind.
    bool Keep(OutboxEntry& entry);
    // Writes the entry again (its refusal time); false (logged) when that failed.
    bool Rewrite(const OutboxEntry& entry);
    // The entries in the folder, oldest first, without their parts. Entries that cannot be read
    // (or are larger than any form the server takes) are set aside, stray temporary files and
    // parts removed. Linear in the files of the folder.
    std::vector<OutboxEntry> List();
    // The entry with its parts read back; an entry that cannot be read any more is set aside.
    std::optional<OutboxEntry> Load(const std::string& name);
    bool Has(const std::string& name) const;
    void Remove(const std::string& name);
    // Entries set aside as damaged.
    size_t SetAside() const;

  private:
    std::string PathOf(const std::string& file) const { return folder_ + "/" + file; }
    // The part files of an entry found in the folder; without them a part is looked for.
    using PartFiles = std::vector<std::string>;
    std::optional<OutboxEntry> Read(const std::string& name, bool withParts, std::string* why,
                                    const PartFiles* present = nullptr);
    std::optional<OutboxEntry> ReadChecked(const std::string& name, bool withParts,
                                           std::string* why, const PartFiles* present);
    void SetAsideEntry(const std::string& name, const std::string& why);
    void SetAsideEntry(const std::string& name, const std::string& why,
                       const std::vector<std::string>& parts);
    // The entry's file and its parts' files.
    std::vector<std::string> FilesOf(const std::string& name) const;
    // The names of the regular files in the folder, in no order.
    std::vector<std::string> RegularFiles() const;
    uint64_t NextNumber();

    std::string folder_;
    uint64_t next_ = 0;  // 0 until the folder has been looked at
    int listing_ = -1;   // the folder, held open while List reads its entries
};

// The SHA-256 of the text, in lowercase hex.
std::string Sha256Hex(const std::string& text);

// A fresh random key (a version-4 UUID) from the system's random source.
std::string NewIdempotencyKey();

// Writes the bytes to a temporary file beside `path`, flushes it to disk and renames it to
// `path`; false (and no file) when any step failed.
bool WriteFileDurably(const std::string& path, const std::string& bytes);

}  // namespace app
