// Small video clips for tests, made once per test process with the ffmpeg command-line tool
// (scripts/setup installs it) into a temporary folder.
#pragma once
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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
