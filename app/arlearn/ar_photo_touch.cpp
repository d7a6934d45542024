/*
 * Each frame this turns the first touch into a position in front of the camera and, once the hold
 * countdown has run out, moves the photo controller's ARCameraPoint there, carrying the model with
 * it.
 */
#include "app/arlearn/ar_photo_touch.h"

#include "app/arlearn/ar_photo_ctrl.h"
#include "app/gesture/ui_ctrl_action.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"

namespace app {

void ARPhotoTouch::Start() {
    OrigLength = {static_cast<float>(engine::Screen::width()),
                  static_cast<float>(engine::Screen::height())};
}

void ARPhotoTouch::Update() {
    isClick = false;
    if (engine::Input::touchCount() > 0) {
        const engine::Vec2 p = engine::Input::GetTouch(0).position;
        const engine::Vec2 end = OrigStart + OrigLength;
        if (p.x >= OrigStart.x && p.y >= OrigStart.y && p.x <= end.x && p.y <= end.y) {
            const float w = static_cast<float>(engine::Screen::width());
            const float h = static_cast<float>(engine::Screen::height());
            // Maps pixels linearly onto the world rectangle: a touch at mid-screen gives x =
            // -0.0555 + 0.111 * 0.5 = 0 and y = -0.074 + 0.148 * 0.5 = 0.
            NowPoint = {WorldStart.x + WorldLength.x * p.x / w,
                        WorldStart.y + WorldLength.y * p.y / h, 0.25f};
            isClick = true;
        }
    }
    if (!UICtrlAction::isDoubleAct && isClick) {
        if (TimeCount <= 0) {
            if (MyCtrl && MyCtrl->ARCameraPoint)
                MyCtrl->ARCameraPoint->transform.localPosition = NowPoint;
        } else {
            TimeCount -= engine::Time::deltaTime();
        }
    } else {
        TimeCount = kHoldSeconds;
    }
}

}  // namespace app
