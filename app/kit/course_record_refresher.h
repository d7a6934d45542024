// The course menu as an activity sees it: told to fetch the point's record again once the
// activity's result has been recorded (LocMenuCtrl).
#pragma once

namespace app {

struct CourseRecordRefresher {
    virtual ~CourseRecordRefresher() = default;
    virtual void ReNewRec() = 0;
};

}  // namespace app
