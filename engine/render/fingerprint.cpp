// The renderer's change check: a digest of what a frame would show, cheap next to drawing it
// (a walk over the interface tree hashing a few fields per component).
#include <cstring>
#include <string>
#include <type_traits>

#include "engine/core/input.h"
#include "engine/render/renderer.h"
#include "engine/ui/widgets.h"

namespace engine {
namespace {

// FNV-1a over the bytes of plain values.
struct Digest {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* data, size_t n) {
        auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    template <typename T>
    void Add(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        Bytes(&v, sizeof v);
    }
    void Add(const std::string& s) {
        // The length goes in first so that neighbouring strings cannot run together: "ab" then "c"
        // differs from "a" then "bc".
        Add(s.size());
        Bytes(s.data(), s.size());
    }
};

void AddTexture(Digest& d, const Texture2D* t) {
    // The address is hashed even when null, so gaining or losing a texture changes the digest; the
    // version and size cover changes behind the same address.
    d.Add(t);
    if (!t) return;
    d.Add(t->version());
    d.Add(t->width());
    d.Add(t->height());
}

void AddPlacement(Digest& d, const UiPlacement& at) {
    d.Add(at.local);
    d.Add(at.toCanvas);
    // The flag precedes the optional rectangle; when nothing is clipped, clip is left out so its
    // value cannot alter the digest.
    d.Add(at.clipped);
    if (at.clipped) d.Add(at.clip);
}

void AddColor(Digest& d, const Graphic& graphic) {
    d.Add(graphic.color);
    d.Add(InteractionTint(graphic));
}

void AddImage(Digest& d, const Image& image) {
    AddColor(d, image);
    d.Add(image.filled);
    d.Add(image.fillMethod);
    d.Add(image.fillAmount);
    d.Add(image.preserveAspect);
    // The pivot comes from the object's rect, as it is not among the fields AddPlacement hashes by
    // name.
    d.Add(image.gameObject().rect.pivot);
    const Sprite* sprite = image.sprite.get();
    d.Add(sprite);
    if (!sprite) return;
    d.Add(sprite->rect);
    AddTexture(d, sprite->texture.get());
}

void AddText(Digest& d, const Text& text) {
    d.Add(text.text);
    d.Add(text.fontSize);
    d.Add(text.alignment);
    d.Add(text.richText);
    AddColor(d, text);
}

}  // namespace

// Based on the frame count, so a drawer that keeps this version makes the digest differ from frame
// to frame.
uint64_t CustomDraw::ContentVersion() const {
    return static_cast<uint64_t>(Time::frameCount());
}

uint64_t Renderer::Fingerprint(int width, int height) {
    Digest d;
    d.Add(width);
    d.Add(height);
    d.Add(Screen::State().width);
    d.Add(Screen::State().height);
    d.Add(Screen::State().orientation);
    d.Add(clearColor);
    // What the renderer cannot look into changes every frame.
    const uint64_t everyFrame = static_cast<uint64_t>(Time::frameCount());
    if (drawWorld) d.Add(everyFrame);
    VisitInterface([&](GameObject& obj, const UiPlacement& at) {
        AddPlacement(d, at);
        for (const auto& owned : obj.components()) {
            const Component& c = *owned;
            // Skipped components add nothing, so enabling or disabling one changes the digest
            // through the fields that appear or vanish.
            if (c.IsDestroyed() || !c.enabled()) continue;
            // The address of the dynamic type's type_info stands for the type, so digests are
            // comparable only within one run of the program.
            d.Add(&typeid(c));
            // The first matching cast wins, so a class derived from Image is hashed by its Image
            // fields even if it has an entry in drawers_. A component that matches no branch
            // contributes its type alone.
            if (auto* image = dynamic_cast<const Image*>(&c))
                AddImage(d, *image);
            else if (auto* raw = dynamic_cast<const RawImage*>(&c)) {
                AddColor(d, *raw);
                AddTexture(d, raw->texture.get());
            } else if (auto* text = dynamic_cast<const Text*>(&c))
                AddText(d, *text);
            else if (auto* custom = dynamic_cast<const CustomDraw*>(&c))
                d.Add(custom->ContentVersion());
            else if (drawers_.count(typeid(c)))
                d.Add(everyFrame);
        }
        return true;
    });
    return d.h;
}

}  // namespace engine
