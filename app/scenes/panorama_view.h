// The panorama view: the 360-degree stage picture over the whole screen (landscape), its
// markers, the title bar, the course logo, the close, help and gyroscope buttons, the help
// pages, the loading cover and the opening cover; and its controllers, wired.
#pragma once
#include "app/panorama/camera_controller_by_gyro.h"
#include "app/panorama/maker_ctrl.h"
#include "app/panorama/sur_main_ctrl.h"
#include "app/panorama/sur_menu_ctrl.h"
#include "app/panorama/touch_ctrl.h"

namespace app {

class MainLanguage;

struct PanoramaViewParts {
    SurMainCtrl* main;
    SurMenuCtrl* menu;
    MakerCtrl* makers;
    TouchCtrl* touch;
    CameraControllerByGyro* gyro;
    engine::PanoramaView* view;
    engine::PanoCamera* camera;
};

// Built hidden under the canvas ("SurUIRoot"); the main scene's objects that hide while it is
// open are wired by the caller (SurMainCtrl's MainCam, MainUI, ARVideoRoot, ARImageRoot).
// Its labels are handed to `lang` when there is one.
PanoramaViewParts BuildPanoramaView(engine::GameObject& canvas, MainLanguage* lang = nullptr);

}  // namespace app
