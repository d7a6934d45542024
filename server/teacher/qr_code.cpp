/*
 * Encodes a text with libqrencode and turns the module grid into SVG path data, row by row, with
 * one rectangle for each run of dark modules.
 */
#include "server/teacher/qr_code.h"

#include <qrencode.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace server::teacher {

QrPath EncodeQr(std::string_view text) {
    const std::string copy(text);  // libqrencode takes a NUL-terminated string
    // Version 0 lets the library pick the smallest size that fits; the unique_ptr frees the code
    // on each way out, exceptions included.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(copy.c_str(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code) throw std::runtime_error("the text does not fit in a QR code");
    constexpr int kQuiet = 4;
    const int width = code->width;
    QrPath qr;
    // A code 21 modules wide gives 21 + 2 * 4 = 29.
    qr.size = width + 2 * kQuiet;
    for (int y = 0; y < width; ++y) {
        for (int x = 0; x < width;) {
            // Only the lowest bit of a module's byte tells dark from light; the others carry other
            // information.
            auto dark = [&](int at) { return (code->data[y * width + at] & 1) != 0; };
            if (!dark(x)) {
                ++x;
                continue;
            }
            int run = 1;
            while (x + run < width && dark(x + run)) ++run;
            // Seven dark modules from x 0 in row 0 become "M4 4h7v1h-7z": right 7, down 1, back 7,
            // close.
            qr.path += "M" + std::to_string(x + kQuiet) + " " + std::to_string(y + kQuiet) + "h" +
                       std::to_string(run) + "v1h-" + std::to_string(run) + "z";
            x += run;
        }
    }
    return qr;
}

}  // namespace server::teacher
