/*
 * Walks through the maps' points one at a time, asking the server for the courses of each and
 * stopping at the first course of type 3. The search is a coroutine: GetPointList names this
 * object as the caller, GetSuccess raises answered_, and the coroutine then reads the reply from
 * SysValue::Mypoint. The choice is handed on through SysValue, which ARGameCtrl reads when it
 * opens.
 */
#include "app/arlearn/ar_game_test_ctrl.h"

#include "app/core/sys_value.h"
#include "app/net/net_center.h"
#include "app/tracking/dynamic_data_set_loader.h"
#include "engine/core/engine.h"

namespace app {

void ARGameTestCtrl::Awake() {
    if (engine::GameObject* top = engine::Find(SysValue::NetCtrlObj))
        MyNet = top->GetComponent<NetCenter>();
}

void ARGameTestCtrl::Start() {
    if (MyLoader) MyLoader->EnableTracker();
    StartTask(FindGame());
}

engine::Task ARGameTestCtrl::FindGame() {
    if (!MyNet || !SysValue::Mymap) {
        ARGameTestCourse->text = SysValue::Pick("沒有地圖：請先登入", "没有地图：请先登入");
        co_return;
    }
    // A copy, so that map and point stay valid through the waits even if SysValue::Mymap is
    // replaced meanwhile.
    const auto maps = SysValue::Mymap->data;
    for (const auto& map : maps)
        for (const auto& point : map.points) {
            // Cleared before the request: clearing it afterwards could wipe out an answer that
            // came during the call, and the wait would not end.
            answered_ = false;
            MyNet->GetPointList(point.point_id, this);
            co_await engine::WaitUntil([this] { return answered_; });
            const auto& courses = SysValue::Mypoint->data;
            for (size_t i = 0; i < courses.size(); ++i)
                if (courses[i].type == 3) {
                    // Mypoint already holds this point's courses, so the title and the index i
                    // complete what ARGameCtrl::SetUI looks up.
                    SysValue::nowPointTitle = point;
                    SysValue::menuNum = static_cast<int>(i);
                    ARGameTestCourse->text = point.title + "：" + courses[i].title;
                    ARGameTestStart->SetActive(true);
                    co_return;
                }
        }
    ARGameTestCourse->text = SysValue::Pick("沒有配對遊戲", "没有配对游戏");
}

void ARGameTestCtrl::ReNewRec() {
    if (!MyNet || !SysValue::nowPointTitle) return;
    // Dropped before the request, so the old record is not taken for the new one while the answer
    // is under way.
    SysValue::Myonerec.reset();
    MyNet->GetOneRecord(SysValue::nowPointTitle->point_id);
}

}  // namespace app
