#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/input.h"
#include "engine/render/png_file.h"
#include "engine/render/text_layout.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/widgets.h"

namespace engine {

namespace {

// A picture to place: part of a texture (or a flat colour) over a rectangle of the object's own
// frame, tinted, maybe cut by a radial fill.
struct Picture {
    const Texture2D* texture = nullptr;
    SourceRect source;
    Rect local;
    Rgba8 tint;
    Frame::Keep keep;
};

const Texture2D& WhiteTexel() {
    static const Texture2D white = [] {
        Texture2D t(1, 1);
        t.pixels().assign(4, 255);
        return t;
    }();
    return white;
}

// Axis-aligned and not mirrored: the fast path applies (y flips from up to down).
bool Upright(const Affine2D& m) {
    return std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f && m.a > 0 && m.d < 0;
}

FrameRect UprightRect(const Affine2D& m, const Rect& r) {
    Vec2 topLeft = m.Apply({r.x, r.y + r.height});
    Vec2 bottomRight = m.Apply({r.x + r.width, r.y});
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

FrameRect BoundsOf(const Affine2D& m, const Rect& r) {
    UiPlacement p;
    p.local = r;
    p.toCanvas = m;
    Rect b = p.Bounds();
    return {b.x, b.y, b.x + b.width, b.y + b.height};
}

// Frame pixel -> (u, v) across the rectangle r of the object's frame, v from the top.
InverseMap MapOnto(const Affine2D& inverse, const Rect& r) {
    const Affine2D& n = inverse;
    return {n.a / r.width,   n.c / r.width,   (n.tx - r.x) / r.width,
            -n.b / r.height, -n.d / r.height, (r.y + r.height - n.ty) / r.height};
}

Color Times(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The graphic's colour as drawn: its own, with its button's look multiplied in.
Rgba8 TintOf(const Graphic& graphic) {
    return Rgba8::From(Times(graphic.color, InteractionTint(graphic)));
}

SourceRect WholeOf(const Texture2D& t) {
    return {0, 0, static_cast<float>(t.width()), static_cast<float>(t.height())};
}

// The sprite's part of its texture, top row first (sprite rectangles count from the bottom).
SourceRect SourceOf(const Sprite& sprite) {
    const Texture2D& t = *sprite.texture;
    if (sprite.rect.width <= 0 || sprite.rect.height <= 0) return WholeOf(t);
    return {sprite.rect.x, t.height() - sprite.rect.y - sprite.rect.height, sprite.rect.width,
            sprite.rect.height};
}

// Shrinks the rectangle to the sprite's aspect, keeping the pivot's place.
Rect PreserveAspect(Rect r, const SourceRect& src, Vec2 pivot) {
    if (src.width <= 0 || src.height <= 0 || r.width <= 0 || r.height <= 0) return r;
    float spriteRatio = src.width / src.height;
    if (r.width / r.height > spriteRatio) {
        float w = r.height * spriteRatio;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    } else {
        float h = r.width / spriteRatio;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    }
    return r;
}

// Horizontal fill keeps the left part, vertical the bottom part, of both rectangles.
void CutLinearFill(Picture& p, FillMethod method, float amount) {
    if (method == FillMethod::Horizontal) {
        p.local.width *= amount;
        p.source.width *= amount;
    } else {
        p.local.height *= amount;
        p.source.y += p.source.height * (1 - amount);
        p.source.height *= amount;
    }
}

}  // namespace

struct Renderer::Pass {
    Frame& frame;
    Affine2D canvasToFrame;
    const std::unordered_map<std::type_index, Drawer>& drawers;
    FontLibrary& fonts;
    // The frame is cleared just before the first drawing, unless that drawing overwrites every
    // pixel (an opaque picture over the whole frame): the clear would be drawn over unseen.
    Rgba8 clearColour;
    bool clearPending = true;

    void ClearUnlessOverwritten(bool overwrites = false) {
        if (!clearPending) return;
        clearPending = false;
        if (!overwrites) frame.Clear(clearColour);
    }

    void Draw(const Picture& p, const Affine2D& m) {
        if (p.local.width <= 0 || p.local.height <= 0 || p.tint.a == 0) return;
        if (Upright(m)) {
            FrameRect dest = UprightRect(m, p.local);
            if (!p.texture && !p.keep) {
                ClearUnlessOverwritten();
                return frame.FillBox(ToPixelBox(dest), p.tint);
            }
            const Texture2D& tex = p.texture ? *p.texture : WhiteTexel();
            const SourceRect source = p.texture ? p.source : WholeOf(tex);
            ClearUnlessOverwritten(clearPending &&
                                   frame.PictureOverwrites(tex, source, dest, p.tint, p.keep));
            frame.DrawPicture(tex, source, dest, p.tint, p.keep);
            return;
        }
        ClearUnlessOverwritten();
        auto inverse = m.Inverse();
        if (!inverse) return;
        FrameRect b = BoundsOf(m, p.local);
        PixelBox box{static_cast<int>(std::floor(b.x0)), static_cast<int>(std::floor(b.y0)),
                     static_cast<int>(std::ceil(b.x1)), static_cast<int>(std::ceil(b.y1))};
        frame.DrawMapped(p.texture, p.source, box, MapOnto(*inverse, p.local), p.tint, p.keep);
    }

    void DrawImage(const Image& image, const UiPlacement& at, const Affine2D& m) {
        float amount = image.filled ? std::clamp(image.fillAmount, 0.0f, 1.0f) : 1.0f;
        if (amount <= 0) return;
        Picture p;
        p.local = at.local;
        p.tint = TintOf(image);
        const Sprite* sprite = image.sprite.get();
        if (sprite && sprite->texture) {
            p.texture = sprite->texture.get();
            p.source = SourceOf(*sprite);
            if (image.preserveAspect)
                p.local = PreserveAspect(p.local, p.source, image.gameObject().rect.pivot);
        } else {
            p.source = {0, 0, 1, 1};
        }
        if (image.filled && amount < 1) {
            if (image.fillMethod == FillMethod::Radial360)
                p.keep = Frame::Keep::Radial(amount);  // from the bottom, clockwise
            else
                CutLinearFill(p, image.fillMethod, amount);
        }
        Draw(p, m);
    }

    void DrawRawImage(const RawImage& raw, const UiPlacement& at, const Affine2D& m) {
        Picture p;
        p.local = at.local;
        p.tint = TintOf(raw);
        if (raw.texture && raw.texture->width() > 0) {
            p.texture = raw.texture.get();
            p.source = WholeOf(*raw.texture);
        }
        Draw(p, m);
    }

    void DrawText(const Text& text, const UiPlacement& at, const Affine2D& m) {
        const Color tint = InteractionTint(text);
        if (text.text.empty() || text.color.a * tint.a <= 0) return;
        ClearUnlessOverwritten();
        float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
        TextBox box{at.local.width * sx, at.local.height * sy, sx, text.alignment, text.fontSize};
        if (box.width <= 0 || box.height <= 0) return;
        TextLayout layout = LayoutText(
            fonts, ParseRichText(text.text, text.fontSize, text.color, text.richText), box);
        // Text does not turn: a turned label is drawn upright over its turned rectangle's
        // middle, where a tap finds it (from its top-left corner it would drift off the
        // rectangle as the turn grows).
        Vec2 origin = m.Apply({at.local.x, at.local.y + at.local.height});
        if (m.b != 0 || m.c != 0) {
            const Vec2 middle =
                m.Apply({at.local.x + at.local.width * 0.5f, at.local.y + at.local.height * 0.5f});
            origin = {middle.x - box.width * 0.5f, middle.y - box.height * 0.5f};
        }
        for (const PlacedGlyph& g : layout.glyphs) {
            const Glyph& glyph = *g.glyph;
            if (glyph.width == 0) continue;
            int x = static_cast<int>(std::lround(origin.x + g.penX)) + glyph.left;
            int y = static_cast<int>(std::lround(origin.y + g.baseline)) - glyph.top;
            frame.BlendMask(glyph.coverage.data(), glyph.width, glyph.height, glyph.width, x, y,
                            Rgba8::From(Times(g.color, tint)));
        }
    }

    Rect ScreenRectOf(const UiPlacement& at, const Affine2D& m) {
        FrameRect b = BoundsOf(m, at.local);
        return {b.x0, frame.height() - b.y1, b.width(), b.height()};
    }
};

FrameRect FlipToFrame(const Frame& frame, const Rect& r) {
    float h = static_cast<float>(frame.height());
    return {r.x, h - (r.y + r.height), r.x + r.width, h - r.y};
}

Renderer& Renderer::Get() {
    return Engine::Get().Service<Renderer>();
}

void Renderer::DrawObject(Pass& pass, GameObject& obj, const UiPlacement& at) {
    Affine2D m = pass.canvasToFrame * at.toCanvas;
    // What a scroll view's mask leaves open; an object wholly outside it draws nothing.
    PixelBox clip = pass.frame.Bounds();
    if (at.clipped) {
        clip = ToPixelBox(BoundsOf(pass.canvasToFrame, at.clip)).Intersect(clip);
        if (clip.Empty() || ToPixelBox(BoundsOf(m, at.local)).Intersect(clip).Empty()) return;
    }
    pass.frame.clip = clip;
    for (const auto& owned : obj.components()) {
        Component& c = *owned;
        if (c.IsDestroyed() || !c.enabled()) continue;
        if (auto* image = dynamic_cast<Image*>(&c)) {
            pass.DrawImage(*image, at, m);
        } else if (auto* raw = dynamic_cast<RawImage*>(&c)) {
            pass.DrawRawImage(*raw, at, m);
        } else if (auto* text = dynamic_cast<Text*>(&c)) {
            pass.DrawText(*text, at, m);
        } else if (auto* custom = dynamic_cast<CustomDraw*>(&c)) {
            pass.ClearUnlessOverwritten();
            custom->Draw(pass.frame, pass.ScreenRectOf(at, m));
            pass.frame.clip = clip;
        } else if (auto it = drawers_.find(typeid(c)); it != drawers_.end()) {
            pass.ClearUnlessOverwritten();
            it->second(c, pass.frame, pass.ScreenRectOf(at, m));
            pass.frame.clip = clip;
        }
    }
}

void Renderer::Render(Frame& frame) {
    fonts_.Trim();
    frame.clip = frame.Bounds();
    if (frame.width() <= 0 || frame.height() <= 0) return;
    const Rgba8 clearColour = Rgba8::From(clearColor);
    if (drawWorld) {
        frame.Clear(clearColour);
        drawWorld(frame);
        frame.clip = frame.Bounds();
    }
    // A frame of another shape than the screen's shows the whole canvas, letterboxed and
    // centred, as the window shows it: the smaller of the two ratios decides the scale.
    const Vec2 canvas = CanvasSize();
    const float fw = static_cast<float>(frame.width()), fh = static_cast<float>(frame.height());
    const float scale = canvas.x > 0 ? std::min(fh / canvas.y, fw / canvas.x) : fh / canvas.y;
    const float offsetX = (fw - canvas.x * scale) / 2;
    const float offsetY = (fh - canvas.y * scale) / 2;
    Pass pass{frame,       {scale, 0, 0, -scale, offsetX, fh - offsetY},
              drawers_,    fonts_,
              clearColour, !drawWorld};
    VisitInterface([&](GameObject& obj, const UiPlacement& at) {
        DrawObject(pass, obj, at);
        return true;
    });
    pass.ClearUnlessOverwritten();
}

float Renderer::TextHeight(const Text& label, float width) {
    if (label.text.empty() || width <= 0) return 0;
    // Laid out at one pixel per layout unit; the lines' height does not depend on the box's.
    const TextBox box{width, 0, 1, label.alignment, label.fontSize};
    return LayoutText(fonts_,
                      ParseRichText(label.text, label.fontSize, label.color, label.richText), box)
        .height;
}

Frame Renderer::Render(int width, int height) {
    Frame frame(width, height);
    Render(frame);
    return frame;
}

bool SaveScreenshot(const std::string& path, int width, int height) {
    if (!Engine::Exists()) return false;
    if (width <= 0 || height <= 0) {
        width = Screen::width();
        height = Screen::height();
    }
    return WritePng(path, Renderer::Get().Render(width, height));
}

}  // namespace engine
