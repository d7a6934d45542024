/*
 * Turns PNG or JPEG bytes into packed RGBA, and RGBA back into PNG. DecodeImage picks the decoder
 * from the leading bytes; each decoder reads the header, passes its sides to SizeAcceptable and
 * only then allocates pixels. A failure gives false or an empty vector, plus a fragment in `why`
 * that callers such as Texture2D put after the picture's name. The decoders hand over pixels only
 * once the whole picture has decoded, so a failed call leaves the caller's image as it was.
 */
#include "engine/assets/image_codecs.h"

// libjpeg's header needs FILE and size_t declared first.
#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

// Checked from the header, before the pixels are allocated, so that a damaged or hostile header
// cannot ask for gigabytes.
bool SizeAcceptable(long w, long h, int maxSide, std::string& why) {
    // A side equal to maxSide passes. At the default 4096 this caps the RGBA buffer at 4096 x 4096
    // x 4 bytes, 64 MiB.
    if (w > 0 && h > 0 && w <= maxSide && h <= maxSide) return true;
    why = "has an unusable size " + std::to_string(w) + "x" + std::to_string(h);
    if (w > maxSide || h > maxSide) why += ", larger than " + std::to_string(maxSide) + " a side";
    return false;
}

bool DecodePNG(const std::vector<uint8_t>& bytes, int maxSide, DecodedImage& out,
               std::string& why) {
    png_image image{};
    // libpng's simplified API wants the struct zeroed and the version set before its first call.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        why = std::string("PNG does not decode: ") + image.message;
        png_image_free(&image);
        return false;
    }
    if (!SizeAcceptable(image.width, image.height, maxSide, why)) {
        // A successful begin_read leaves libpng's read state attached to the image, so leaving
        // before finish_read has to free it.
        png_image_free(&image);
        return false;
    }
    // Must precede PNG_IMAGE_SIZE, which depends on the format: 3x2 pixels in RGBA take 24 bytes.
    // It also makes finish_read convert palette, grey and 16-bit files to 8-bit RGBA.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        why = std::string("PNG does not decode: ") + image.message;
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba = std::move(pixels);
    return true;
}

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to
// DecodeJPEG. Messages are kept instead of printed.
struct JpegErrors {
    // Must stay the first member: the handlers cast the jpeg_error_mgr pointer in cinfo->err back
    // to JpegErrors.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

// Unlike JpegErrorExit this returns, so libjpeg carries on decoding after a warning.
void JpegKeepMessage(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
}

// Everything that lives across the setjmp is owned by the caller, so the jump skips no
// destructor.
bool DecodeJPEGInto(const std::vector<uint8_t>& bytes, int maxSide, jpeg_decompress_struct& cinfo,
                    JpegErrors& errors, DecodedImage& out, std::vector<uint8_t>& row,
                    std::string& why) {
    // Zero on the first pass, 1 when JpegErrorExit jumps here. It comes before
    // jpeg_create_decompress because that call can already report an error.
    if (setjmp(errors.jump)) {
        why = std::string("JPEG does not decode: ") + errors.message;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    if (!SizeAcceptable(cinfo.image_width, cinfo.image_height, maxSide, why)) return false;
    // Set after the header is read, which fills in a default, and before decompression starts,
    // which fixes the choice. Grey files come out as three components too, as the copy loop
    // expects.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    out.width = static_cast<int>(cinfo.output_width);
    out.height = static_cast<int>(cinfo.output_height);
    // Filling with 255 makes every alpha opaque in advance; the loop below writes only the three
    // colour bytes.
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 255);
    row.resize(static_cast<size_t>(out.width) * cinfo.output_components);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[1] = {row.data()};
        // Worked out before jpeg_read_scanlines, which advances output_scanline. At width 4, row 2
        // starts at byte 2 x 4 x 4 = 32.
        uint8_t* dst = out.rgba.data() + static_cast<size_t>(cinfo.output_scanline) * out.width * 4;
        jpeg_read_scanlines(&cinfo, rows, 1);
        for (int x = 0; x < out.width; ++x) std::memcpy(dst + 4 * x, row.data() + 3 * x, 3);
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

bool DecodeJPEG(const std::vector<uint8_t>& bytes, int maxSide, DecodedImage& out,
                std::string& why) {
    jpeg_decompress_struct cinfo{};
    JpegErrors errors{};
    // jpeg_std_error fills in the default handlers, so ours are installed after it.
    cinfo.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = JpegErrorExit;
    errors.mgr.output_message = JpegKeepMessage;
    std::vector<uint8_t> row;
    DecodedImage decoded;
    bool ok = DecodeJPEGInto(bytes, maxSide, cinfo, errors, decoded, row, why);
    // Reached after success, a refused size and a jump alike, so libjpeg's memory is released on
    // each path.
    jpeg_destroy_decompress(&cinfo);
    if (ok) out = std::move(decoded);
    return ok;
}

}  // namespace

bool IsPNG(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

bool IsJPEG(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

bool DecodeImage(const std::vector<uint8_t>& bytes, DecodedImage& out, std::string& why,
                 int maxSide) {
    if (IsPNG(bytes)) return DecodePNG(bytes, maxSide, out, why);
    if (IsJPEG(bytes)) return DecodeJPEG(bytes, maxSide, out, why);
    why = bytes.empty() ? "is empty" : "is neither PNG nor JPEG";
    return false;
}

namespace {

std::vector<uint8_t> DropAlpha(const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> rgb;
    rgb.reserve(rgba.size() / 4 * 3);
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) rgb.insert(rgb.end(), &rgba[i], &rgba[i] + 3);
    return rgb;
}

}  // namespace

std::vector<uint8_t> EncodePNG(int width, int height, const std::vector<uint8_t>& rgba,
                               std::string& why, bool keepAlpha) {
    // The exact size match matters because libpng gets only a pointer and would read past a
    // shorter buffer.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
        why = "has no pixels to encode";
        return {};
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = keepAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // Lives until the function returns, because `pixels` may point into it.
    const std::vector<uint8_t> rgb = keepAlpha ? std::vector<uint8_t>() : DropAlpha(rgba);
    const uint8_t* pixels = keepAlpha ? rgba.data() : rgb.data();
    png_alloc_size_t size = 0;
    // With no output buffer libpng only computes the size needed; the second call writes the file.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr)) {
        why = std::string("PNG encoding failed: ") + image.message;
        return {};
    }
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, nullptr)) {
        why = std::string("PNG encoding failed: ") + image.message;
        return {};
    }
    out.resize(size);
    return out;
}

}  // namespace engine
