/*
 * Starts the main scene in two stages split by the AR warning: Awake and Start prepare the video
 * panel and the map, and CloseARWarning, which must be called from outside, shows the news,
 * enables the tracker and leaves WaitAR to switch on the camera object.
 */
#include "app/navigation/main_initial.h"

#include "app/core/sys_value.h"
#include "app/media/video_root.h"
#include "app/navigation/map_ctrl.h"
#include "app/navigation/news_ctrl.h"
#include "app/net/net_center.h"
#include "app/tracking/dynamic_data_set_loader.h"
#include "engine/ar/camera_view.h"
#include "engine/core/engine.h"

namespace app {

void MainInitial::Awake() {
    if (auto* net = engine::Find(SysValue::NetCtrlObj)) MyNet = net->GetComponent<NetCenter>();
    if (MyVideo) MyVideo->SetVideoMgn(VideoRoot::kBlankVideo);
}

// The map is set up behind the warning; nothing else starts before the pupil confirms it.
void MainInitial::Start() {
    if (MyMap) MyMap->StartTask(MyMap->DoSetUI());
    if (ARWarning) ARWarning->SetActive(true);
}

void MainInitial::CloseARWarning() {
    if (MyNews) MyNews->SetTopUI();
    if (ARWarning) ARWarning->SetActive(false);
    // Without a loader the warning still closes, but WaitAR must not start, as it uses MyLoader
    // unchecked.
    if (!MyLoader) return;
    MyLoader->EnableTracker();
    StartTask(WaitAR());
}

engine::Task MainInitial::WaitAR() {
    while (!MyLoader->IsTrackerEnabled()) co_await engine::WaitForEndOfFrame{};
    if (!MyLoader->ARCamera) co_return;
    MyLoader->ARCamera->SetActive(true);
    if (auto* camera = MyLoader->ARCamera->GetComponent<engine::ar::TrackerCamera>())
        camera->SetEnabled(false);
}

}  // namespace app
