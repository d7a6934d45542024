// What screens do after changing the texts inside an automatic layout: the layout is nudged so
// that it is computed again once the new sizes are known, and labels are made as tall as their
// text so that a list or a text area grows with what it shows.
#pragma once
#include <string>

#include "engine/core/object.h"
#include "engine/task/task.h"
#include "engine/ui/widgets.h"

namespace app {

// The vertical layout on the object (nullptr when there is none).
engine::VerticalLayoutGroup* VerticalLayoutOf(engine::GameObject* root);

// After two frame ends the spacing of the vertical layout on `root` becomes `spacing` + 0.1,
// after two more `spacing` again. A sub-task of the screen's own ReLayout; without a layout it
// does nothing.
engine::Task ReLayout(engine::GameObject* root, float spacing);

// Puts a scroll view's content at its top: anchored position (0, 0), and a glide or spring-back
// of its scroll view (on the content's parent) stopped, which would carry it off again.
void ShowFromTop(engine::GameObject* content);

// Gives the label (of a fixed width) the height its text takes at that width, its lines at
// their sizes; returns the height.
float FitToText(engine::Text& label);
// Sets the label's text and fits its height to it; nothing when the label is missing.
void SetFittedText(engine::Text* label, const std::string& text);

}  // namespace app
