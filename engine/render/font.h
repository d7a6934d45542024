// Glyphs for text: FreeType rasterises, fontconfig finds the fonts, and every glyph is kept once
// rendered, so a frame of unchanged labels touches FreeType not at all.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

struct Glyph {
    // Coverage, one byte a pixel, rows from the top.
    int width = 0, height = 0;
    std::vector<uint8_t> coverage;
    // Offset of the bitmap's top-left corner from the pen on the baseline (top is upwards).
    int left = 0, top = 0;
    float advance = 0;  // pixels
};

struct FontMetrics {
    float ascender = 0;   // above the baseline, pixels
    float descender = 0;  // below the baseline, pixels (positive)
    float lineHeight = 0;
};

class FontLibrary {
  public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Uses this font file instead of the one fontconfig picks; an empty path goes back to
    // fontconfig. Glyphs already rendered are dropped.
    void SetFontPath(const std::string& path);
    // The primary font in use (empty when none could be loaded).
    const std::string& fontPath();

    // The glyph of a code point at a pixel size. A code point the primary font lacks comes from
    // a fallback font that has it, or is drawn as the primary font's missing-glyph box.
    const Glyph& GetGlyph(char32_t c, int pixelSize);
    FontMetrics Metrics(int pixelSize);

    // Starts the glyph cache over when it has grown past its bound. Glyph references stay valid
    // until then, so the renderer calls this between frames only.
    void Trim();
    size_t cachedGlyphs() const { return glyphs_.size(); }

  private:
    struct Face;
    Face* Primary();
    Face* FaceFor(char32_t c);
    Face* LoadFace(const std::string& path, int index);
    void DropGlyphs();

    struct Library;
    std::unique_ptr<Library> lib_;
    std::string overridePath_;
    bool primaryTried_ = false;
    Face* primary_ = nullptr;
    std::vector<std::unique_ptr<Face>> faces_;
    std::unordered_map<char32_t, Face*> fallbackFor_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::unordered_map<int, FontMetrics> metrics_;
};

// The file fontconfig offers for a pattern ("sans-serif:lang=zh-cn"), and its face index.
struct FontFile {
    std::string path;
    int index = 0;
};
FontFile FindFont(const std::string& pattern);

}  // namespace engine
