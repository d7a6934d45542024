// A scroll list for scene builders: the map list, news, records and stage menu grow in one.
#pragma once
#include <string>

#include "app/scenes/ui_builder.h"
#include "engine/ui/scroll_rect.h"

namespace app::ui {

// A vertical list that scrolls: a clipped viewport (`name`, with the ScrollRect) on a
// background ("<name>Frame", at `place`), its "Content" child that rows are added to (they stack
// from the top with the spacing between them, and the content grows with them), and a thin
// scroll bar ("Scrollbar", with its "Handle") along the right edge inside the frame. Rows are
// as wide as the viewport: build them rowWidth wide.
struct ScrollList {
    engine::ScrollRect* scroll = nullptr;
    engine::GameObject* content = nullptr;
    engine::Scrollbar* scrollbar = nullptr;
    float rowWidth = 0;  // the viewport's width, in layout units
};
ScrollList ScrollView(engine::GameObject& parent, const std::string& name, Place place,
                      float spacing = 0, engine::Color background = {1, 1, 1, 1});

}  // namespace app::ui
