// QR codes (libqrencode) as an SVG path, for the sign-in cards.
#pragma once

#include <string>
#include <string_view>

namespace server::teacher {

struct QrPath {
    int size = 0;      // modules on a side, the quiet zone of 4 on each side included
    std::string path;  // SVG path data in module units: one "M x y h n v1 h-n z" per dark run
};

// Throws std::runtime_error when the text does not fit in a QR code.
QrPath EncodeQr(std::string_view text);

}  // namespace server::teacher
