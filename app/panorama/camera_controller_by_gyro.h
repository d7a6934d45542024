// The gyroscope steering the panorama camera while its button has it on.
#pragma once
#include "engine/core/object.h"

namespace engine {
class PanoCamera;
}

namespace app {

class CameraControllerByGyro : public engine::Component {
  public:
    static constexpr float slerpFactor = 0.5f;
    // Seconds between the device's attitude readings.
    static constexpr float kUpdateInterval = 0.05f;
    bool isActive = false;
    engine::PanoCamera* MyCamera = nullptr;

    void Awake() override;
    void Update() override;

    // The device attitude q = (x, y, z, w) as the camera's rotation: 90 degrees about x times
    // (-x, -y, z, w), which turns the device's right-handed frame into the view's.
    static engine::Quaternion ConvertRotation(engine::Quaternion q);
};

}  // namespace app
