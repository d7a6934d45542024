// Turning and zooming the panorama camera by touch: a one-finger drag turns it from where the
// drag began, a two-finger spread or pinch zooms between 40 and 110 degrees; the desktop window's
// arrow keys turn it too. Nothing moves while the gyroscope steers or a pin's panel is open.
#pragma once
#include "engine/core/object.h"

namespace engine {
class PanoCamera;
}

namespace app {

class CameraControllerByGyro;

class TouchCtrl : public engine::Component {
  public:
    engine::PanoCamera* CameraTrans = nullptr;  // its rotation, and MyCamera's field of view
    engine::Quaternion CameraAngle;
    CameraControllerByGyro* AutoCtrl = nullptr;
    engine::PanoCamera* MyCamera = nullptr;
    engine::GameObject* SurUIRoot = nullptr;

    static constexpr float kResetFov = 89;
    static constexpr float kMinFov = 40;
    static constexpr float kMaxFov = 110;
    static constexpr float kZoomPerSecond = 40;
    static constexpr float kKeyTurnPerSecond = 60;

    void Update() override;
    void SetUI();
    void CloseUI();
    void RotateCamera();
    void CameraZoom();
    void ReSetCamera();
    // The rotation of pitch and heading added to a rotation's, the pitch kept between straight
    // up (270) and straight down (90), never past them.
    static engine::Quaternion Turned(engine::Quaternion from, float pitchBy, float headingBy);

  private:
    void TurnWithKeys();
};

}  // namespace app
