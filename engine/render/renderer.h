// The software renderer: the active scene's interface, drawn into an RGBA frame.
//
// The same Render call feeds the desktop window every frame and writes headless screenshots, so
// what a test compares is what a person sees. Canvases are drawn in CanvasesInDrawOrder, each
// object before its children, components in the order they were added. Layout units become
// pixels at frame height / reference height (1280 portrait, 720 landscape), so a frame of any
// size shows the same picture scaled.
#pragma once
#include <functional>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/render/font.h"
#include "engine/render/frame.h"
#include "engine/ui/canvas.h"

namespace engine {

class Text;

// An interface component that draws itself: 3D views (the panorama, the camera picture behind
// the AR scene) sit in the interface tree as one of these.
class CustomDraw : public Component {
  public:
    // What the drawing shows, as a number that changes whenever the picture would: the window
    // redraws only when something visible changed. The default changes every frame, so a
    // custom drawing that does not override it is redrawn at the frame rate (right for a 3D
    // view that moves or a video; a still one can return a counter it bumps on change).
    virtual uint64_t ContentVersion() const;
    // Called in drawing order with the object's rectangle in frame pixels (lower-left corner,
    // y up, like screen positions; the box around it when turned). frame.clip is the part of
    // the frame it may draw in: the whole frame, or what a scroll view's mask leaves open.
    virtual void Draw(Frame& frame, const Rect& screenRect) = 0;
};

// A frame rectangle given y up (screen convention) in the frame's own y-down pixels.
FrameRect FlipToFrame(const Frame& frame, const Rect& screenRect);

class Renderer : public FrameService {
  public:
    // The engine's renderer (its glyph cache lives as long as the engine).
    static Renderer& Get();

    // Draws the interface into the frame at the frame's size.
    void Render(Frame& frame);
    Frame Render(int width, int height);

    // Behind every canvas (3D views outside the interface tree). The frame is already cleared.
    std::function<void(Frame&)> drawWorld;
    // Draws components of a type the renderer does not know (exact dynamic type), in their
    // place in the drawing order, with the same rectangle CustomDraw gets.
    using Drawer = std::function<void(Component&, Frame&, const Rect& screenRect)>;
    template <typename T>
    void SetDrawer(std::function<void(T&, Frame&, const Rect&)> fn) {
        drawers_[typeid(T)] = [fn = std::move(fn)](Component& c, Frame& f, const Rect& r) {
            fn(static_cast<T&>(c), f, r);
        };
    }

    // "I changed": the window draws the next frame even when nothing the renderer can see
    // (objects, texts, pictures, textures' versions) has changed. Any component may call it,
    // every frame while it animates something the renderer cannot see.
    void RequestRedraw() { ++redrawRequests_; }
    uint64_t redrawRequests() const { return redrawRequests_; }
    // A digest of everything Render would draw into a frame of this size: the placement, clip
    // and visible fields of every drawn component, textures by version, the screen and the
    // clear colour. Equal fingerprints draw equal pictures; the window compares them to skip
    // frames where nothing changed. Custom drawings contribute their ContentVersion, and
    // drawWorld or a drawer of an unknown type make every fingerprint new.
    uint64_t Fingerprint(int width, int height);

    Color clearColor = Color::Black();
    FontLibrary& fonts() { return fonts_; }

    // The height, in layout units, that the label's text takes when it wraps at `width` layout
    // units (its lines at the label's sizes), for screens that size a row to its text.
    float TextHeight(const Text& label, float width);

  private:
    struct Pass;
    void DrawObject(Pass& pass, GameObject& obj, const UiPlacement& placement);

    FontLibrary fonts_;
    std::unordered_map<std::type_index, Drawer> drawers_;
    uint64_t redrawRequests_ = 0;
};

// Renders the current interface at width x height (the screen's size when either is 0 or
// less) and writes it as PNG; false when nothing could be written.
bool SaveScreenshot(const std::string& path, int width = 0, int height = 0);

}  // namespace engine
