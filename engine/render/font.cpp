/*
 * Turns a code point and a pixel size into a coverage bitmap with offsets and advance, rendering
 * on the first request and answering from a map afterwards. A miss picks the primary face or a
 * fallback found through fontconfig, sets its size and copies FreeType's bitmap out. One list owns
 * the open faces; the primary pointer and the fallback map borrow from it, so all three are reset
 * together. Failed lookups are remembered as well, so they are not repeated on every call.
 */
#include "engine/render/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

#include "engine/core/log.h"

namespace engine {

namespace {
// Glyphs kept before the cache starts over; several screens of CJK text in a few sizes.
constexpr size_t kMaxCachedGlyphs = 20000;
constexpr const char* kDefaultPattern = "sans-serif:lang=zh-cn";

// Size in the high half, code point in the low: U+0041 at 16 pixels gives 0x1000000041, so
// different pairs get different keys.
uint64_t GlyphKey(char32_t c, int pixelSize) {
    return (static_cast<uint64_t>(pixelSize) << 32) | static_cast<uint64_t>(c);
}
float FromFixed(FT_Pos v) {
    return static_cast<float>(v) / 64.0f;
}
}  // namespace

struct FontLibrary::Library {
    FT_Library ft = nullptr;
    Library() {
        if (FT_Init_FreeType(&ft) != 0) ft = nullptr;
    }
    ~Library() {
        if (ft) FT_Done_FreeType(ft);
    }
};

struct FontLibrary::Face {
    std::string path;
    int index = 0;
    FT_Face face = nullptr;
    int pixelSize = 0;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
    // A face holds one size at a time and serves every size asked for, so this must run before
    // loading a glyph or reading metrics. Width 0 means the same as the height.
    void SetSize(int px) {
        if (px == pixelSize) return;
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
        pixelSize = px;
    }
};

FontFile FindFont(const std::string& pattern) {
    FontFile found;
    if (!FcInit()) return found;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat) return found;
    // Both substitutions must come before the match: they apply the user's configuration, then
    // fill in what the pattern leaves open.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    if (FcPattern* match = FcFontMatch(nullptr, pat, &result)) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
            found.path = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) found.index = index;
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return found;
}

namespace {
// A font fontconfig knows that covers the code point.
FontFile FindFontCovering(char32_t c) {
    FontFile found;
    if (!FcInit()) return found;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(kDefaultPattern));
    FcCharSet* set = FcCharSetCreate();
    FcCharSetAddChar(set, static_cast<FcChar32>(c));
    FcPatternAddCharSet(pat, FC_CHARSET, set);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    if (FcPattern* match = FcFontMatch(nullptr, pat, &result)) {
        FcCharSet* has = nullptr;
        FcChar8* file = nullptr;
        int index = 0;
        // Fontconfig returns its closest font even when that lacks the character, so the match's
        // own character set decides; otherwise the path stays empty.
        if (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
            FcCharSetHasChar(has, static_cast<FcChar32>(c)) &&
            FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            found.path = reinterpret_cast<const char*>(file);
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
                found.index = index;
        }
        FcPatternDestroy(match);
    }
    FcCharSetDestroy(set);
    FcPatternDestroy(pat);
    return found;
}
}  // namespace

FontLibrary::FontLibrary() : lib_(std::make_unique<Library>()) {}
FontLibrary::~FontLibrary() {
    // Faces go before the library that made them.
    glyphs_.clear();
    faces_.clear();
}

void FontLibrary::SetFontPath(const std::string& path) {
    if (path == overridePath_ && primaryTried_) return;
    overridePath_ = path;
    primaryTried_ = false;
    // primary_ and fallbackFor_ point into faces_, so they are emptied with it. References handed
    // out by GetGlyph end here too.
    primary_ = nullptr;
    fallbackFor_.clear();
    faces_.clear();
    DropGlyphs();
}

void FontLibrary::DropGlyphs() {
    glyphs_.clear();
    metrics_.clear();
}

// Faces are held by pointer, so an address returned here survives growth of the list. A failure is
// not remembered here; Primary and FaceFor do that.
FontLibrary::Face* FontLibrary::LoadFace(const std::string& path, int index) {
    for (auto& f : faces_)
        if (f->path == path && f->index == index) return f.get();
    if (!lib_->ft || path.empty()) return nullptr;
    auto face = std::make_unique<Face>();
    face->path = path;
    face->index = index;
    if (FT_New_Face(lib_->ft, path.c_str(), index, &face->face) != 0) {
        face->face = nullptr;
        Debug::LogWarning("font: cannot load " + path);
        return nullptr;
    }
    faces_.push_back(std::move(face));
    return faces_.back().get();
}

FontLibrary::Face* FontLibrary::Primary() {
    if (!primaryTried_) {
        primaryTried_ = true;
        FontFile file =
            overridePath_.empty() ? FindFont(kDefaultPattern) : FontFile{overridePath_, 0};
        primary_ = LoadFace(file.path, file.index);
        if (!primary_) Debug::LogWarning("font: no font available; text is not drawn");
    }
    return primary_;
}

const std::string& FontLibrary::fontPath() {
    static const std::string none;
    Face* f = Primary();
    return f ? f->path : none;
}

FontLibrary::Face* FontLibrary::FaceFor(char32_t c) {
    Face* primary = Primary();
    if (!primary || FT_Get_Char_Index(primary->face, c) != 0) return primary;
    auto it = fallbackFor_.find(c);
    if (it != fallbackFor_.end()) return it->second;
    FontFile file = FindFontCovering(c);
    Face* face = file.path.empty() ? nullptr : LoadFace(file.path, file.index);
    // FreeType has the last word on coverage. A miss is stored as the primary face, so fontconfig
    // is asked once per code point until the font path changes.
    if (face && FT_Get_Char_Index(face->face, c) == 0) face = nullptr;
    return fallbackFor_[c] = face ? face : primary;
}

const Glyph& FontLibrary::GetGlyph(char32_t c, int pixelSize) {
    uint64_t key = GlyphKey(c, pixelSize);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    // Entered before rendering, so a failure leaves an empty glyph that later calls return at
    // once. Adding other glyphs does not move this one: unordered_map keeps its elements in place.
    Glyph& g = glyphs_[key];
    Face* face = FaceFor(c);
    if (!face || pixelSize <= 0) return g;
    face->SetSize(pixelSize);
    FT_UInt index = FT_Get_Char_Index(face->face, c);
    // Embedded bitmaps are skipped so that the outline is rendered as one grey byte a pixel, as
    // copied below.
    if (FT_Load_Glyph(face->face, index, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP) != 0) return g;
    FT_GlyphSlot slot = face->face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.advance = FromFixed(slot->advance.x);
    g.coverage.resize(static_cast<size_t>(g.width) * g.height);
    // FreeType may pad its rows: pitch steps through the source, width through the packed copy.
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            g.coverage[static_cast<size_t>(y) * g.width + x] = bm.buffer[y * bm.pitch + x];
    return g;
}

void FontLibrary::Trim() {
    if (glyphs_.size() >= kMaxCachedGlyphs) glyphs_.clear();
}

FontMetrics FontLibrary::Metrics(int pixelSize) {
    if (auto it = metrics_.find(pixelSize); it != metrics_.end()) return it->second;
    FontMetrics m;
    Face* face = Primary();
    if (face && pixelSize > 0) {
        face->SetSize(pixelSize);
        const FT_Size_Metrics& sm = face->face->size->metrics;
        m.ascender = FromFixed(sm.ascender);
        m.descender = std::fabs(FromFixed(sm.descender));
        m.lineHeight = FromFixed(sm.height);
    } else {
        // Without a usable font, layout still gets proportions: 20 pixels give 16 above, 4 below
        // and a line of 20.
        m = {pixelSize * 0.8f, pixelSize * 0.2f, static_cast<float>(pixelSize)};
    }
    return metrics_[pixelSize] = m;
}

}  // namespace engine
