// Loading a question's media from the content folder, each file fetched on demand first: the
// pictures and sounds the activities show, the videos they play from the local file later, and
// the 3-D models out of their asset bundles. A file that cannot be had or decoded leaves its slot
// empty with a log line; the activity then shows nothing for it.
#pragma once
#include <memory>
#include <string>

#include "app/kit/mission_media.h"
#include "engine/core/math.h"
#include "engine/task/task.h"

namespace app {

engine::Task FetchContentPicture(std::string file, std::shared_ptr<engine::Texture2D>& into);
// An MPEG sound.
engine::Task FetchContentSound(std::string file, std::shared_ptr<engine::AudioClip>& into);
// Fetched only, then one frame's wait.
engine::Task FetchContentOnly(std::string file);
// The bundle is "android_" + name, on the device and on the server; its template is `name`. The
// instance waits at `parking`, and the bundle is released keeping it.
engine::Task FetchContentModel(std::string name, engine::Vec3 parking,
                               engine::WeakRef<MissionModelTag>& into);
// Destroys at once everything loaded for the question and empties it.
void ReleaseQuestionMedia(MissionQuesMedia& media);

}  // namespace app
