// The interface ray cast: what lies under a screen point, and what a tap there reaches.
#pragma once
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/widgets.h"

namespace engine {

// Objects of every active, enabled Graphic with raycastTarget that lies under the screen point
// (pixels, lower-left origin), topmost first: the reverse of the drawing order (later canvases
// over earlier ones, within a canvas later in hierarchy order over earlier). Parents' rects,
// scale and rotation are honoured; objects outside any canvas, and the parts of objects that a
// RectMask2D above them cuts away, are never hit.
std::vector<GameObject*> RaycastAll(Vec2 screenPoint);

// The component that handles a tap on the hit object: the nearest active, enabled Button,
// InputField, Dropdown or Scrollbar on it or an ancestor (nullptr when there is none).
Component* PointerHandlerOf(const GameObject& hit);
// The handler of the topmost hit. A topmost hit without one swallows the tap: a panel covering
// a button keeps it from being pressed.
Component* PointerHandlerAt(Vec2 screenPoint);
// The Button a tap at the point would press: the topmost hit's handler when that is an
// interactable Button, else nullptr.
Button* ButtonAt(Vec2 screenPoint);

}  // namespace engine
