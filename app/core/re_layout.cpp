/*
 * Helps screens settle after their texts change, by nudging layout spacing, resetting scroll
 * positions and sizing labels to their text. ReLayout spreads its work over four frame ends, while
 * the other functions finish at once.
 */
#include "app/core/re_layout.h"

#include <cmath>

#include "engine/render/renderer.h"
#include "engine/ui/scroll_rect.h"

namespace app {

engine::VerticalLayoutGroup* VerticalLayoutOf(engine::GameObject* root) {
    return root ? root->GetComponent<engine::VerticalLayoutGroup>() : nullptr;
}

engine::Task ReLayout(engine::GameObject* root, float spacing) {
    // Held weakly because the object may be destroyed during the waits; the pointer is fetched
    // again before each write.
    engine::WeakRef<engine::LayoutGroup> group(VerticalLayoutOf(root));
    if (!group.given()) co_return;
    for (int i = 0; i < 2; ++i) co_await engine::WaitForEndOfFrame{};
    // The detour makes the final spacing a real change: 10 becomes 10.1, then 10 again.
    if (auto* g = group.get()) g->SetSpacing(spacing + 0.1f);
    for (int i = 0; i < 2; ++i) co_await engine::WaitForEndOfFrame{};
    if (auto* g = group.get()) g->SetSpacing(spacing);
}

void ShowFromTop(engine::GameObject* content) {
    if (!content) return;
    content->rect.anchoredPosition = {0, 0};
    if (auto* view = content->parent())
        if (auto* scroll = view->GetComponent<engine::ScrollRect>()) scroll->StopMovement();
}

float FitToText(engine::Text& label) {
    engine::RectTransform& rect = label.gameObject().rect;
    // Glyphs drawn at another scale may reach a pixel or two past the measured lines.
    const float measured = std::ceil(engine::Renderer::Get().TextHeight(label, rect.sizeDelta.x));
    // A measured 40.2 is rounded up to 41 and gives 45; 0 stays 0, without the margin.
    rect.sizeDelta.y = measured > 0 ? measured + 4 : 0;
    return rect.sizeDelta.y;
}

void SetFittedText(engine::Text* label, const std::string& text) {
    if (!label) return;
    label->text = text;
    FitToText(*label);
}

}  // namespace app
