/*
 * Wraps FFmpeg to turn one file into RGBA pictures and float sound. Open picks a video stream and,
 * if there is one, an audio stream, and opens a codec for each; Next and DecodeSound then pull
 * frames through the same ReceiveFrame, sharing one demuxer, one packet and one frame. Only one
 * stream can therefore be read at a time: packets of the other are discarded, and DecodeSound
 * rewinds when done so that pictures start from the beginning. The drained flag belongs to the
 * demuxer's position, so Seek and Rewind clear it and flush the video codec. Picture sides are
 * checked before probing, after it and on each decoded picture.
 */
#include "engine/video/video_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "engine/assets/image_codecs.h"

namespace engine {
namespace {

std::string AvError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

// avcodec_free_context takes the address of the pointer and nulls it; here that is only the
// deleter's own copy.
struct CodecDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
using CodecPtr = std::unique_ptr<AVCodecContext, CodecDeleter>;

// Pictures beyond kMaxPictureSide a side are refused: the container's header is looked at before
// anything is decoded, and every decoder (the probing ones included) is told the largest
// picture it may allocate, so a frame header that claims more fails instead of allocating.
constexpr int64_t kMaxPixels = int64_t{kMaxPictureSide} * kMaxPictureSide;

// Tests each side by itself because kMaxPixels bounds only the product: a picture twice the limit
// wide and a quarter of it high passes the codec's check but fails this one. A size of zero passes
// here; Open refuses it once the codec is open.
bool SidesAcceptable(int width, int height) {
    return width <= kMaxPictureSide && height <= kMaxPictureSide;
}

std::string TooLarge(const std::string& path, int width, int height) {
    return path + " has pictures of " + std::to_string(width) + "x" + std::to_string(height) +
           ", larger than " + std::to_string(kMaxPictureSide) + " a side";
}

// A video stream whose header already gives too large a picture; -1 when none does.
int TooLargeStream(const AVFormatContext* format) {
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters* p = format->streams[i]->codecpar;
        if (p->codec_type == AVMEDIA_TYPE_VIDEO && !SidesAcceptable(p->width, p->height))
            return static_cast<int>(i);
    }
    return -1;
}

// Reads the streams' facts, probing their decoders, each held to kMaxPixels.
int FindStreamInfo(AVFormatContext* format) {
    // avformat_find_stream_info wants one dictionary per stream, counted before the call since
    // probing may add streams. It leaves dictionaries behind in the array, so they are freed
    // whether or not it succeeded.
    std::vector<AVDictionary*> options(format->nb_streams, nullptr);
    for (AVDictionary*& o : options) av_dict_set_int(&o, "max_pixels", kMaxPixels, 0);
    const int rc = avformat_find_stream_info(format, options.data());
    for (AVDictionary*& o : options) av_dict_free(&o);
    return rc;
}

CodecPtr OpenCodec(const AVStream* stream, int threads, std::string* error) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        if (error)
            *error = "no decoder for " + std::string(avcodec_get_name(stream->codecpar->codec_id));
        return nullptr;
    }
    CodecPtr ctx(avcodec_alloc_context3(codec));
    if (!ctx || avcodec_parameters_to_context(ctx.get(), stream->codecpar) < 0) return nullptr;
    // These settings have to be in place before avcodec_open2, which sets up the decoding threads.
    // Every early return frees the half-built context through CodecPtr.
    ctx->thread_count = threads;
    ctx->pkt_timebase = stream->time_base;
    ctx->max_pixels = kMaxPixels;
    if (int rc = avcodec_open2(ctx.get(), codec, nullptr); rc < 0) {
        if (error) *error = "cannot open the decoder: " + AvError(rc);
        return nullptr;
    }
    return ctx;
}

}  // namespace

struct VideoDecoder::Impl {
    AVFormatContext* format = nullptr;
    CodecPtr video, audio;
    int videoIndex = -1, audioIndex = -1;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* scaler = nullptr;
    bool drained = false;  // the demuxer has no more packets; the decoder was flushed
    std::string path;
    std::string failure;  // why the last frame was not received, when not the end
    int64_t startPts = 0;

    // Frees the raw FFmpeg handles. The two codecs follow as members, after the demuxer is closed;
    // they hold their own copy of the stream parameters, so that order does no harm.
    ~Impl() {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        if (format) avformat_close_input(&format);
    }

    int64_t ToMs(int64_t pts, AVRational base) const {
        if (pts == AV_NOPTS_VALUE) return 0;
        // Times count from the stream's first timestamp. With a base of 1/90000 and startPts 9000,
        // a pts of 99000 gives 90000/90000 s, or 1000 ms.
        return av_rescale_q(pts - startPts, base, AVRational{1, 1000});
    }

    // Feeds packets of the stream to its decoder until it gives a frame; false at the end. A
    // packet that does not decode is passed over, but noted: the end then tells why, when no
    // picture came after it. The codec refuses a picture past max_pixels this way, before
    // allocating it.
    bool ReceiveFrame(AVCodecContext* codec, int streamIndex) {
        // Lives for one call, so a bad packet followed by a good frame leaves no failure text
        // behind.
        std::string passedOver;
        for (;;) {
            int rc = avcodec_receive_frame(codec, frame);
            if (rc == 0) return true;
            // EAGAIN means the codec wants another packet, so the loop reads on unless there are
            // none left. Any other code ends the call, and AVERROR_EOF is the normal end after
            // draining.
            if (rc != AVERROR(EAGAIN) || drained) {
                if (rc != AVERROR_EOF && rc != AVERROR(EAGAIN)) passedOver = AvError(rc);
                if (!passedOver.empty())
                    failure = path + ": a picture does not decode (" + passedOver + "; at most " +
                              std::to_string(kMaxPictureSide) + " a side is decoded)";
                return false;
            }
            rc = av_read_frame(format, packet);
            if (rc < 0) {
                drained = true;
                // Any read error counts as the end of the file. The null packet starts draining:
                // the codec then hands out the frames it still holds on the next turns before it
                // reports AVERROR_EOF.
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index == streamIndex) {
                rc = avcodec_send_packet(codec, packet);
                if (rc < 0 && rc != AVERROR(EAGAIN) && rc != AVERROR_EOF) passedOver = AvError(rc);
            }
            // The one packet is reused, so its data is released on each turn, also when it
            // belonged to another stream.
            av_packet_unref(packet);
        }
    }

    void Rewind() {
        // With stream index -1 the target is in AV_TIME_BASE units, the same units as
        // format->start_time.
        av_seek_frame(format, -1, format->start_time != AV_NOPTS_VALUE ? format->start_time : 0,
                      AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(video.get());
        drained = false;
    }
};

VideoDecoder::VideoDecoder() : impl_(std::make_unique<Impl>()) {}
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::Open(const std::string& path, int threads, std::string* error) {
    // A fresh Impl closes the previous file and resets its indices, flags and failure text,
    // whether or not the new file opens.
    impl_ = std::make_unique<Impl>();
    info_ = {};
    Impl& d = *impl_;
    d.path = path;
    if (int rc = avformat_open_input(&d.format, path.c_str(), nullptr, nullptr); rc < 0) {
        *error = "cannot open " + path + ": " + AvError(rc);
        return false;
    }
    auto tooLarge = [&](int stream) {
        const AVCodecParameters* p = d.format->streams[stream]->codecpar;
        *error = TooLarge(path, p->width, p->height);
        return false;
    };
    if (const int stream = TooLargeStream(d.format); stream >= 0) return tooLarge(stream);
    if (int rc = FindStreamInfo(d.format); rc < 0) {
        *error = path + " holds no readable streams: " + AvError(rc);
        return false;
    }
    d.videoIndex = av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (d.videoIndex < 0) {
        *error = path + " has no picture stream";
        return false;
    }
    AVStream* vs = d.format->streams[d.videoIndex];
    // Probing can fill in a size that the header did not give, so the chosen stream is checked
    // again.
    if (!SidesAcceptable(vs->codecpar->width, vs->codecpar->height)) return tooLarge(d.videoIndex);
    d.video = OpenCodec(vs, threads, error);
    if (!d.video) return false;
    if (d.video->width <= 0 || d.video->height <= 0) {
        *error = path + " has pictures without a size";
        return false;
    }
    d.startPts = vs->start_time != AV_NOPTS_VALUE ? vs->start_time : 0;
    info_.width = d.video->width;
    info_.height = d.video->height;
    AVRational rate = vs->avg_frame_rate.num ? vs->avg_frame_rate : vs->r_frame_rate;
    // 30000/1001 pictures a second gives 1000 * 1001 / 30000, about 33.37 ms; without a usable
    // rate 40 ms is assumed.
    info_.frameMs = rate.num > 0 ? 1000.0 * rate.den / rate.num : 40;
    // The container's duration is in microseconds: 12345678 becomes 12345 ms. An unknown one
    // leaves durationMs at 0.
    if (d.format->duration > 0) info_.durationMs = d.format->duration / (AV_TIME_BASE / 1000);
    d.audioIndex = av_find_best_stream(d.format, AVMEDIA_TYPE_AUDIO, -1, d.videoIndex, nullptr, 0);
    if (d.audioIndex >= 0) {
        // Sound is optional: if its codec does not open, the file still plays silently, and the
        // text is kept out of *error because Open succeeds.
        std::string ignored;
        d.audio = OpenCodec(d.format->streams[d.audioIndex], 1, &ignored);
        info_.hasAudio = d.audio != nullptr;
    }
    return true;
}

std::optional<DecodedSound> VideoDecoder::DecodeSound(double maxSeconds) {
    Impl& d = *impl_;
    if (!d.format || !d.audio) return std::nullopt;
    AVCodecContext* a = d.audio.get();
    DecodedSound sound;
    sound.rate = a->sample_rate;
    // Mono stays mono and a six-channel track is mixed to two. The rate is unchanged, so the
    // converter alters only layout and sample format.
    sound.channels = std::clamp(a->ch_layout.nb_channels, 1, 2);
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, sound.channels);
    SwrContext* swr = nullptr;
    if (sound.rate <= 0 ||
        swr_alloc_set_opts2(&swr, &outLayout, AV_SAMPLE_FMT_FLT, sound.rate, &a->ch_layout,
                            a->sample_fmt, a->sample_rate, 0, nullptr) < 0 ||
        swr_init(swr) < 0) {
        swr_free(&swr);
        return std::nullopt;
    }
    // Counts single floats, not sample frames: 10 s of stereo at 48000 Hz is 960000 values.
    const size_t maxValues = static_cast<size_t>(maxSeconds * sound.rate) * sound.channels;
    d.drained = false;
    while (sound.samples.size() < maxValues && d.ReceiveFrame(a, d.audioIndex)) {
        const size_t at = sound.samples.size();
        const int room = swr_get_out_samples(swr, d.frame->nb_samples);
        // Grows by the converter's upper estimate so that it can write in place, then shrinks
        // below to what it really produced; a negative result adds nothing.
        sound.samples.resize(at + static_cast<size_t>(std::max(room, 0)) * sound.channels);
        auto* out = reinterpret_cast<uint8_t*>(sound.samples.data() + at);
        int got = swr_convert(swr, &out, room, const_cast<const uint8_t**>(d.frame->extended_data),
                              d.frame->nb_samples);
        sound.samples.resize(at + static_cast<size_t>(std::max(got, 0)) * sound.channels);
    }
    swr_free(&swr);
    // The last frame may run past the limit, so the excess is cut off.
    sound.samples.resize(std::min(sound.samples.size(), maxValues));
    avcodec_flush_buffers(a);
    // Reading the sound has consumed the video packets too; without this Next would start wherever
    // the sound stopped.
    d.Rewind();
    if (sound.samples.empty()) return std::nullopt;
    return sound;
}

bool VideoDecoder::Next(DecodedPicture& out, int64_t skipBeforeMs) {
    Impl& d = *impl_;
    if (!d.format) return false;
    const AVRational base = d.format->streams[d.videoIndex]->time_base;
    // DecodeSound or an earlier Next may have left a text here.
    d.failure.clear();
    for (;;) {
        if (!d.ReceiveFrame(d.video.get(), d.videoIndex)) return false;
        int64_t pts = d.ToMs(d.frame->best_effort_timestamp, base);
        // With 40 ms pictures and skipBeforeMs 1000, the one at 960 ends at 1000 and is skipped,
        // while one at 961 is still showing and is returned.
        if (skipBeforeMs >= 0 && pts + info_.frameMs <= skipBeforeMs) continue;
        const int w = d.frame->width, h = d.frame->height;
        if (!SidesAcceptable(w, h)) {  // a stream that grows past the limit ends
            d.failure = TooLarge(d.path, w, h);
            return false;
        }
        // Reuses the scaler while size and pixel format stay the same and replaces it when the
        // stream changes either midway.
        d.scaler =
            sws_getCachedContext(d.scaler, w, h, static_cast<AVPixelFormat>(d.frame->format), w, h,
                                 AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!d.scaler) return false;
        out.ptsMs = pts;
        out.width = w;
        out.height = h;
        out.rgba.resize(static_cast<size_t>(w) * h * 4);
        uint8_t* dst[4] = {out.rgba.data(), nullptr, nullptr, nullptr};
        int dstStride[4] = {w * 4, 0, 0, 0};
        sws_scale(d.scaler, d.frame->data, d.frame->linesize, 0, h, dst, dstStride);
        return true;
    }
}

const std::string& VideoDecoder::failure() const {
    return impl_->failure;
}

bool VideoDecoder::Seek(int64_t ms) {
    Impl& d = *impl_;
    if (!d.format) return false;
    const AVStream* vs = d.format->streams[d.videoIndex];
    // The inverse of ToMs: 2000 ms with a base of 1/90000 and startPts 9000 seeks to 189000.
    int64_t target = d.startPts + av_rescale_q(ms, AVRational{1, 1000}, vs->time_base);
    int rc = av_seek_frame(d.format, d.videoIndex, target, AVSEEK_FLAG_BACKWARD);
    // Drops frames the codec still holds from the old position, and clearing drained lets reading
    // resume after the end. The next picture may lie before ms, which is what skipBeforeMs in Next
    // is for.
    avcodec_flush_buffers(d.video.get());
    d.drained = false;
    return rc >= 0;
}

}  // namespace engine
