// A picture of the content folder read into a texture, for screens that show content files
// (map pictures, point pictures, extension pictures). The file is read with a "file://" request,
// so the caller's task waits for it as for any load and can be ended meanwhile.
#pragma once
#include <memory>
#include <string>

#include "engine/assets/texture.h"
#include "engine/task/task.h"

namespace app {

// Reads SysValue::locPath + file into `picture` as a sub-task of the caller's task. A name
// outside the content folder, a missing file or one that does not decode leaves `picture` empty
// (logged). `file` is a named string of the caller, not a temporary.
engine::Task LoadContentPicture(std::string file, std::shared_ptr<engine::Texture2D>& picture);

}  // namespace app
