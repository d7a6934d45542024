// Small video clips for tests, made once per test process with the ffmpeg command-line tool
// (scripts/setup installs it) into a temporary folder.
#pragma once
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testsupport {

struct ClipRecipe {
    float seconds = 5;
    int width = 64, height = 48;
    int fps = 10;
    bool sound = true;
    std::string rate;  // a picture rate such as "1/600" in place of fps
};

// Removed when the test process ends.
inline std::filesystem::path ClipFolder() {
    struct Folder {
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("sorvanta-clips-" + std::to_string(::getpid()));
        Folder() { std::filesystem::create_directories(path); }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Folder folder;
    return folder.path;
}

// A 64 x 48 clip at 10 pictures a second.
inline ClipRecipe Clip(float seconds, bool sound) {
    ClipRecipe c;
    c.seconds = seconds;
    c.sound = sound;
    return c;
}

// An H.264 clip of a moving test picture with (optionally) a 440 Hz tone, as an MP4 file.
// Empty when ffmpeg failed.
inline std::string MakeClip(const ClipRecipe& c) {
    const std::string secs = std::to_string(c.seconds);
    const std::string rate = c.rate.empty() ? std::to_string(c.fps) : c.rate;
    std::string tag = rate;
    for (char& ch : tag)
        if (ch == '/') ch = '_';
    const std::string name = "clip-" + secs + "s-" + std::to_string(c.width) + "x" +
                             std::to_string(c.height) + "-" + tag + (c.sound ? "-a" : "") + ".mp4";
    const std::filesystem::path file = ClipFolder() / name;
    if (std::filesystem::exists(file)) return file.string();
    std::string cmd = "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc=size=" +
                      std::to_string(c.width) + "x" + std::to_string(c.height) + ":rate=" + rate +
                      ":duration=" + secs;
    if (c.sound) cmd += " -f lavfi -i sine=frequency=440:sample_rate=22050:duration=" + secs;
    cmd +=
        " -c:v libx264 -preset ultrafast -pix_fmt yuv420p -g " + std::to_string(std::max(c.fps, 1));
    if (c.sound) cmd += " -c:a aac -b:a 32k -ac 1";
    cmd += " -threads 1 -movflags +faststart '" + file.string() + "'";
    if (std::system(cmd.c_str()) != 0) return {};
    return file.string();
}

// A one-second MJPEG clip (an AVI file) of a plain red picture at one picture a second, made by
// ffmpeg in its own process (a large one costs it hundreds of megabytes). Empty when ffmpeg
// failed.
inline std::string MakeMjpegClip(int width, int height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::filesystem::path file = ClipFolder() / ("mjpeg-" + size + ".avi");
    if (std::filesystem::exists(file)) return file.string();
    const std::string cmd =
        "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i color=c=red:size=" + size +
        ":rate=1:duration=1 -c:v mjpeg -threads 1 '" + file.string() + "'";
    if (std::system(cmd.c_str()) != 0) return {};
    return file.string();
}

inline void PutBigEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * (size - 1 - i)));
}

// Every baseline frame header (SOF0) of the JPEG data in bytes claims width x height.
inline std::vector<uint8_t> ClaimingSides(std::vector<uint8_t> bytes, uint16_t width,
                                          uint16_t height) {
    for (size_t i = 0; i + 9 <= bytes.size(); ++i) {
        if (bytes[i] != 0xFF || bytes[i + 1] != 0xC0) continue;
        PutBigEndian(bytes, i + 5, height, 2);
        PutBigEndian(bytes, i + 7, width, 2);
    }
    return bytes;
}

// A small MJPEG clip (64 x 48 in its container's header) whose pictures claim width x height.
// Empty when ffmpeg failed.
inline std::string MakeMjpegClipClaiming(uint16_t width, uint16_t height) {
    const std::string small = MakeMjpegClip(64, 48);
    if (small.empty()) return {};
    std::ifstream in(small, std::ios::binary);
    const std::vector<uint8_t> bytes =
        ClaimingSides(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), width, height);
    const auto out = ClipFolder() / ("mjpeg-claiming-" + std::to_string(width) + "x" +
                                     std::to_string(height) + ".avi");
    std::ofstream(out, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return out.string();
}

// The first `fraction` of a file's bytes, as a download cut short leaves it.
inline std::string TruncatedCopy(const std::string& path, double fraction) {
    const auto out = ClipFolder() / ("cut-" + std::to_string(fraction) + "-" +
                                     std::filesystem::path(path).filename().string());
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(out, std::ios::binary)
        << bytes.substr(0, static_cast<size_t>(bytes.size() * fraction));
    return out.string();
}

inline std::string TextFile(const std::string& name, const std::string& text) {
    const auto out = ClipFolder() / name;
    std::ofstream(out) << text;
    return out.string();
}

}  // namespace testsupport
