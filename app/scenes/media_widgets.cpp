/*
 * Builds the small controls shared by the media panels out of plain panels, labels and scroll
 * bars. A time line is two objects on one place: a visible track that ignores touches, and an
 * invisible bar over it that takes them and reports each change to the caller. The caller gets
 * pointers to both and moves the fill itself.
 */
#include "app/scenes/media_widgets.h"

#include <algorithm>

#include "engine/ui/scrollbar_drag.h"

namespace app::ui {

using namespace engine;

Button& IconButton(GameObject& parent, const std::string& name, Place place,
                   const std::string& icon, const std::string& operation,
                   std::function<void()> onClick, Color color) {
    Image& bg = Panel(parent, name, place, color);
    // The glyph is 70 percent of the button's height: a height of 140 gives a font size of 98.
    Label(bg.gameObject(), "Icon", Fill(), icon, static_cast<int>(place.size.y * 0.7f),
          TextAnchor::MiddleCenter, Color::White());
    Button& b = bg.gameObject().AddComponent<Button>();
    b.Bind(operation, std::move(onClick));
    return b;
}

TimeLine TimeLineWith(GameObject& parent, const std::string& name, const std::string& trackName,
                      const std::string& fillName, Place place, FillBy fillBy,
                      std::function<void()> onChange) {
    Image& track = Panel(parent, trackName, place, {0.8f, 0.83f, 0.88f, 1});
    track.raycastTarget = false;
    track.gameObject().AddComponent<Scrollbar>();
    GameObject& fill = Node(track.gameObject(), fillName, Fill());
    Image& fillImage = fill.AddComponent<Image>();
    if (fillBy == FillBy::Width) {
        // With both anchors on the left edge, sizeDelta.x is the bar's width itself; the left
        // pivot makes it grow to the right from zero.
        fill.rect.anchorMax = {0, 1};
        fill.rect.pivot = {0, 0.5f};
        fill.rect.anchoredPosition = {0, 0};
        fill.rect.sizeDelta = {0, 0};
    } else {
        fillImage.filled = true;
        fillImage.fillAmount = 0;
    }
    fillImage.color = {0.16f, 0.5f, 0.86f, 1};
    fillImage.raycastTarget = false;

    // The draggable bar is taller than the track, so a finger finds it.
    Place dragPlace = place;
    // A track 12 high gets a bar 60 high around the same centre, while one of 80 keeps its 80.
    dragPlace.size.y = std::max(place.size.y, 60.0f);
    Image& hit = Panel(parent, name, dragPlace, Color::Clear());
    Scrollbar& drag = hit.gameObject().AddComponent<Scrollbar>();
    // The new value is dropped, so onChange has to read it from dragBar; it must not be an empty
    // function.
    drag.onValueChanged.push_back([onChange = std::move(onChange)](float) { onChange(); });
    hit.gameObject().AddComponent<ScrollbarDrag>().bar = &drag;
    return {&track.gameObject(), &fill, &drag};
}

void StretchAcross(GameObject& obj, float left, float right, float y, float height) {
    obj.rect.anchorMin = {0, 0.5f};
    obj.rect.anchorMax = {1, 0.5f};
    obj.rect.pivot = {0.5f, 0.5f};
    // The right inset is negated because offsets from the right anchor count rightwards: a `right`
    // of 20 ends the object 20 inside the edge.
    obj.rect.SetOffsetMin({left, y - height / 2});
    obj.rect.SetOffsetMax({-right, y + height / 2});
}

}  // namespace app::ui
