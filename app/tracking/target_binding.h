// What the AR activities do alike with the data set's targets: find a question's target by
// name, stand an answer model on it, and suspend or resume tracking of every target.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/tracking/target_sizes.h"
#include "engine/assets/texture.h"
#include "engine/core/object.h"

namespace app {

class DynamicDataSetLoader;
class UETrackableBehaviour;

// The handler of the first target object named `name`; null when the data set has none.
UETrackableBehaviour* TargetNamed(const DynamicDataSetLoader& loader, const std::string& name);

// The model becomes the handler's content, under its target at the origin, half size, turned to
// face the pupil, and hidden until the target is found.
void StandModelOn(UETrackableBehaviour& handler, engine::GameObject& model);

// Suspending clears every handler's tracked flag; both enable or disable every handler and
// image-target component.
void SetTargetsTracking(DynamicDataSetLoader& loader, bool isAcvate);

// A content holder goes under the target at its origin, shown; parked, it goes back to the world
// origin, left shown.
void AttachToTarget(engine::GameObject& holder, engine::GameObject& target);
void ParkAtOrigin(engine::GameObject* holder);

// The video holder on the target with its surface (first child) shown and drawn.
void ShowVideoOn(engine::GameObject* videoRoot, engine::GameObject& target);
// The picture plane on the target showing `picture`, scaled from the target's printed size.
void ShowPictureOn(engine::GameObject* imageRoot, engine::GameObject* image,
                   engine::GameObject& target, std::shared_ptr<engine::Texture2D> picture,
                   const std::vector<ARData>& sizes, const std::string& name);

}  // namespace app
