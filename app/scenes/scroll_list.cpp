/*
 * Builds the frame, the clipped viewport with its growing content, and the scroll bar, then ties
 * them to one ScrollRect and measures the row width.
 */
#include "app/scenes/scroll_list.h"

namespace app::ui {

using namespace engine;

ScrollList ScrollView(GameObject& parent, const std::string& name, Place place, float spacing,
                      Color background) {
    constexpr float kBarWidth = 12, kBarGap = 6;
    GameObject& frame = Panel(parent, name + "Frame", place, background).gameObject();
    frame.GetComponent<Image>()->raycastTarget = false;
    // The viewport leaves room for the bar at the right.
    GameObject& view = Panel(frame, name, Fill(), {1, 1, 1, 0}).gameObject();
    // Takes 12 + 2 * 6 = 24 units off the right: the bar and a gap on each side.
    view.rect.SetOffsetMax({-(kBarWidth + 2 * kBarGap), 0});
    view.AddComponent<RectMask2D>();
    ScrollList list;
    list.scroll = &view.AddComponent<ScrollRect>();
    GameObject& content = view.AddChild("Content");
    // Anchored along the top edge with the pivot there, so the content keeps the viewport's width
    // and grows downwards from zero height.
    content.rect.anchorMin = {0, 1};
    content.rect.anchorMax = {1, 1};
    content.rect.pivot = {0.5f, 1};
    content.rect.anchoredPosition = {};
    content.rect.sizeDelta = {};
    content.AddComponent<VerticalLayoutGroup>().spacing = spacing;
    content.AddComponent<ContentSizeFitter>();
    list.scroll->content = list.content = &content;

    Image& track = Panel(frame, "Scrollbar", Fill(), {0.85f, 0.87f, 0.9f, 1});
    RectTransform& bar = track.gameObject().rect;
    bar.anchorMin = {1, 0};
    bar.anchorMax = {1, 1};
    // The centre lies 6 + 6 = 12 units inside the right edge.
    bar.anchoredPosition = {-(kBarGap + kBarWidth / 2), 0};
    bar.sizeDelta = {kBarWidth, -2 * kBarGap};
    track.raycastTarget = false;
    Image& handle = Panel(track.gameObject(), "Handle", Fill(), {0.55f, 0.6f, 0.68f, 1});
    handle.raycastTarget = false;
    list.scrollbar = &track.gameObject().AddComponent<Scrollbar>();
    list.scrollbar->handleRect = &handle.gameObject();
    list.scroll->verticalScrollbar = list.scrollbar;
    // Measured after the right inset is set: a frame 700 wide gives rows of 676.
    list.rowWidth = PlacementOf(view).local.width;
    return list;
}

}  // namespace app::ui
