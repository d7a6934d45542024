/*
 * Finds one font through fontconfig, loads it with FreeType, and measures text or blends it into a
 * Canvas with it. The single instance is built on first use; its constructor leaves either a
 * loaded face or a null one after a warning, and with a null face measuring gives 0 and drawing
 * does nothing. Both operations convert their text with inScript(), decode it to code points and
 * load one glyph at a time. They share the face's pixel size and its one glyph slot, so each call
 * sets the size again and uses a glyph before loading the next.
 */
#include "tools/democontent/text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>

#include "tools/democontent/script.h"
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>

namespace democontent {

struct Font::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // A face belongs to its library, so it is released first. The null checks cover a constructor
    // that stopped at either step.
    ~Face() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

namespace {

struct FontFile {
    std::string path;
    int index = 0;
    bool hasChinese = false;
};

// Asks fontconfig for the best font for traditional Chinese labels; the match may be any font
// if no CJK font is installed, which the caller reports.
FontFile findFontFile() {
    FontFile found;
    // An empty path is how failure reaches the constructor, which tests for it before touching
    // FreeType.
    if (!FcInit()) return found;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("WenQuanYi Micro Hei"));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-tw"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        // file and charset point into match, so the path is copied and the charset queried before
        // match is destroyed.
        FcChar8* file = nullptr;
        int index = 0;
        FcCharSet* charset = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) found.path = (char*)file;
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) found.index = index;
        if (FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch)
            found.hasChinese = FcCharSetHasChar(charset, 0x5716);  // 圖
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return found;
}

// Unicode code points of a UTF-8 string (malformed bytes become U+FFFD).
std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the number of continuation bytes: 110 means one, 1110
        // two, 11110 three. A stray continuation byte matches none of these and gets -1.
        const int extra = lead < 0x80         ? 0
                          : (lead >> 5) == 6  ? 1
                          : (lead >> 4) == 14 ? 2
                          : (lead >> 3) == 30 ? 3
                                              : -1;
        bool valid = extra >= 0 && i + extra < s.size();
        // The mask keeps the lead's payload bits. For E5 9C 96, extra is 2 and the mask 0x0F, so
        // cp goes 5, 0x15C, 0x5716.
        char32_t cp = valid ? (extra == 0 ? lead : lead & (0x3F >> extra)) : 0;
        for (int k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            valid = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        out.push_back(valid ? cp : 0xFFFD);
        // After a malformed sequence only one byte is skipped, so a good character right behind it
        // is still decoded.
        i += valid ? extra + 1 : 1;
    }
    return out;
}

}  // namespace

Font& Font::shared() {
    static Font font;
    return font;
}

Font::Font() : face_(std::make_unique<Face>()) {
    const FontFile found = findFontFile();
    if (!found.path.empty() && FT_Init_FreeType(&face_->library) == 0 &&
        FT_New_Face(face_->library, found.path.c_str(), found.index, &face_->face) == 0) {
        file_ = found.path;
        hasChinese_ = found.hasChinese;
    } else {
        face_->face = nullptr;
        std::fprintf(stderr,
                     "democontent: warning: no usable font found through fontconfig; pictures "
                     "are drawn without text (install fonts-wqy-microhei)\n");
        return;
    }
    if (!hasChinese_)
        std::fprintf(stderr,
                     "democontent: warning: %s has no Chinese glyphs; Chinese labels will show "
                     "as boxes (install fonts-wqy-microhei)\n",
                     file_.c_str());
}

// Releasing fontconfig at exit keeps leak checkers quiet about its configuration.
Font::~Font() {
    face_.reset();
    FcFini();
}

bool Font::available() const {
    return face_->face != nullptr;
}

float Font::measure(std::string_view traditional, float pixelSize) {
    if (!available()) return 0;
    const std::string utf8 = inScript(traditional);
    FT_Set_Pixel_Sizes(face_->face, 0, static_cast<FT_UInt>(std::lround(pixelSize)));
    float width = 0;
    // Advances come in 64ths of a pixel, so 1408 adds 22. A glyph that fails to load adds nothing,
    // matching draw(), which skips it.
    for (char32_t ch : decodeUtf8(utf8))
        if (FT_Load_Char(face_->face, ch, FT_LOAD_DEFAULT) == 0)
            width += face_->face->glyph->advance.x / 64.0f;
    return width;
}

void Font::draw(Canvas& canvas, std::string_view traditional, float x, float baselineY,
                float pixelSize, Rgba colour) {
    if (!available()) return;
    const std::string utf8 = inScript(traditional);
    FT_Face face = face_->face;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::lround(pixelSize)));
    float penX = x;
    // The baseline is rounded once for the whole text, while penX keeps its fraction and is
    // rounded per glyph, so rounding errors do not add up along the line.
    const int baseline = static_cast<int>(std::lround(baselineY));
    for (char32_t ch : decodeUtf8(utf8)) {
        if (FT_Load_Char(face, ch, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot glyph = face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        const int left = static_cast<int>(std::lround(penX)) + glyph->bitmap_left;
        // bitmap_top counts upwards from the baseline but rows grow downwards: baseline 100 and
        // bitmap_top 17 start the glyph at row 83.
        const int top = baseline - glyph->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row)
            for (unsigned col = 0; col < bitmap.width; ++col) {
                // Rows are pitch bytes apart, which can be more than width. Each byte is coverage
                // from 0 to 255, used as the blend's opacity.
                const uint8_t value = bitmap.buffer[row * bitmap.pitch + col];
                if (value) canvas.blend(left + col, top + row, colour, value / 255.0f);
            }
        penX += glyph->advance.x / 64.0f;
    }
}

// With size 20 and cy 50 the baseline is 57.2, which draw() rounds to 57. The text is passed on
// unconverted because measure() and draw() each apply inScript().
void Font::drawCentred(Canvas& canvas, std::string_view utf8, float cx, float cy, float pixelSize,
                       Rgba colour) {
    // Cap height of CJK and Latin text sits at about 0.36 of the pixel size above the middle.
    draw(canvas, utf8, cx - measure(utf8, pixelSize) / 2, cy + pixelSize * 0.36f, pixelSize,
         colour);
}

}  // namespace democontent
