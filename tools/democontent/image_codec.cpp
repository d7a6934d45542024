/*
 * Encodes canvases as PNG or JPEG in memory, and decodes such bytes in full to learn the picture's
 * size. Fatal errors in both encoders and the JPEG decoder come back by longjmp to a setjmp in the
 * same function, which releases the library's state and then throws or returns nullopt. The PNG
 * decoder uses libpng's simplified interface, which returns a status instead. Vectors used after a
 * setjmp are constructed before it, so that a jump never skips their construction or destruction.
 */
#include "tools/democontent/image_codec.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <stdexcept>

namespace democontent {
namespace {

// libpng calls this repeatedly with pieces of the file; the io pointer is the Bytes object given
// to png_set_write_fn().
void appendToBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

struct JpegErrorManager {
    // This must stay the first member: libjpeg only knows a pointer to it, and jpegErrorExit()
    // casts that pointer back to the whole struct.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
};

// libjpeg requires that this handler never returns. The text is formatted before the jump, while
// the library's error state is still intact.
void jpegErrorExit(j_common_ptr info) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    info->err->format_message(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// Rows of the canvas without alpha.
std::vector<uint8_t> rgbRows(const Canvas& canvas) {
    const std::vector<uint8_t>& rgba = canvas.pixels();
    // Four bytes per pixel become three: a 2x1 canvas shrinks from 8 bytes to 6.
    std::vector<uint8_t> rgb(rgba.size() / 4 * 3);
    for (size_t i = 0, j = 0; i < rgba.size(); i += 4, j += 3) {
        rgb[j] = rgba[i];
        rgb[j + 1] = rgba[i + 1];
        rgb[j + 2] = rgba[i + 2];
    }
    return rgb;
}

}  // namespace

Bytes encodePng(const Canvas& canvas) {
    const bool alpha = canvas.hasTransparency();
    const std::vector<uint8_t> data = alpha ? canvas.pixels() : rgbRows(canvas);
    const int channels = alpha ? 4 : 3;
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // setjmp returns 0 at first and nonzero when libpng jumps back after an error. The null test
    // comes first because png_jmpbuf() needs a valid struct.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("PNG encoding failed");
    }
    png_set_write_fn(png, &out, appendToBytes, nullptr);
    png_set_IHDR(png, info, canvas.width(), canvas.height(), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are packed without padding: at width 10 in RGB, row 2 starts at byte 2 * 10 * 3 = 60.
    for (int y = 0; y < canvas.height(); ++y)
        png_write_row(png, &data[static_cast<size_t>(y) * canvas.width() * channels]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes encodeJpeg(const Canvas& canvas, int quality) {
    std::vector<uint8_t> rgb = rgbRows(canvas);
    jpeg_compress_struct cinfo{};
    JpegErrorManager errors;
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jpegErrorExit;
    // A null buffer makes libjpeg allocate the output itself and grow it as needed; it belongs to
    // this function, which must release it with free().
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        throw std::runtime_error(std::string("JPEG encoding failed: ") + errors.message);
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = canvas.width();
    cinfo.image_height = canvas.height();
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines() advances next_scanline, so the loop has no counter of its own.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = &rgb[static_cast<size_t>(cinfo.next_scanline) * canvas.width() * 3];
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Destroying the compressor leaves the output buffer alone, so it can still be copied here.
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

std::optional<PictureInfo> decodePng(const Bytes& bytes, std::string* error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        *error = image.message;
        return std::nullopt;
    }
    // The format must be set before PNG_IMAGE_SIZE is used: RGBA makes it width * height * 4
    // bytes.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        *error = image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    // libpng reports truncated data and bad checksums as warnings of a "successful" read.
    if (image.warning_or_error) {
        *error = image.message;
        return std::nullopt;
    }
    return PictureInfo{static_cast<int>(image.width), static_cast<int>(image.height)};
}

std::optional<PictureInfo> decodeJpeg(const Bytes& bytes, std::string* error) {
    jpeg_decompress_struct cinfo{};
    JpegErrorManager errors;
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jpegErrorExit;
    errors.base.output_message = [](j_common_ptr) {};  // warnings are counted, not printed
    std::vector<uint8_t> row;
    if (setjmp(errors.jump)) {
        *error = errors.message;
        jpeg_destroy_decompress(&cinfo);
        return std::nullopt;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    // The output size is only settled by jpeg_start_decompress(). One row is reused for all lines,
    // since the pixels themselves are not kept.
    row.resize(static_cast<size_t>(cinfo.output_width) * cinfo.output_components);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
    }
    // A truncated stream is padded with grey by libjpeg and only flagged as a warning.
    const bool truncated = cinfo.err->num_warnings > 0;
    PictureInfo info{static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height)};
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (truncated) {
        *error = "corrupt or truncated JPEG data";
        return std::nullopt;
    }
    return info;
}

}  // namespace democontent
