#include "app/content/course_package.h"

#include <cstdio>
#include <filesystem>

#include "app/content/content_fetch.h"
#include "app/content/content_path.h"
#include "app/core/sys_value.h"
#include "app/core/widgets.h"
#include "engine/assets/zip_reader.h"
#include "engine/core/log.h"
#include "engine/web/web_request.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPackageSuffix = ".zip";

// Entries become files at the top of the content folder; nothing of the archive decides where
// else they go.
std::string RefusalOf(const engine::ZipReader::Entry& entry) {
    if (entry.isLink) return "entry " + entry.name + " is a link";
    if (!IsSafeContentName(entry.name) || entry.name.find('/') != std::string::npos)
        return "entry " + entry.name + " is not a file name of the content folder";
    return {};
}

// Copies one entry into path through the buffer, by a temporary file renamed into place.
std::string WriteEntry(const engine::ZipReader& zip, size_t index, const std::string& path,
                       std::span<uint8_t> buffer) {
    const std::string temporary = path + ".part";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) return "cannot create " + path;
    // The copy goes 4096 bytes at a time; the file takes them in larger writes.
    std::setvbuf(out, nullptr, _IOFBF, 64 * 1024);
    std::string why;
    const bool read = zip.Read(
        index, buffer,
        [out](const uint8_t* data, size_t size) { return std::fwrite(data, 1, size, out) == size; },
        why);
    const bool closed = std::fclose(out) == 0;
    std::error_code ec;
    if (read && !closed) why = "cannot write " + path;
    if (read && closed) {
        // Renaming over an existing file makes ext4 flush the new one at once (its guard for
        // replace-by-rename), which costs more than the whole unpacking: the old file goes
        // first. The package is unpacked again at every opening, so the short gap is harmless.
        fs::remove(path, ec);
        fs::rename(temporary, path, ec);
    }
    if (!read || !closed || ec) {
        fs::remove(temporary, ec);
        return why.empty() ? "cannot write " + path : why;
    }
    return {};
}

}  // namespace

UnpackResult UnpackPackage(std::span<const uint8_t> buffer, const std::string& outFolder) {
    UnpackResult result;
    auto zip = engine::ZipReader::Open(buffer, result.error);
    if (!zip) return result;
    std::vector<uint8_t> copyBuffer(kUnpackBufferSize);
    for (size_t i = 0; i < zip->count(); ++i) {
        const auto entry = zip->EntryAt(i, result.error);
        if (!entry) return result;
        if (entry->isFolder) continue;
        if (result.error = RefusalOf(*entry); !result.error.empty()) return result;
        std::error_code ec;
        if (!fs::is_directory(outFolder, ec)) fs::create_directories(outFolder, ec);
        result.error = WriteEntry(*zip, i, outFolder + entry->name, copyBuffer);
        if (!result.error.empty()) return result;
        ++result.written;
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
    if (!result.ok()) engine::Debug::Log("Error: " + result.error);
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
