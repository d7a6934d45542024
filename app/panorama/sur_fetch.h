// Fetching and loading the panorama course's files, one at a time, inside the driver's task.
#pragma once
#include <memory>
#include <string>

#include "engine/task/task.h"

namespace engine {
class AudioClip;
class Texture2D;
}  // namespace engine

namespace app {

// Makes the content file current in the content folder through the shared on-demand fetch
// (app/content/content_fetch.h); `ready` is false when it was refused or given up, after which
// the local path is logged and the course goes on without the file.
engine::Task FetchPanoFile(const std::string& file, bool& ready);

// Reads a fetched content file as "file://" + SysValue::locPath + file and decodes it: a picture
// as a texture, a sound as MP3 (2D, not streamed). What does not decode stays null (logged);
// the outcome is not otherwise tested.
engine::Task LoadPanoPicture(const std::string& file, std::shared_ptr<engine::Texture2D>& picture);
engine::Task LoadPanoSound(const std::string& file, std::shared_ptr<engine::AudioClip>& sound);

}  // namespace app
