/*
 * Turns MP3 and WAV bytes held in memory into clips of interleaved float samples, and a clip back
 * into 16-bit WAV bytes. DecodeAudio looks at the first twelve bytes and hands them to DecodeWAV
 * or, for anything else, to DecodeMP3. The MP3 path lets mpg123 pull from the caller's vector
 * through two callbacks and collects its output in blocks. The WAV path walks the chunks first and
 * converts samples once the format is known. Both build the clip only after their last check, so a
 * failure yields a reported reason and no half-filled clip.
 */
#include "engine/audio/audio_codecs.h"

#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/assets/decode_failure.h"

namespace engine {
namespace {

// --- MP3 ---

struct Mpg123Deleter {
    // Runs on every way out of DecodeMP3, early failures included; unique_ptr skips it for a null
    // handle.
    void operator()(mpg123_handle* h) const {
        mpg123_close(h);
        mpg123_delete(h);
    }
};
using Mpg123Ptr = std::unique_ptr<mpg123_handle, Mpg123Deleter>;

// Float output at every rate the library knows, mono or stereo as the stream has it. Falls back
// to 16-bit integers where the library was built without float output.
int AcceptNativeFormats(mpg123_handle* h) {
    // Returns the encoding that all rates accepted, or 0 when neither did, which DecodeMP3 treats
    // as a failed start.
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (int encoding : {MPG123_ENC_FLOAT_32, MPG123_ENC_SIGNED_16}) {
        // Empties the accepted set before each attempt, so rates taken as float before a refusal
        // do not stay beside the 16-bit ones.
        mpg123_format_none(h);
        bool ok = true;
        for (size_t i = 0; i < count && ok; ++i)
            ok = mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, encoding) == MPG123_OK;
        if (ok) return encoding;
    }
    return 0;
}

// The MP3's bytes as a seekable stream: the decoder then reads the encoder's gapless header
// and trims its delay and padding, which it cannot do on a fed stream.
struct MemoryStream {
    // Borrowed, not owned: the vector must outlive the reading. Both callbacks keep `at` within 0
    // to the vector's size, so the subtraction in ReadMemory cannot wrap.
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};

// Gives fewer bytes than asked near the end and 0 at the end, which mpg123 takes as end of file.
mpg123_ssize_t ReadMemory(void* handle, void* buffer, size_t size) {
    auto* s = static_cast<MemoryStream*>(handle);
    size_t n = std::min(size, s->bytes->size() - s->at);
    std::memcpy(buffer, s->bytes->data() + s->at, n);
    s->at += n;
    return static_cast<mpg123_ssize_t>(n);
}

// A target outside the bytes returns -1 and leaves the position alone; the end itself is allowed.
// With 1000 bytes, SEEK_END and offset -128 lead to 872.
off_t SeekMemory(void* handle, off_t offset, int whence) {
    auto* s = static_cast<MemoryStream*>(handle);
    off_t base = whence == SEEK_SET   ? 0
                 : whence == SEEK_CUR ? static_cast<off_t>(s->at)
                                      : static_cast<off_t>(s->bytes->size());
    off_t to = base + offset;
    if (to < 0 || to > static_cast<off_t>(s->bytes->size())) return -1;
    s->at = static_cast<size_t>(to);
    return to;
}

// `size` counts bytes, not samples. Values are copied out with memcpy because the byte buffer
// promises no alignment for wider types. In 16-bit form -32768 becomes -1.0 and 32767 lands just
// under 1.0.
void AppendDecoded(const unsigned char* bytes, size_t size, int encoding, std::vector<float>& out) {
    if (encoding == MPG123_ENC_FLOAT_32) {
        size_t n = size / sizeof(float);
        if (n == 0) return;
        size_t at = out.size();
        out.resize(at + n);
        std::memcpy(out.data() + at, bytes, n * sizeof(float));
        return;
    }
    for (size_t i = 0; i + 1 < size; i += 2) {
        int16_t s;
        std::memcpy(&s, bytes + i, 2);
        out.push_back(s / 32768.0f);
    }
}

// --- WAV ---

uint32_t ReadLE(const uint8_t* p, int bytes) {
    // Starts at the highest byte and shifts down to the first: 0x44 0xAC gives 0xAC, then 0xAC44,
    // which is 44100. At most 4 bytes fit the result.
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

void WriteLE(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Byte by byte, as WriteLE: GCC 12 takes a range insert at the end of the reserved, still empty
// buffer for a write past its end (a false stringop-overflow alarm).
void WriteTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

// All zeros until a usable format chunk has been read; DecodeWAV takes zero channels as the sign
// that there was none.
struct WavFormat {
    int format = 0;  // 1 PCM, 3 IEEE float
    int channels = 0;
    int rate = 0;
    int bits = 0;
};

constexpr int kWavPcm = 1, kWavFloat = 3, kWavExtensible = 0xFFFE;

// A chunk under 16 bytes leaves the zeros in place. The byte rate and block align at offsets 8 and
// 12 are passed over; DecodeWAV works out the frame size from channels and bits.
WavFormat ParseFmtChunk(const uint8_t* p, uint32_t size) {
    WavFormat f;
    if (size < 16) return f;
    f.format = static_cast<int>(ReadLE(p, 2));
    f.channels = static_cast<int>(ReadLE(p + 2, 2));
    f.rate = static_cast<int>(ReadLE(p + 4, 4));
    f.bits = static_cast<int>(ReadLE(p + 14, 2));
    // The extensible header carries the real format code at the start of its sub-format GUID.
    if (f.format == kWavExtensible && size >= 26) f.format = static_cast<int>(ReadLE(p + 24, 2));
    return f;
}

// Must pass before the frame size is used as a divisor and before ConvertWavSamples, which treats
// every format other than PCM as 32-bit float.
bool Supported(const WavFormat& f) {
    return f.channels >= 1 && f.rate >= 1 &&
           ((f.format == kWavPcm && f.bits == 16) || (f.format == kWavFloat && f.bits == 32));
}

// The caller guarantees that `p` holds `frames` whole frames; nothing is checked here.
void ConvertWavSamples(const WavFormat& f, const uint8_t* p, size_t frames,
                       std::vector<float>& out) {
    size_t values = frames * f.channels;
    out.resize(values);
    for (size_t i = 0; i < values; ++i) {
        if (f.format == kWavPcm) {
            // The cast to int16_t restores the sign: 0xFF00 reads as 65280, becomes -256 and gives
            // -0.0078125.
            out[i] = static_cast<int16_t>(ReadLE(p + 2 * i, 2)) / 32768.0f;
        } else {
            // Assembling the integer first makes the result independent of the host's byte order;
            // the float's bits are then copied unchanged and not clamped.
            uint32_t bitsValue = ReadLE(p + 4 * i, 4);
            std::memcpy(&out[i], &bitsValue, 4);
        }
    }
}

}  // namespace

std::shared_ptr<AudioClip> DecodeMP3(const std::vector<uint8_t>& bytes, std::string name,
                                     std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
        ReportDecodeFailure(error, "DecodeMP3: '" + name + "' " + why);
        return nullptr;
    };
    if (bytes.empty()) return fail("is empty");
    int err = MPG123_OK;
    Mpg123Ptr h(mpg123_new(nullptr, &err));
    if (!h) return fail(std::string("could not start the decoder: ") + mpg123_plain_strerror(err));
    // Keeps the library from printing its own messages; failures go through fail() instead.
    mpg123_param(h.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    int encoding = AcceptNativeFormats(h.get());
    MemoryStream stream{&bytes};
    // The callbacks have to be installed before the handle is opened, since opening already uses
    // them.
    if (!encoding ||
        mpg123_replace_reader_handle(h.get(), ReadMemory, SeekMemory, nullptr) != MPG123_OK ||
        mpg123_open_handle(h.get(), &stream) != MPG123_OK)
        return fail(std::string("could not start the decoder: ") + mpg123_strerror(h.get()));

    std::vector<float> samples;
    long rate = 0;
    int channels = 0;
    std::vector<unsigned char> buffer(64 * 1024);
    for (;;) {
        size_t done = 0;
        int rc = mpg123_read(h.get(), buffer.data(), buffer.size(), &done);
        // Appended before the return code is looked at, so samples that arrive together with an
        // end, an error or a format change are kept.
        AppendDecoded(buffer.data(), done, encoding, samples);
        if (rc == MPG123_NEW_FORMAT) {
            // Zero channels means no format seen yet, so the first report is taken as it is and
            // only a later, different one ends the loop.
            long r = 0;
            int c = 0, enc = 0;
            mpg123_getformat(h.get(), &r, &c, &enc);
            // A stream that changes its layout midway keeps what came before the change.
            if (channels && (c != channels || r != rate)) break;
            rate = r;
            channels = c;
        } else if (rc == MPG123_ERR) {
            if (samples.empty())
                return fail(std::string("does not decode: ") + mpg123_strerror(h.get()));
            break;  // a damaged tail: keep the frames before it
        } else if (rc != MPG123_OK) {
            break;  // MPG123_DONE: every byte has been used
        }
    }
    if (!channels || samples.size() < static_cast<size_t>(channels))
        return fail("holds no MPEG audio frames");
    // Drops a partial last frame: 4609 stereo values become 4608.
    samples.resize(samples.size() - samples.size() % channels);
    auto clip = std::make_shared<AudioClip>();
    // `name` is moved from only now because fail() puts it in its message; no failure may be
    // reported after this.
    clip->name = std::move(name);
    clip->channels = channels;
    clip->frequency = static_cast<int>(rate);
    clip->data = std::move(samples);
    return clip;
}

// The RIFF size counts everything after its own field. For 100 stereo frames dataBytes is 400, the
// RIFF size 436 and the whole file 444 bytes.
std::vector<uint8_t> EncodeWAV(const AudioClip& clip) {
    const uint32_t dataBytes = static_cast<uint32_t>(clip.samples()) * clip.channels * 2;
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    WriteTag(out, "RIFF");
    WriteLE(out, 36 + dataBytes, 4);
    WriteTag(out, "WAVE");
    WriteTag(out, "fmt ");
    WriteLE(out, 16, 4);
    WriteLE(out, kWavPcm, 2);
    WriteLE(out, clip.channels, 2);
    WriteLE(out, clip.frequency, 4);
    WriteLE(out, clip.frequency * clip.channels * 2, 4);  // byte rate
    WriteLE(out, clip.channels * 2, 2);                   // block align
    WriteLE(out, 16, 2);
    WriteTag(out, "data");
    WriteLE(out, dataBytes, 4);
    const size_t values = dataBytes / 2;
    for (size_t i = 0; i < values; ++i) {
        // Clamping comes first so that values past full scale fit int16_t: 1.5 is written as
        // 32767, and 0.5 as 16383.
        float v = std::clamp(clip.data[i], -1.0f, 1.0f);
        auto s = static_cast<int16_t>(v * 32767.0f);  // truncated toward zero
        WriteLE(out, static_cast<uint16_t>(s), 2);
    }
    return out;
}

// Bytes 4 to 7 hold the RIFF size and are not compared. The length test must come first, as memcmp
// reads up to byte 12.
bool LooksLikeWAV(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
           std::memcmp(bytes.data() + 8, "WAVE", 4) == 0;
}

std::shared_ptr<AudioClip> DecodeWAV(const std::vector<uint8_t>& bytes, std::string name,
                                     std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
        ReportDecodeFailure(error, "DecodeWAV: '" + name + "' " + why);
        return nullptr;
    };
    if (!LooksLikeWAV(bytes)) return fail("is not a RIFF/WAVE file");
    WavFormat format;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    // Needing 8 bytes for a chunk header also keeps the subtraction below from wrapping. The
    // format may stand before or after the data, since conversion waits for the end of this walk;
    // the first data chunk counts.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint8_t* chunk = bytes.data() + at;
        // Streamed writers leave the sizes open; a chunk never reaches past the file's end.
        size_t size = std::min<size_t>(ReadLE(chunk + 4, 4), bytes.size() - at - 8);
        if (std::memcmp(chunk, "fmt ", 4) == 0) format = ParseFmtChunk(chunk + 8, size);
        if (std::memcmp(chunk, "data", 4) == 0 && !data) {
            data = chunk + 8;
            dataSize = size;
        }
        // Chunks start at even offsets, so an odd size is followed by a pad byte: size 25 moves on
        // by 34.
        at += 8 + size + (size & 1);
    }
    if (!format.channels) return fail("has no format chunk");
    if (!Supported(format))
        return fail("has an unsupported format (code " + std::to_string(format.format) + ", " +
                    std::to_string(format.bits) + " bits, " + std::to_string(format.channels) +
                    " channels)");
    if (!data) return fail("has no data chunk");
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->channels = format.channels;
    clip->frequency = format.rate;
    // The division below drops an incomplete last frame: 4098 bytes of 16-bit stereo, 4 bytes a
    // frame, give 1024 frames. An empty data chunk gives a clip without samples, not a failure.
    const size_t frameBytes = static_cast<size_t>(format.channels) * format.bits / 8;
    ConvertWavSamples(format, data, dataSize / frameBytes, clip->data);
    return clip;
}

std::shared_ptr<AudioClip> DecodeAudio(const std::vector<uint8_t>& bytes, std::string name,
                                       std::string* error) {
    if (LooksLikeWAV(bytes)) return DecodeWAV(bytes, std::move(name), error);
    return DecodeMP3(bytes, std::move(name), error);
}

}  // namespace engine
