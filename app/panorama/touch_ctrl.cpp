#include "app/panorama/touch_ctrl.h"

#include <algorithm>

#include "app/core/sys_value.h"
#include "app/gesture/ui_ctrl_action.h"
#include "app/panorama/camera_controller_by_gyro.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/render/pano_view.h"

namespace app {

using engine::Input;
using engine::Quaternion;
using engine::Screen;

void TouchCtrl::SetUI() {
    if (AutoCtrl) AutoCtrl->isActive = false;
    if (CameraTrans) CameraTrans->SetRotation(Quaternion::Euler(0, 0, 0));
    ReSetCamera();
}

void TouchCtrl::CloseUI() {
    SetUI();
}

void TouchCtrl::ReSetCamera() {
    if (MyCamera) MyCamera->fieldOfView = kResetFov;
}

void TouchCtrl::Update() {
    if (!SurUIRoot || !SurUIRoot->activeInHierarchy() || !CameraTrans) return;
    if (AutoCtrl && AutoCtrl->isActive) return;
    if (!UICtrlAction::isSingleAct || SysValue::TouchLock) {
        CameraAngle = CameraTrans->rotation();
        if (!SysValue::TouchLock) TurnWithKeys();
    } else {
        RotateCamera();
    }
    if (UICtrlAction::isDoubleAct && !SysValue::TouchLock) CameraZoom();
}

// The pitch is kept as a signed angle (-180, 180] before it is clamped: added to the 0 ... 360
// of a rotation's Euler angles, a long drag would otherwise wrap past straight up or down and
// turn the view upside down (from level, a drag down by more than the screen's height; from
// near straight down, any long drag up).
Quaternion TouchCtrl::Turned(Quaternion from, float pitchBy, float headingBy) {
    const engine::Vec3 e = from.EulerAngles();
    float pitch = (e.x > 180 ? e.x - 360 : e.x) + pitchBy;
    pitch = std::clamp(pitch, -90.0f, 90.0f);
    return Quaternion::Euler(pitch < 0 ? pitch + 360 : pitch, e.y + headingBy, 0);
}

void TouchCtrl::RotateCamera() {
    const float w = static_cast<float>(std::max(1, Screen::width()));
    const float h = static_cast<float>(std::max(1, Screen::height()));
    const engine::Vec2 v = UICtrlAction::nowVector;
    CameraTrans->SetRotation(Turned(CameraAngle, v.y / h * 90, v.x / w * -90));
}

void TouchCtrl::CameraZoom() {
    if (!MyCamera) return;
    const float step = kZoomPerSecond * engine::Time::deltaTime();
    float& fov = MyCamera->fieldOfView;
    if (UICtrlAction::nowDistance > 0 && fov > kMinFov)
        fov = std::max(kMinFov, fov - step);
    else if (UICtrlAction::nowDistance < 0 && fov < kMaxFov)
        fov = std::min(kMaxFov, fov + step);
}

// The window's arrow keys: up looks up, right turns right.
void TouchCtrl::TurnWithKeys() {
    const float step = kKeyTurnPerSecond * engine::Time::deltaTime();
    const float pitch = (Input::GetKey("Down") ? step : 0) - (Input::GetKey("Up") ? step : 0);
    const float heading = (Input::GetKey("Right") ? step : 0) - (Input::GetKey("Left") ? step : 0);
    if (pitch == 0 && heading == 0) return;
    CameraTrans->SetRotation(Turned(CameraTrans->rotation(), pitch, heading));
}

}  // namespace app
