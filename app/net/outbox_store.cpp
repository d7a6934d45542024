/*
 * Keeps form uploads as JSON files, with their binary fields in part files beside them. On the way
 * out, EntryText turns an entry into its text and its list of parts, and WriteFileDurably puts
 * them on disk. On the way back, Read and ReadChecked rebuild the form and test names and parts
 * against the naming rules used for writing. List sorts the folder's files by name and hands
 * entries that fail to read to SetAsideEntry. next_ and listing_ carry state between methods
 * without a lock, so calls on one store must not overlap.
 */
#include "app/net/outbox_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <nettle/sha2.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <unordered_map>

#include "engine/core/log.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr const char* kEntryEnd = ".json";
constexpr const char* kTemporaryEnd = ".tmp";
constexpr const char* kSetAsideFolder = "damaged";
// The fixed width makes the order of names as text the same as the order of their numbers, which
// the sort in List relies on.
constexpr size_t kNumberDigits = 12;
// ReadChecked refuses an entry with another request, and NetSendPending::Run picks the address by
// these same names, so a new request has to be added in both places.
const std::set<std::string> kRequests = {"NetSendSingle", "NetSendCourse", "NetSendCount"};
// No form the school server takes comes near these (its longest field is 64 KB, a minute of
// recording under 1 MB): a larger entry or part is not the app's and is not read.
constexpr uintmax_t kMaxEntryBytes = 1024 * 1024;
constexpr uintmax_t kMaxPartBytes = 16 * 1024 * 1024;

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// "000000000007-" followed by the key's characters (hex digits and "-").
bool IsEntryName(const std::string& name) {
    if (name.size() <= kNumberDigits + 1 || name[kNumberDigits] != '-') return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool digit = c >= '0' && c <= '9';
        // Indices 0 to 11 take digits only, later ones lowercase hex or a dash. List treats an
        // entry file that fails this as a stranger.
        if (i < kNumberDigits ? !digit : !(digit || (c >= 'a' && c <= 'f') || c == '-'))
            return false;
    }
    return true;
}

// A character other than a digit among the first 12 gives 0, so "owner" does not raise the count
// in NextNumber, while "000000000007-ab.json" gives 7. Twelve digits cannot overflow 64 bits.
uint64_t NumberOf(const std::string& file) {
    uint64_t n = 0;
    for (size_t i = 0; i < kNumberDigits && i < file.size(); ++i) {
        if (file[i] < '0' || file[i] > '9') return 0;
        n = n * 10 + static_cast<uint64_t>(file[i] - '0');
    }
    return n;
}

// The entry a part file belongs to by its name ("E-6.wav" of the entry E); empty when the name is
// not one of a part.
std::string EntryOfPart(const std::string& file) {
    // The stem ends at the first dot and the index starts after the last dash, since the key has
    // dashes of its own: "000000000007-ab-6.wav" has the stem "000000000007-ab-6" and gives
    // "000000000007-ab".
    const std::string stem = file.substr(0, file.find('.'));
    const size_t dash = stem.rfind('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 == stem.size()) return {};
    for (size_t i = dash + 1; i < stem.size(); ++i)
        if (stem[i] < '0' || stem[i] > '9') return {};
    return stem.substr(0, dash);
}

// The bytes of the file `path` (relative to the folder open as `folder`, or to the working folder
// for AT_FDCWD) when it is there and no larger than `most`; `why` tells what failed.
std::optional<std::string> ReadAtMost(int folder, const std::string& path, uintmax_t most,
                                      std::string* why) {
    const int fd = ::openat(folder, path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        if (fd >= 0) ::close(fd);
        *why = "unreadable";
        return std::nullopt;
    }
    if (static_cast<uintmax_t>(info.st_size) > most) {
        ::close(fd);
        *why = "larger than " + std::to_string(most) + " bytes";
        return std::nullopt;
    }
    std::string bytes(static_cast<size_t>(info.st_size), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file ended before its stated size; the comparison after the loop then
        // reports it instead of returning truncated text.
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    if (done < bytes.size()) {
        *why = "unreadable";
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> ReadAtMost(const std::string& path, uintmax_t most, std::string* why) {
    return ReadAtMost(AT_FDCWD, path, most, why);
}

// Pads to 12 digits: 7 has one digit, so eleven zeros go before it. The min keeps the unsigned
// subtraction from wrapping round for a number of more than 12 digits, which then gets no zeros.
std::string Numbered(uint64_t n, const std::string& key) {
    std::string digits = std::to_string(n);
    return std::string(kNumberDigits - std::min(kNumberDigits, digits.size()), '0') + digits + "-" +
           key;
}

// A part keeps the extension of its file name when that is a short plain one (".wav").
std::string PartName(const std::string& entry, size_t index, const std::string& fileName) {
    // The name depends on nothing but the entry, the field's position and the file name, so
    // ReadChecked can work it out again. The size counts the dot: ".wav" has 4 and stays, ".WAV"
    // is not lowercase and becomes ".part".
    std::string ext = fs::path(fileName).extension().string();
    const bool plain =
        ext.size() >= 2 && ext.size() <= 6 && std::all_of(ext.begin() + 1, ext.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        });
    return entry + "-" + std::to_string(index) + (plain ? ext : ".part");
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The rename itself reaches the disk only with its folder.
void FlushFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// JSON text holds UTF-8 only; any other value (a reply relayed as it came) is kept as hex, so
// that the very bytes are sent again.
bool IsUtf8(const std::string& text) {
    // The test is dump itself, which by default throws type_error on invalid UTF-8; a value that
    // passes here therefore will not make the later dump in EntryText throw.
    try {
        (void)nlohmann::json(text).dump();
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

std::string ToHex(const std::string& bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : bytes) {
        hex += kHex[b >> 4];
        hex += kHex[b & 0x0f];
    }
    return hex;
}

std::optional<std::string> FromHex(const std::string& hex) {
    auto digit = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    if (hex.size() % 2) return std::nullopt;
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]), low = digit(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

// Goes through the form in order, because a field's position is part of its part file's name;
// entry.name must already be set. A caller that passes null for `parts` gets the JSON alone.
nlohmann::json FieldsJson(const OutboxEntry& entry,
                          std::vector<std::pair<std::string, std::string>>* parts) {
    nlohmann::json fields = nlohmann::json::array();
    const auto& all = entry.form.fields();
    for (size_t i = 0; i < all.size(); ++i) {
        const auto& f = all[i];
        if (!f.binary) {
            // The field stays in its place with an empty value, so that WithToken can fill in the
            // current token at the next sending.
            const std::string value = f.name == "token" ? "" : f.value;
            if (IsUtf8(value))
                fields.push_back({{"name", f.name}, {"value", value}});
            else
                fields.push_back({{"name", f.name}, {"hex", ToHex(value)}});
            continue;
        }
        const std::string part = PartName(entry.name, i, f.fileName);
        fields.push_back(
            {{"name", f.name}, {"part", part}, {"fileName", f.fileName}, {"mimeType", f.mimeType}});
        if (parts) parts->emplace_back(part, f.value);
    }
    return fields;
}

std::string EntryText(const OutboxEntry& entry,
                      std::vector<std::pair<std::string, std::string>>* parts) {
    nlohmann::ordered_json j;
    j["key"] = entry.key;
    j["owner"] = entry.owner;
    j["request"] = entry.request;
    j["fields"] = FieldsJson(entry, parts);
    j["refused_since"] = entry.refusedSince;
    return j.dump(1);
}

}  // namespace

bool WriteFileDurably(const std::string& path, const std::string& bytes) {
    const std::string temporary = path + kTemporaryEnd;
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // The bytes must be on disk before the rename; otherwise a crash could leave the final name on
    // a file whose content never arrived.
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // close stands on the left of && so that it runs even after a failed write, and the descriptor
    // is not leaked.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    FlushFolder(fs::path(path).parent_path().string());
    return true;
}

std::string Sha256Hex(const std::string& text) {
    sha256_ctx ctx;
    sha256_init(&ctx);
    sha256_update(&ctx, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&ctx, sizeof digest, digest);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t b : digest) {
        hex += kHex[b >> 4];
        hex += kHex[b & 0x0f];
    }
    return hex;
}

std::string NewIdempotencyKey() {
    std::random_device source;
    std::array<uint8_t, 16> bytes{};
    for (size_t i = 0; i < bytes.size(); i += 4) {
        const uint32_t word = source();
        for (size_t b = 0; b < 4; ++b) bytes[i + b] = static_cast<uint8_t>(word >> (8 * b));
    }
    // For example, 0xab becomes 0x4b here, and 0xff becomes 0xbf on the next line.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3f) | 0x80);  // the RFC 4122 variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::string key;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) key += '-';
        key += kHex[bytes[i] >> 4];
        key += kHex[bytes[i] & 0x0f];
    }
    return key;
}

// The first call looks through the folder and starts one above the highest number found; later
// calls just count on. With 7 as the highest it returns 8 and leaves 9 in next_; an empty or
// missing folder gives 1. Part files count too.
uint64_t OutboxStore::NextNumber() {
    if (next_ == 0) {
        next_ = 1;
        std::error_code ec;
        for (const auto& file : fs::directory_iterator(folder_, ec))
            next_ = std::max(next_, NumberOf(file.path().filename().string()) + 1);
    }
    return next_++;
}

bool OutboxStore::Keep(OutboxEntry& entry) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    // The name has to be settled first, because EntryText builds the part names from it. It stays
    // set in the caller's entry even when Keep returns false.
    entry.name = Numbered(NextNumber(), entry.key);
    std::vector<std::pair<std::string, std::string>> parts;
    const std::string text = EntryText(entry, &parts);
    bool ok = true;
    // After one failure the && skips the remaining writes, the entry's own file included. That
    // file comes last, as it is what makes the parts count as an entry.
    for (const auto& [part, bytes] : parts) ok = ok && WriteFileDurably(PathOf(part), bytes);
    ok = ok && WriteFileDurably(PathOf(entry.name + kEntryEnd), text);
    if (!ok) {
        engine::Debug::LogError("outbox: the result could not be kept in " + folder_ +
                                "; it is sent while the app runs only");
        for (const auto& [part, bytes] : parts) fs::remove(PathOf(part), ec);
    }
    return ok;
}

bool OutboxStore::Rewrite(const OutboxEntry& entry) {
    // Null for the parts leaves their files untouched. PartName gives the same names again, so
    // even an entry from List, whose binary fields are empty, can be rewritten without losing a
    // recording.
    const bool ok = WriteFileDurably(PathOf(entry.name + kEntryEnd), EntryText(entry, nullptr));
    if (!ok) engine::Debug::LogError("outbox: entry " + entry.name + " could not be written again");
    return ok;
}

std::optional<OutboxEntry> OutboxStore::Read(const std::string& name, bool withParts,
                                             std::string* why, const PartFiles* present) {
    // A value of the wrong type anywhere (a "fileName" that is a number) makes it damaged too.
    try {
        return ReadChecked(name, withParts, why, present);
    } catch (const nlohmann::json::exception& error) {
        *why = error.what();
        return std::nullopt;
    }
}

// Rebuilds the form and returns nullopt, with the reason in `why`, at the first thing that does
// not fit. Without withParts a part need only exist and its field is left empty, which is enough
// to list an entry but not to send it.
std::optional<OutboxEntry> OutboxStore::ReadChecked(const std::string& name, bool withParts,
                                                    std::string* why, const PartFiles* present) {
    std::error_code ec;
    // A listing reads its entries relative to the folder it holds open: no path walk per file.
    auto text = listing_ >= 0 ? ReadAtMost(listing_, name + kEntryEnd, kMaxEntryBytes, why)
                              : ReadAtMost(PathOf(name + kEntryEnd), kMaxEntryBytes, why);
    if (!text) return std::nullopt;
    // With exceptions switched off, broken JSON gives a discarded value, which is not an object
    // and so ends as "not an entry".
    const auto j = nlohmann::json::parse(text->data(), text->data() + text->size(), nullptr, false);
    auto isText = [&j](const char* field) { return j.contains(field) && j[field].is_string(); };
    if (!j.is_object() || !isText("key") || !isText("owner") || !isText("request") ||
        !j.contains("fields") || !j["fields"].is_array()) {
        *why = "not an entry";
        return std::nullopt;
    }
    OutboxEntry entry;
    entry.name = name;
    entry.key = j["key"];
    entry.owner = j["owner"];
    entry.request = j["request"];
    entry.refusedSince = j.value("refused_since", "");
    // The name must end in the key the text holds: "000000000007-ab" goes with the key "ab". An
    // entry copied under another key's name is therefore refused.
    if (!kRequests.count(entry.request) || entry.key.empty() || !EndsWith(name, "-" + entry.key)) {
        *why = "unknown request or key";
        return std::nullopt;
    }
    const auto& fields = j["fields"];
    for (size_t i = 0; i < fields.size(); ++i) {
        const auto& f = fields[i];
        if (!f.is_object() || !f.contains("name") || !f["name"].is_string()) {
            *why = "field " + std::to_string(i) + " has no name";
            return std::nullopt;
        }
        if (f.contains("value") && f["value"].is_string()) {
            entry.form.AddField(f["name"], f["value"]);
            continue;
        }
        if (f.contains("hex") && f["hex"].is_string()) {
            auto value = FromHex(f["hex"]);
            if (!value) {
                *why = "field " + std::to_string(i) + " is not hex";
                return std::nullopt;
            }
            entry.form.AddField(f["name"], *value);
            continue;
        }
        // A part is only ever the file this entry wrote beside itself.
        const std::string fileName = f.value("fileName", "");
        // The expected name is worked out again, so the text cannot point to another file: field 6
        // with "a.wav" in "000000000007-ab" must say "000000000007-ab-6.wav".
        if (!f.contains("part") || f["part"] != PartName(name, i, fileName)) {
            *why = "field " + std::to_string(i) + " is neither a value nor its part";
            return std::nullopt;
        }
        const std::string part = f["part"];
        std::string partWhy = "missing";
        std::optional<std::string> bytes;
        // The part is read, looked up among the names List has collected, or asked for in the file
        // system. The last two put an empty string in `bytes` as the sign that it exists.
        if (withParts)
            bytes = ReadAtMost(PathOf(part), kMaxPartBytes, &partWhy);
        else if (present ? std::find(present->begin(), present->end(), part) != present->end()
                         : fs::is_regular_file(PathOf(part), ec))
            bytes.emplace();
        if (!bytes) {
            *why = "its part " + part + " is " + partWhy;
            return std::nullopt;
        }
        entry.form.AddBinaryData(f["name"], std::vector<uint8_t>(bytes->begin(), bytes->end()),
                                 fileName, f.value("mimeType", "application/octet-stream"));
    }
    return entry;
}

std::vector<std::string> OutboxStore::RegularFiles() const {
    std::vector<std::string> files;
    DIR* folder = ::opendir(folder_.c_str());
    if (!folder) return files;
    while (const dirent* file = ::readdir(folder)) {
        const std::string name = file->d_name;
        std::error_code ec;
        // Some file systems answer DT_UNKNOWN, and those names need a query of their own. Folders
        // are left out, so what lies in "damaged" is not listed again.
        if (file->d_type == DT_REG ||
            (file->d_type == DT_UNKNOWN && fs::is_regular_file(PathOf(name), ec)))
            files.push_back(name);
    }
    ::closedir(folder);
    return files;
}

std::vector<OutboxEntry> OutboxStore::List() {
    // One look at the folder: entries by name, and every part under the entry its name gives.
    std::vector<std::string> names;
    std::set<std::string> strangers;
    std::unordered_map<std::string, PartFiles> parts;
    std::error_code ec;
    for (const std::string& fileName : RegularFiles()) {
        // This has to come before the test for parts: "000000000007-ab-6.wav.tmp" would otherwise
        // pass as a part of "000000000007-ab".
        if (EndsWith(fileName, kTemporaryEnd)) {
            // Never renamed: the write it belongs to did not finish.
            engine::Debug::Log("outbox: unfinished file removed: " + fileName);
            fs::remove(PathOf(fileName), ec);
        } else if (EndsWith(fileName, kEntryEnd)) {
            std::string name = fileName.substr(0, fileName.size() - strlen(kEntryEnd));
            if (IsEntryName(name))
                names.push_back(std::move(name));
            else
                strangers.insert(std::move(name));
        } else if (std::string entry = EntryOfPart(fileName); !entry.empty()) {
            parts[entry].push_back(fileName);
        }
    }
    std::sort(names.begin(), names.end());
    std::vector<OutboxEntry> entries;
    entries.reserve(names.size());
    const PartFiles none;
    // If the folder cannot be opened, listing_ is -1 and ReadChecked falls back to full paths.
    listing_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const auto& name : names) {
        auto own = parts.find(name);
        const PartFiles& files = own == parts.end() ? none : own->second;
        std::string why;
        if (auto entry = Read(name, false, &why, &files))
            entries.push_back(std::move(*entry));
        else
            SetAsideEntry(name, why, files);
    }
    if (listing_ >= 0) ::close(listing_);
    // Reset, because a later Load goes through ReadChecked too and would otherwise use a closed
    // descriptor.
    listing_ = -1;
    // An entry file under a name this store never gives (a number of another length).
    for (const auto& name : strangers) SetAsideEntry(name, "not an entry's name", parts[name]);
    // Parts whose entry was never written (a crash in between).
    for (const auto& [entry, files] : parts) {
        // `names` still includes the entries just set aside, so their parts are not taken for
        // strays. A file such as "notes-1.txt" belongs to "notes", which is no entry's name, and
        // is kept.
        if (std::binary_search(names.begin(), names.end(), entry) || strangers.count(entry) ||
            !IsEntryName(entry))
            continue;
        for (const auto& file : files) {
            engine::Debug::Log("outbox: part without its entry removed: " + file);
            fs::remove(PathOf(file), ec);
        }
    }
    return entries;
}

std::optional<OutboxEntry> OutboxStore::Load(const std::string& name) {
    std::string why;
    auto entry = Read(name, true, &why);
    // An entry that is simply gone just gives nullopt; only one whose file is still there is moved
    // away.
    if (!entry && Has(name)) SetAsideEntry(name, why);
    return entry;
}

bool OutboxStore::Has(const std::string& name) const {
    std::error_code ec;
    return fs::exists(PathOf(name + kEntryEnd), ec);
}

// The entry's own file comes first in the result; SetAsideEntry and Remove depend on that.
std::vector<std::string> OutboxStore::FilesOf(const std::string& name) const {
    // The entry names its parts; only one that cannot be read has the folder searched for them.
    std::vector<std::string> files = {name + kEntryEnd};
    std::string why;
    const std::optional<std::string> text =
        ReadAtMost(PathOf(name + kEntryEnd), kMaxEntryBytes, &why);
    const auto j = nlohmann::json::parse(text.value_or(""), nullptr, false);
    if (j.is_object() && j.contains("fields") && j["fields"].is_array()) {
        for (const auto& f : j["fields"]) {
            if (!f.is_object() || !f.contains("part") || !f["part"].is_string()) continue;
            const std::string part = f["part"];
            // Text that ReadChecked refused can come here too, so its part names are tested again.
            // EntryOfPart looks only as far as the first dot: "000000000007-ab-6.a/b" would pass
            // it, and the test for a slash stops it.
            if (EntryOfPart(part) == name && part.find('/') == std::string::npos)
                files.push_back(part);
        }
        return files;
    }
    std::error_code ec;
    for (const auto& file : fs::directory_iterator(folder_, ec)) {
        const std::string fileName = file.path().filename().string();
        if (EntryOfPart(fileName) == name) files.push_back(fileName);
    }
    return files;
}

void OutboxStore::Remove(const std::string& name) {
    std::error_code ec;
    // The entry's file goes before its parts. If the app stops in between, List finds parts
    // without an entry and clears them; the other way round it would find an entry lacking a part
    // and set it aside.
    for (const auto& file : FilesOf(name)) fs::remove(PathOf(file), ec);
    FlushFolder(folder_);
}

void OutboxStore::SetAsideEntry(const std::string& name, const std::string& why) {
    std::vector<std::string> parts = FilesOf(name);
    parts.erase(parts.begin());
    SetAsideEntry(name, why, parts);
}

void OutboxStore::SetAsideEntry(const std::string& name, const std::string& why,
                                const std::vector<std::string>& parts) {
    std::error_code ec;
    const std::string aside = PathOf(kSetAsideFolder);
    fs::create_directories(aside, ec);
    // A rename keeps the bytes as they were found, and the file leaves the folder List reads, so
    // the same entry is not reported at every listing.
    fs::rename(PathOf(name + kEntryEnd), aside + "/" + name + kEntryEnd, ec);
    for (const auto& file : parts) fs::rename(PathOf(file), aside + "/" + file, ec);
    FlushFolder(folder_);
    engine::Debug::LogWarning("outbox: entry " + name + " set aside as damaged (" + why +
                              "); it is kept in " + aside);
}

size_t OutboxStore::SetAside() const {
    std::error_code ec;
    size_t n = 0;
    // Only entry files are counted, so an entry with three parts counts once; a missing folder
    // gives 0.
    for (const auto& file : fs::directory_iterator(PathOf(kSetAsideFolder), ec))
        if (EndsWith(file.path().filename().string(), kEntryEnd)) ++n;
    return n;
}

}  // namespace app
