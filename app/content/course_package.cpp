#include "app/content/course_package.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/content/content_fetch.h"
#include "app/core/content_path.h"
#include "app/core/sys_value.h"
#include "app/core/widgets.h"
#include "engine/assets/zip_reader.h"
#include "engine/core/log.h"
#include "engine/web/web_request.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPackageSuffix = ".zip";

std::string Bytes(uint64_t n) {
    return std::to_string(n) + " bytes";
}

// Entries become files at the top of the content folder; nothing of the archive decides where
// else they go.
std::string RefusalOf(const engine::ZipReader::Entry& entry) {
    if (entry.isLink) return "entry " + entry.name + " is a link";
    if (!IsSafeContentName(entry.name) || entry.name.find('/') != std::string::npos)
        return "entry " + entry.name + " is not a file name of the content folder";
    return {};
}

// Sizes the entries claim, checked before anything is written. The reader holds every entry's
// data to its claim, so a package that passes here cannot write more.
std::string CheckClaims(const engine::ZipReader& zip, const UnpackLimits& limits,
                        uint64_t allowance) {
    std::string why;
    uint64_t total = 0;
    size_t files = 0;
    for (size_t i = 0; i < zip.count(); ++i) {
        const auto entry = zip.EntryAt(i, why);
        if (!entry) return why;
        if (entry->isFolder) continue;
        if (++files > limits.maxFiles)
            return "the package holds more than " + std::to_string(limits.maxFiles) + " files";
        if (entry->size > limits.maxEntryBytes)
            return "entry " + entry->name + " would unpack to " + Bytes(entry->size) +
                   ", more than the " + Bytes(limits.maxEntryBytes) + " an entry may hold";
        total += entry->size;  // each below 2^63 here: no overflow
        if (total > allowance)
            return "the package would unpack to more than the " + Bytes(allowance) +
                   " allowed for it";
    }
    return {};
}

// One unpacking: what it has written so far, so that a refusal can take it back.
class Unpacking {
  public:
    Unpacking(const engine::ZipReader& zip, std::string folder, uint64_t allowance)
        : zip_(zip), folder_(std::move(folder)), left_(allowance) {}

    // The entry at index into the folder, or the reason it was not.
    std::string Write(size_t index, const std::string& name);
    void TakeBack() {
        std::error_code ec;
        for (const std::string& path : written_) fs::remove(path, ec);
    }
    uint64_t bytesWritten() const { return bytes_; }

  private:
    // Copies one entry's data through the buffer into out (path's temporary file), and closes it.
    std::string CopyEntry(size_t index, const std::string& path, std::FILE* out);

    const engine::ZipReader& zip_;
    const std::string folder_;
    uint64_t left_;  // of the package's allowance
    uint64_t bytes_ = 0;
    std::vector<uint8_t> buffer_ = std::vector<uint8_t>(kUnpackBufferSize);
    std::vector<std::string> written_;
};

std::string Unpacking::CopyEntry(size_t index, const std::string& path, std::FILE* out) {
    // The copy goes 4096 bytes at a time; the file takes them in larger writes.
    std::setvbuf(out, nullptr, _IOFBF, 64 * 1024);
    // The claims were checked, and the reader holds the data to them; the allowance is kept
    // here too, so that nothing past it is ever written whatever the archive does.
    std::string overLimit;
    std::string why;
    const bool read = zip_.Read(
        index, buffer_,
        [&](const uint8_t* data, size_t size) {
            if (size > left_) {
                overLimit = path + " passes what the package may write";
                return false;
            }
            left_ -= size;
            bytes_ += size;
            return std::fwrite(data, 1, size, out) == size;
        },
        why);
    const bool closed = std::fclose(out) == 0;
    if (!overLimit.empty()) return overLimit;
    if (!read) return why;
    return closed ? std::string() : "cannot write " + path;
}

std::string Unpacking::Write(size_t index, const std::string& name) {
    const std::string path = folder_ + name;
    const std::string temporary = path + ".part";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) return "cannot create " + path;
    std::string why = CopyEntry(index, path, out);
    std::error_code ec;
    if (why.empty()) {
        // Renaming over an existing file makes ext4 flush the new one at once (its guard for
        // replace-by-rename), which costs more than the whole unpacking: the old file goes
        // first. The package is unpacked again at every opening, so the short gap is harmless.
        fs::remove(path, ec);
        fs::rename(temporary, path, ec);
        if (!ec) {
            written_.push_back(path);
            return {};
        }
        why = "cannot write " + path;
    }
    fs::remove(temporary, ec);
    return why;
}

// Writes every entry it may; the first that it may not ends it with the reason.
std::string UnpackEntries(const engine::ZipReader& zip, const std::string& outFolder,
                          Unpacking& unpacking, UnpackResult& result) {
    std::string why;
    for (size_t i = 0; i < zip.count(); ++i) {
        const auto entry = zip.EntryAt(i, why);
        if (!entry) return why;
        if (entry->isFolder) continue;
        if (IsAppOwnFile(entry->name)) {
            engine::Debug::LogWarning("package entry " + entry->name +
                                      " refused: it would replace the app's own file");
            ++result.skipped;
            continue;
        }
        if (why = RefusalOf(*entry); !why.empty()) return why;
        std::error_code ec;
        if (!fs::is_directory(outFolder, ec)) fs::create_directories(outFolder, ec);
        if (why = unpacking.Write(i, entry->name); !why.empty()) return why;
        ++result.written;
    }
    return {};
}

}  // namespace

uint64_t UnpackLimits::Allowance(size_t packageBytes) const {
    const uint64_t byRatio = maxRatio * static_cast<uint64_t>(packageBytes);
    return std::min(maxTotalBytes, std::max(ratioFloor, byRatio));
}

UnpackResult UnpackPackage(std::span<const uint8_t> buffer, const std::string& outFolder,
                           const UnpackLimits& limits) {
    UnpackResult result;
    auto zip = engine::ZipReader::Open(buffer, result.error);
    if (!zip) return result;
    const uint64_t allowance = limits.Allowance(buffer.size());
    if (result.error = CheckClaims(*zip, limits, allowance); !result.error.empty()) return result;
    Unpacking unpacking(*zip, outFolder, allowance);
    result.error = UnpackEntries(*zip, outFolder, unpacking, result);
    result.bytesWritten = unpacking.bytesWritten();
    if (!result.ok()) {
        unpacking.TakeBack();
        result.written = 0;
    }
    return result;
}

std::optional<std::string> DataSetNameOf(const std::string& databaseFile) {
    if (databaseFile.size() <= kPackageSuffix.size() || !databaseFile.ends_with(kPackageSuffix))
        return std::nullopt;
    return databaseFile.substr(0, databaseFile.size() - kPackageSuffix.size());
}

void PackageActivity::OpenPackage() {
    isExtZip = false;
    openingGivenUp_ = false;
    StartTask(LoadResource());
}

void PackageActivity::ExtractZipFile(const std::vector<uint8_t>& buffer,
                                     const std::string& outFolder) {
    const UnpackResult result = UnpackPackage(buffer, outFolder);
    if (!result.ok()) {
        engine::Debug::Log("Error: the package " + ARDBname + ".zip is refused: " + result.error);
        WithoutPackage(true);
        return;
    }
    isExtZip = true;
    StartTask(LoadResource());
}

void PackageActivity::WithoutPackage(bool tellThePupil) {
    DownLoadHint::isLoad = false;
    if (tellThePupil) DownLoadHint::ShowFailure();
    PackageUnavailable();
}

engine::Task PackageActivity::LoadResource() {
    DownLoadHint::isLoad = true;
    ARDBname.clear();  // no data set of an earlier opening is loaded in place of this one's
    const auto& point = SysValue::Mypoint;
    const bool hasCourse =
        point && SysValue::menuNum >= 0 && SysValue::menuNum < static_cast<int>(point->data.size());
    const std::string databaseFile = hasCourse ? point->data[SysValue::menuNum].database_file : "";
    const auto name = DataSetNameOf(databaseFile);
    if (!name) {
        engine::Debug::LogWarning("the course names no package file ending in .zip: \"" +
                                  databaseFile + "\"");
        WithoutPackage(true);
        co_return;
    }
    FetchResult fetched = FetchResult::Ready;
    co_await FetchContent(databaseFile, fetched);
    if (fetched != FetchResult::Ready) {
        WithoutPackage(fetched == FetchResult::Refused);  // a fetch given up has said so itself
        co_return;
    }
    ARDBname = *name;
    if (!isExtZip) {
        // A failed read gives no bytes; unpacking them fails with its "Error: " line.
        auto request = engine::WebRequest::Get("file://" + SysValue::locPath + ARDBname + ".zip");
        request->SetMaxBytes(UnpackLimits{}.maxTotalBytes);  // nor is a larger one read whole
        co_await request;
        const std::vector<uint8_t> bytes =
            request->failed() ? std::vector<uint8_t>{} : request->bytes();
        request.reset();
        ExtractZipFile(bytes, SysValue::locPath);
        co_return;
    }
    co_await LoadOwnResources();
}

}  // namespace app
