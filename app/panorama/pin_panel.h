// A panel that a marker's tap opens: the dialogue, the info card or the questions of a pin.
#pragma once

namespace app {

class MakerBtn;

struct PinPanel {
    virtual ~PinPanel() = default;
    // Opens the panel for the marker's pin. The panel clears SysValue::TouchLock when it
    // closes, and finishes the pin through marker.SendData() while it is not finished yet.
    virtual void SetUI(MakerBtn& marker) = 0;
};

}  // namespace app
