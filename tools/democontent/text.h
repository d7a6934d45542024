#pragma once
// Text drawn with FreeType from a font found through fontconfig: the CJK font of the project
// (WenQuanYi Micro Hei) when installed, else whatever sans-serif font the machine has. With no
// usable font at all the pictures are still produced, without their labels, and a warning says
// so once.
#include <memory>
#include <string>
#include <string_view>

#include "tools/democontent/canvas.h"

namespace democontent {

class Font {
  public:
    // The font shared by every picture, loaded on first use.
    static Font& shared();
    ~Font();

    bool available() const;
    const std::string& file() const { return file_; }
    // True when the font has glyphs for traditional Chinese.
    bool hasChinese() const { return hasChinese_; }

    // Texts are given in traditional characters and drawn in the current script (script.h).
    float measure(std::string_view utf8, float pixelSize);
    // Draws text with its baseline at y, starting at x.
    void draw(Canvas& canvas, std::string_view utf8, float x, float baselineY, float pixelSize,
              Rgba colour);
    // Draws text centred on cx with its visual middle at cy.
    void drawCentred(Canvas& canvas, std::string_view utf8, float cx, float cy, float pixelSize,
                     Rgba colour);

  private:
    Font();
    struct Face;
    std::unique_ptr<Face> face_;
    std::string file_;
    bool hasChinese_ = false;
};

}  // namespace democontent
