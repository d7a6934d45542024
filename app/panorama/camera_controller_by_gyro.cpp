/*
 * Turns the panorama camera towards the device's attitude a little each frame, while the gyroscope
 * is on and no touch lock is set.
 */
#include "app/panorama/camera_controller_by_gyro.h"

#include "app/core/sys_value.h"
#include "engine/core/input.h"
#include "engine/render/pano_view.h"

namespace app {

using engine::Quaternion;

void CameraControllerByGyro::Awake() {
    engine::Input::gyroEnabled = true;
}

void CameraControllerByGyro::Update() {
    if (!engine::Input::gyroEnabled || !isActive || SysValue::TouchLock || !MyCamera) return;
    // With slerpFactor 0.5 each frame covers half of the turn that is left: 40 degrees off becomes
    // 20, then 10, which smooths out jumps between readings.
    MyCamera->SetRotation(Quaternion::Slerp(
        MyCamera->rotation(), ConvertRotation(engine::Input::gyroAttitude()), slerpFactor));
}

Quaternion CameraControllerByGyro::ConvertRotation(Quaternion q) {
    return Quaternion::AngleAxis(90, {1, 0, 0}) * Quaternion(-q.x, -q.y, q.z, q.w);
}

}  // namespace app
