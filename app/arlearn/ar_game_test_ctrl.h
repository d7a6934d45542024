// The developer scene "ARGameTest": the matching game without the campus map and the course
// menu. It finds the first matching game among the courses of the maps' points, as the course
// menu would leave it (SysValue::nowPointTitle, Mypoint, menuNum), and offers to start it.
#pragma once
#include <string>

#include "app/arlearn/ar_game_ctrl.h"
#include "app/net/callers.h"
#include "engine/core/object.h"
#include "engine/task/task.h"
#include "engine/ui/widgets.h"

namespace app {

class ARGameTestCtrl : public engine::Component,
                       public PointListCaller,
                       public CourseRecordRefresher {
  public:
    NetCenter* MyNet = nullptr;
    DynamicDataSetLoader* MyLoader = nullptr;
    engine::Text* ARGameTestCourse = nullptr;       // the course found, or why none
    engine::GameObject* ARGameTestStart = nullptr;  // shown once a course is found

    void Awake() override;
    void Start() override;
    void GetSuccess() override { answered_ = true; }
    // Fetches the point's record again, as the course menu does when a result is recorded.
    void ReNewRec() override;

  private:
    engine::Task FindGame();
    bool answered_ = false;
};

}  // namespace app
