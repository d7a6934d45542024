/*
 * Encodes a photo as PNG and writes it under a name built from the local time, in a subfolder of
 * the given pictures folder that is created when needed. SavePhoto tries the plain name first and
 * then numbered ones, relying on WriteNew to tell a taken name from a real failure. Each way out
 * fills the result: the path on success, otherwise a reason for the caller to log.
 */
#include "app/arlearn/photo_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace app {

namespace {

constexpr const char* kPhotoFolder = "ARphoto";
constexpr int kMostSuffixes = 1000;

// Creates the file only if it does not exist yet ("x"), so a photo taken elsewhere in the same
// second is never replaced.
bool WriteNew(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, bool& exists,
              std::string& why) {
    exists = false;
    std::FILE* f = std::fopen(path.c_str(), "wbx");
    if (!f) {
        exists = errno == EEXIST;
        why = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may reach the disk only at closing, so a full disk can show up here although
    // fwrite succeeded.
    const bool closed = std::fclose(f) == 0;
    if (written && closed) return true;
    why = "the file could not be written in full";
    // The partial file is removed; an error in doing so is dropped, leaving the reason above in
    // place.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return false;
}

}  // namespace

std::string PhotoFileName(const std::tm& t) {
    // Numbers aren't zero-padded, so different times can share a name: January 11 and November 1
    // both contribute "111". The suffixes in SavePhoto keep such photos apart.
    return "image" + std::to_string(t.tm_year + 1900) + std::to_string(t.tm_mon + 1) +
           std::to_string(t.tm_mday) + std::to_string(t.tm_hour) + std::to_string(t.tm_min) +
           std::to_string(t.tm_sec) + ".png";
}

PhotoSaved SavePhoto(const engine::Texture2D& picture, const std::filesystem::path& pictures,
                     const std::tm& local) {
    PhotoSaved out;
    if (pictures.empty()) {
        out.why = "no pictures folder is known (no home folder)";
        return out;
    }
    const std::vector<uint8_t> png = picture.EncodeToPNG(/*keepAlpha=*/false);  // 24-bit RGB
    if (png.empty()) {
        out.why = "the photo has no pixels";
        return out;
    }
    const std::filesystem::path folder = pictures / kPhotoFolder;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        out.why = "cannot make " + folder.string() + ": " + ec.message();
        return out;
    }
    const std::string name = PhotoFileName(local);
    const std::string stem = name.substr(0, name.size() - 4);
    for (int n = 1; n <= kMostSuffixes; ++n) {
        // The first try is the bare name, the second ends in "-2.png", the last in "-1000.png".
        const std::filesystem::path path =
            folder / (n == 1 ? name : stem + "-" + std::to_string(n) + ".png");
        bool exists = false;
        std::string why;
        if (WriteNew(path, png, exists, why)) {
            out.ok = true;
            out.path = path.string();
            return out;
        }
        // Only a taken name is worth another try; a missing permission, say, would fail for every
        // suffix.
        if (!exists) {
            out.why = "cannot write " + path.string() + ": " + why;
            return out;
        }
    }
    out.why = "too many photos named " + name + " in " + folder.string();
    return out;
}

}  // namespace app
