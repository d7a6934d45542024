// What the panorama's panels do after a name label changes inside its layout group: the group's
// spacing is nudged so that the layout is computed again once the new text's size is known.
#pragma once

#include "engine/task/task.h"
#include "engine/ui/widgets.h"

namespace app {

// After two frame ends the group's spacing becomes 0.1, after two more 0; a group destroyed
// meanwhile is left alone, and without a group nothing happens.
engine::Task ReLayoutName(engine::LayoutGroup* group);

}  // namespace app
