// Pieces the media panels share: a round icon button and a time line (a progress track with a
// scroll bar a finger drags).
#pragma once
#include <functional>
#include <string>

#include "app/scenes/ui_builder.h"
#include "engine/ui/widgets.h"

namespace app::ui {

// A button with a background and an icon label (the child "Icon").
engine::Button& IconButton(engine::GameObject& parent, const std::string& name, Place place,
                           const std::string& icon, const std::string& operation,
                           std::function<void()> onClick,
                           engine::Color color = {0.16f, 0.5f, 0.86f, 1});

// How the progress bar shows progress: by its width from the track's left edge, or as an image
// over the whole track filled from the left.
enum class FillBy { Width, FillAmount };

struct TimeLine {
    engine::GameObject* track;   // shows progress; carries a scroll bar of its own
    engine::GameObject* fill;    // the progress bar inside the track
    engine::Scrollbar* dragBar;  // the scroll bar the user drags, over the track
};
// The track is `place`; `name` names the draggable bar, `trackName` the track, `fillName` the
// bar inside it; every change of the drag bar's value calls onChange.
TimeLine TimeLineWith(engine::GameObject& parent, const std::string& name,
                      const std::string& trackName, const std::string& fillName, Place place,
                      FillBy fillBy, std::function<void()> onChange);
// Stretches an object across its parent's width, `left` and `right` in from its edges, centred
// `y` above the parent's middle, `height` high.
void StretchAcross(engine::GameObject& obj, float left, float right, float y, float height);

}  // namespace app::ui
