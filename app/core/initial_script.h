// Start-up of the app: the frame rate, then the three runtime permissions one after another,
// then the login scene.
#pragma once
#include "engine/core/object.h"

namespace app {

class InitialScript : public engine::Component {
public:
    bool UDLmode = false;
    void Awake() override;
    void Start() override;

private:
    engine::Task PermissionSequence();
    int state_ = 0;
};

}  // namespace app
