// Lists on screen are copies of an inactive template, made once per record in record order and
// destroyed in list order before they are made again.
#pragma once
#include <functional>
#include <vector>

#include "engine/core/object.h"

namespace app {

// Makes `count` copies of the template under `parent`, each at the origin with scale 1, fills
// copy i with fill(copy, i) and appends it to `list`. The template is active only meanwhile.
void CopyTemplate(engine::GameObject& tmpl, engine::GameObject& parent, int count,
                  const std::function<void(engine::GameObject&, int)>& fill,
                  std::vector<engine::GameObject*>& list);
// Destroys the copies, first first, until the list is empty.
void DestroyInOrder(std::vector<engine::GameObject*>& list);

}  // namespace app
