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

// Makes the content file current in the content folder: used as it is unless it is missing or
// SysValue::UpdateList lists another size for it; else downloaded from the media folder (each
// failure logs the local path and is tried again a frame later), written, and its UpdateList
// entry removed. `ready` is false only when the name would leave the content folder.
engine::Task FetchPanoFile(const std::string& file, bool& ready);

// Reads a fetched content file as "file://" + SysValue::locPath + file and decodes it: a picture
// as a texture, a sound as MP3 (2D, not streamed). What does not decode stays null (logged);
// the outcome is not otherwise tested.
engine::Task LoadPanoPicture(const std::string& file, std::shared_ptr<engine::Texture2D>& picture);
engine::Task LoadPanoSound(const std::string& file, std::shared_ptr<engine::AudioClip>& sound);

}  // namespace app
