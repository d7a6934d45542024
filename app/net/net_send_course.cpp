/*
 * Posts one course run and hands the parsed reply to up to two callers, the first argument before
 * the second.
 */
#include "app/core/sys_value.h"
#include "app/net/api_link.h"
#include "app/net/net_center.h"
#include "app/net/net_uploads.h"

namespace app {

void NetSendCourse::Run(const api::SendCourse& nowsend, CourseResultCaller* myComA,
                        CourseResultCaller* myComB) {
    // Either caller may be destroyed before the reply comes, so both are held weakly and a gone
    // one is skipped.
    engine::WeakRef<CourseResultCaller> game(myComA);
    engine::WeakRef<CourseResultCaller> mission(myComB);
    BeginUpload(MyApi->CourseResApi, SendCourseForm(nowsend, SysValue::myToken, MyNet->random_code),
          HandFeedback([game, mission](const api::ApiFeedback& reply) {
              if (auto* g = game.get()) g->GameSuccess(reply);
              if (auto* m = mission.get()) m->GameSuccess(reply);
          }));
}

}  // namespace app
