#pragma once
// Short H.264 clips made by ffmpeg from one of its test patterns with a caption burnt in.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/democontent/image_codec.h"

namespace democontent {

struct ClipRecipe {
    std::string path;
    std::string pattern;  // an ffmpeg test source: testsrc, testsrc2, smptebars
    std::string caption;
    int toneHz;  // the sine of the sound track
};
const std::vector<ClipRecipe>& clipSpecs();

constexpr int kClipWidth = 320, kClipHeight = 180, kClipSeconds = 3;

// Why clips cannot be made on this machine (no ffmpeg, or no H.264 encoder in it), or nullopt.
std::optional<std::string> videoUnavailableReason();

// Encodes the clip into file; the caption is drawn with fontFile when it is given.
void makeClip(const ClipRecipe& clip, const std::filesystem::path& file, const std::string& fontFile);

struct Mp4Info {
    bool hasH264 = false;
    int width = 0, height = 0;  // of the video track
    double seconds = 0;
};
// Reads the box structure of an MP4 file; nullopt with an error text when it is not one.
std::optional<Mp4Info> readMp4(const Bytes& bytes, std::string* error);

}  // namespace democontent
