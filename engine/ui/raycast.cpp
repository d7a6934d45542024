/*
 * Finds what a tap at a screen point reaches. The interface is walked in drawing order, objects
 * whose graphics accept the ray and contain the point are collected, and the list is reversed to
 * put the topmost first. A handler is then sought from that first hit upwards through its parents,
 * never among the hits beneath it.
 */
#include "engine/ui/raycast.h"

#include <algorithm>

#include "engine/ui/canvas.h"

namespace engine {
namespace {
bool IsRaycastTarget(const GameObject& obj) {
    for (auto& c : obj.components()) {
        auto* graphic = dynamic_cast<const Graphic*>(c.get());
        if (graphic && graphic->raycastTarget && graphic->enabled() && !graphic->IsDestroyed())
            return true;
    }
    return false;
}

template <typename T>
Component* ActiveHandler(const GameObject& obj) {
    T* handler = obj.GetComponent<T>();
    return handler && handler->isActiveAndEnabled() ? handler : nullptr;
}
}  // namespace

std::vector<GameObject*> RaycastAll(Vec2 screenPoint) {
    std::vector<GameObject*> hits;
    if (CanvasScale() <= 0) return hits;
    Vec2 point = ScreenToCanvas(screenPoint);
    VisitInterface([&](GameObject& obj, const UiPlacement& placement) {
        if (IsRaycastTarget(obj) && placement.Contains(point) && placement.Visible(point))
            hits.push_back(&obj);
        // Children are visited even when the parent is missed, since they may extend beyond its
        // rectangle.
        return true;
    });
    std::reverse(hits.begin(), hits.end());
    return hits;
}

Component* PointerHandlerOf(const GameObject& hit) {
    for (const GameObject* o = &hit; o; o = o->parent()) {
        // If one object holds several handlers, the order of this list decides, Button first.
        for (Component* c : {ActiveHandler<Button>(*o), ActiveHandler<InputField>(*o),
                             ActiveHandler<Dropdown>(*o), ActiveHandler<Scrollbar>(*o)})
            if (c) return c;
    }
    return nullptr;
}

Component* PointerHandlerAt(Vec2 screenPoint) {
    auto hits = RaycastAll(screenPoint);
    return hits.empty() ? nullptr : PointerHandlerOf(*hits.front());
}

Button* ButtonAt(Vec2 screenPoint) {
    auto* button = dynamic_cast<Button*>(PointerHandlerAt(screenPoint));
    // A disabled-looking button still counts as the handler, so the tap does not fall through to
    // another one.
    return button && button->interactable ? button : nullptr;
}

}  // namespace engine
