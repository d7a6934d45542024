/*
 * Clones a template once per record and later destroys the clones, both through a vector of plain
 * pointers that the caller keeps.
 */
#include "app/core/template_list.h"

#include "engine/core/engine.h"

namespace app {

void CopyTemplate(engine::GameObject& tmpl, engine::GameObject& parent, int count,
                  const std::function<void(engine::GameObject&, int)>& fill,
                  std::vector<engine::GameObject*>& list) {
    // A count of 0 or less makes no copies, yet the template still ends inactive.
    tmpl.SetActive(true);
    for (int i = 0; i < count; ++i) {
        auto& copy = engine::Engine::Get().Instantiate(tmpl, &parent);
        copy.rect.anchoredPosition = {0, 0};
        copy.rect.localScale = {1, 1, 1};
        fill(copy, i);
        list.push_back(&copy);
    }
    tmpl.SetActive(false);
}

void DestroyInOrder(std::vector<engine::GameObject*>& list) {
    while (!list.empty()) {
        // Destroy needs the object, so its pointer leaves the list only afterwards.
        engine::Destroy(*list.front());
        list.erase(list.begin());
    }
}

}  // namespace app
