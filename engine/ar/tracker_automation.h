// The automation's `tracker` command, which sets what the simulated camera sees:
//   tracker                         prints each target of the loaded data sets and its status
//   tracker TARGET STATUS [X Y Z [PITCH YAW ROLL]]
// STATUS is a code 0-4 or its name (nopose, limited, detected, tracked, extended); the pose is
// in camera space, in the data set's units, angles in degrees (docs/ar-dataset.md). The state
// is seen from the next frame on. A name no loaded data set holds is refused.
#pragma once

namespace engine {

class Automation;
void AddTrackerCommands(Automation& automation);

}  // namespace engine
