/*
 * Searches the points of the map chosen in SysValue, one request at a time. FindCourse goes back
 * to the first point, AskPoint sends the request for the current one, and GetSuccess reads the
 * reply from SysValue::Mypoint and either opens a course or moves on. point_ keeps the position
 * between a request and its reply.
 */
#include "app/panorama/sur_test_ctrl.h"

#include "app/core/sys_value.h"
#include "app/net/net_center.h"
#include "app/panorama/sur_main_ctrl.h"
#include "engine/core/engine.h"

namespace app {

namespace {
// Null when no map is loaded or mapNum is out of range, so callers test the pointer first.
const std::vector<api::MapListPoint>* MapPoints() {
    if (!SysValue::Mymap || SysValue::mapNum < 0 ||
        SysValue::mapNum >= static_cast<int>(SysValue::Mymap->data.size()))
        return nullptr;
    return &SysValue::Mymap->data[static_cast<size_t>(SysValue::mapNum)].points;
}
}  // namespace

void SurTestCtrl::Awake() {
    if (auto* net = engine::Find(SysValue::NetCtrlObj)) MyNet = net->GetComponent<NetCenter>();
}

void SurTestCtrl::Say(const std::string& text) {
    if (SurTestStatus) SurTestStatus->text = text;
}

void SurTestCtrl::FindCourse() {
    point_ = 0;
    AskPoint();
}

void SurTestCtrl::AskPoint() {
    const auto* points = MapPoints();
    if (!MyNet || !points || point_ >= points->size()) {
        Say(SysValue::Pick("這張地圖沒有全景課程（請先登入）。",
                           "这张地图没有全景课程（请先登录）。"));
        return;
    }
    Say(SysValue::Pick("尋找全景課程：", "寻找全景课程：") + (*points)[point_].title);
    MyNet->GetPointList((*points)[point_].point_id, this);
}

void SurTestCtrl::GetSuccess() {
    const auto* points = MapPoints();
    if (!points || point_ >= points->size() || !SysValue::Mypoint) return;
    const auto& courses = SysValue::Mypoint->data;
    for (size_t i = 0; i < courses.size(); ++i)
        if (courses[i].type == kPanoramaType) {
            // Stored before SetUI is called; i is the index in this point's own course list.
            SysValue::nowPointTitle = (*points)[point_];
            SysValue::menuNum = static_cast<int>(i);
            Say(courses[i].title);
            if (MyMainCtrl) MyMainCtrl->SetUI();
            return;
        }
    // After the last point, AskPoint finds point_ at the list's size and shows the no-course
    // message.
    ++point_;
    AskPoint();
}

}  // namespace app
