// What the dialogue and info-card panels share about the pin they open: its loaded media, and
// what a pin without content does when it is tapped.
#pragma once

namespace app {

class MakerBtn;
struct StagePinMedia;

// The media the driver loaded for the marker's pin (nullptr when there are none).
const StagePinMedia* MediaOfPin(const MakerBtn& marker);
// A pin with no items opens nothing and stays open: the view is unlocked again and says so.
void RefuseEmptyPin(MakerBtn& marker);

}  // namespace app
