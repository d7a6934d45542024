/*
 * Makes short captioned clips by running ffmpeg, and inspects MP4 data by walking its boxes
 * without decoding any picture or sound. A recipe from clipSpecs() becomes one ffmpeg command in
 * makeClip(), which does not itself check for the encoder; videoUnavailableReason() answers that
 * beforehand. In the other direction readMp4() looks for the required top-level boxes, then
 * readMovie() descends into moov to fill an Mp4Info. The boxes passed between these helpers are
 * views into the caller's bytes, which must stay alive and unchanged meanwhile.
 */
#include "tools/democontent/video.h"

#include <cstring>

#include "tools/democontent/process.h"
#include "tools/democontent/script.h"

namespace democontent {
namespace {

// A value inside a single-quoted filter option: only a quote could end it early.
std::string quotedFilterValue(const std::string& value) {
    std::string out = "'";
    for (char c : value) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string captionFilter(const ClipRecipe& clip, const std::string& fontFile) {
    // ffmpeg's null filter passes frames through unchanged, so -vf has a valid argument even
    // without a font.
    if (fontFile.empty()) return "null";
    // expansion=none makes drawtext print percent signs as they are. The text is centred with 14
    // pixels below it, of which the box border takes 6.
    return "drawtext=fontfile=" + quotedFilterValue(fontFile) +
           ":text=" + quotedFilterValue(inScript(clip.caption)) +
           ":expansion=none:fontsize=22:fontcolor=white:box=1:boxcolor=black@0.6:boxborderw=6"
           ":x=(w-text_w)/2:y=h-text_h-14";
}

// MP4 stores integers big-endian, so 00 00 03 E8 reads as 1000. The caller must have checked that
// four bytes are there.
uint32_t readBe32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// The payload of a box without its header; size counts only those payload bytes.
struct Box {
    const uint8_t* body;
    size_t size;
};

// The child boxes of a box body (or of the whole file) named type, in order.
std::vector<Box> childBoxes(Box parent, const char* type) {
    std::vector<Box> found;
    size_t pos = 0;
    while (pos + 8 <= parent.size) {
        const uint8_t* header = parent.body + pos;
        // The stored size includes the header: a box of size 24 at position 0 has a 16-byte body,
        // and the next box starts at 24.
        uint64_t size = readBe32(header);
        size_t headerSize = 8;
        // Size 1 means a 64-bit size follows the type, and size 0 means the box runs to the end of
        // its parent. A size of 1 without room for the long form stays 1 and ends the walk at the
        // check below.
        if (size == 1 && pos + 16 <= parent.size) {
            size = uint64_t(readBe32(header + 8)) << 32 | readBe32(header + 12);
            headerSize = 16;
        } else if (size == 0) {
            size = parent.size - pos;
        }
        // A size smaller than the header could stall the loop, and one beyond the parent would
        // read outside it. Either ends the walk, keeping the boxes found so far. Subtracting pos,
        // rather than adding it to size, avoids overflow.
        if (size < headerSize || size > parent.size - pos) break;
        if (!std::memcmp(header + 4, type, 4))
            found.push_back({header + headerSize, static_cast<size_t>(size - headerSize)});
        pos += size;
    }
    return found;
}

std::optional<Box> firstChild(Box parent, const char* type) {
    std::vector<Box> boxes = childBoxes(parent, type);
    if (boxes.empty()) return std::nullopt;
    return boxes.front();
}

// Duration and the size of the video track from a moov box.
void readMovie(Box moov, Mp4Info& info) {
    // In version 0 the timescale sits at byte 12 and the duration at byte 16, hence the minimum of
    // 20 bytes. For 1000 and 3000 the result is 3 seconds. Other versions have a different layout
    // and leave seconds at 0.
    if (auto mvhd = firstChild(moov, "mvhd"); mvhd && mvhd->size >= 20 && mvhd->body[0] == 0) {
        const uint32_t timescale = readBe32(mvhd->body + 12);
        if (timescale) info.seconds = double(readBe32(mvhd->body + 16)) / timescale;
    }
    for (Box trak : childBoxes(moov, "trak")) {
        // stbl is reused for each level on the way down through mdia and minf. A missing level
        // leaves it empty, and the track is then skipped.
        auto stbl = firstChild(trak, "mdia");
        if (stbl) stbl = firstChild(*stbl, "minf");
        if (stbl) stbl = firstChild(*stbl, "stbl");
        auto stsd = stbl ? firstChild(*stbl, "stsd") : std::nullopt;
        // stsd: version/flags and an entry count before its sample entries.
        if (!stsd || stsd->size < 8 || !firstChild({stsd->body + 8, stsd->size - 8}, "avc1"))
            continue;
        info.hasH264 = true;
        if (auto tkhd = firstChild(trak, "tkhd"); tkhd && tkhd->size >= 84) {
            // Width and height are the last eight bytes of tkhd, so counting from the end works
            // whatever the length of the fields before them. They are 16.16 fixed point:
            // 0x01400000 shifted by 16 gives 320.
            info.width = static_cast<int>(readBe32(tkhd->body + tkhd->size - 8) >> 16);
            info.height = static_cast<int>(readBe32(tkhd->body + tkhd->size - 4) >> 16);
        }
    }
}

}  // namespace

const std::vector<ClipRecipe>& clipSpecs() {
    // Some patterns appear twice, but no two rows share a caption or a tone.
    static const std::vector<ClipRecipe> recipes = {
        // The mission's character videos, one per kind of stage with one (modes 2 to 7).
        {"video/hint_ar.mp4", "testsrc", "掃描圖卡 AR scan", 392},
        {"video/hint_read.mp4", "testsrc2", "大聲朗讀 Read aloud", 494},
        {"video/hint_link.mp4", "smptebars", "連連看 Link letters", 587},
        {"video/hint_choose.mp4", "rgbtestsrc", "選一選 Choose", 698},
        {"video/hint_combine.mp4", "smptehdbars", "排句子 Order words", 784},
        {"video/hint_spell.mp4", "yuvtestsrc", "拼一拼 Spell", 880},
        {"video/intro.mp4", "testsrc", "歡迎 Welcome", 440},
        {"video/plant.mp4", "testsrc2", "植物 Plants", 523},
        {"video/help.mp4", "smptebars", "說明 Help", 660},
    };
    return recipes;
}

std::optional<std::string> videoUnavailableReason() {
    if (!findExecutable("ffmpeg"))
        return "the command 'ffmpeg' is missing: install the Debian package 'ffmpeg' "
               "(scripts/setup "
               "lists it)";
    // Finding ffmpeg is not enough, since it can be built without libx264; its own encoder list
    // settles that.
    const CommandResult encoders = runCommand({"ffmpeg", "-hide_banner", "-encoders"}, {});
    const std::string listing(encoders.output.begin(), encoders.output.end());
    if (encoders.exitCode != 0 || listing.find("libx264") == std::string::npos)
        return "this ffmpeg has no H.264 encoder (libx264)";
    return std::nullopt;
}

void makeClip(const ClipRecipe& clip, const std::filesystem::path& file,
              const std::string& fontFile) {
    // Picture and tone get the same duration, so the two tracks cover the same stretch.
    const std::string seconds = std::to_string(kClipSeconds);
    const std::string size = std::to_string(kClipWidth) + "x" + std::to_string(kClipHeight);
    // Bit-exact flags and one encoder thread keep the bytes the same from run to run.
    runOrThrow(
        {"ffmpeg",
         "-hide_banner",
         "-loglevel",
         "error",
         "-nostdin",
         "-y",
         "-f",
         "lavfi",
         "-i",
         clip.pattern + "=size=" + size + ":rate=15:duration=" + seconds,
         "-f",
         "lavfi",
         "-i",
         "sine=frequency=" + std::to_string(clip.toneHz) + ":sample_rate=22050:duration=" + seconds,
         "-vf",
         captionFilter(clip, fontFile),
         "-c:v",
         "libx264",
         "-preset",
         "veryfast",
         "-profile:v",
         "baseline",
         "-pix_fmt",
         "yuv420p",
         "-crf",
         "30",
         "-threads",
         "1",
         "-c:a",
         "aac",
         "-b:a",
         "32k",
         "-ac",
         "1",
         "-shortest",
         "-map_metadata",
         "-1",
         "-fflags",
         "+bitexact",
         "-flags:v",
         "+bitexact",
         "-flags:a",
         "+bitexact",
         "-movflags",
         "+faststart",
         "-f",
         "mp4",
         file.string()});
}

std::optional<Mp4Info> readMp4(const Bytes& bytes, std::string* error) {
    const Box file{bytes.data(), bytes.size()};
    if (!firstChild(file, "ftyp")) {
        *error = "no ftyp box: not an MP4 file";
        return std::nullopt;
    }
    auto moov = firstChild(file, "moov");
    if (!moov || !firstChild(file, "mdat")) {
        *error = "moov or mdat box missing";
        return std::nullopt;
    }
    // From here the result is returned even if moov lacks details: fields not found keep their
    // defaults, so callers wanting H.264 must look at hasH264.
    Mp4Info info;
    readMovie(*moov, info);
    return info;
}

}  // namespace democontent
