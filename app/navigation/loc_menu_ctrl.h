// The course menu of a campus point: the point's courses one at a time (icon, kind, dots and
// arrows), an info panel on the kind of activity, and a start panel with the pupil's progress
// that starts the activity of the course's type code.
#pragma once
#include <array>
#include <string>

#include "app/kit/course_record_refresher.h"
#include "app/net/callers.h"
#include "engine/core/object.h"
#include "engine/task/task.h"
#include "engine/ui/widgets.h"

namespace app {

class NetCenter;
class VocListCtrl;
class ARMediaCtrl;
class ARGameCtrl;
class MissionCtrl;
class SurMainCtrl;
class LocMenuProBlock;
class PackageActivity;

class LocMenuCtrl : public engine::Component, public PointListCaller, public CourseRecordRefresher {
  public:
    static constexpr int kKinds = 5;  // type codes 1 to 5
    static constexpr int kDots = 5;   // courses per row of dots
    static constexpr int kProgressLines = 4;

    NetCenter* MyNet = nullptr;
    VocListCtrl* MyVocCtrl = nullptr;
    ARMediaCtrl* MyMediaCtrl = nullptr;
    ARGameCtrl* MyGameCtrl = nullptr;
    MissionCtrl* MyMissionCtrl = nullptr;
    SurMainCtrl* MySurMainCtrl = nullptr;
    int MyDataNum = 0;
    engine::GameObject* LocMenuRoot = nullptr;
    engine::Text* LocMenuMapTitle = nullptr;
    engine::Text* LocMenuTitle = nullptr;
    // The kind's icon: a glyph of the icon font, per type code (element type - 1).
    engine::Text* LocMenuIcon = nullptr;
    std::array<std::string, kKinds> IconSprites;
    std::array<engine::Image*, kDots> LocMenuDots{};
    std::array<engine::Color, 2> DotColors;
    engine::Text* LocMenuBtnTxt = nullptr;
    std::array<std::string, kKinds> BtnTxts;
    std::array<std::string, kKinds> BtnZhTxts;
    engine::GameObject* LocMenuInfoBG = nullptr;
    std::array<engine::GameObject*, kKinds> LocMenuInfoTxtList{};
    engine::GameObject* LocMenuStartRoot = nullptr;
    std::array<LocMenuProBlock*, kProgressLines> ProgressBlock{};
    engine::Text* LocMenuStartMode = nullptr;
    engine::Text* LocMenuStartTitle = nullptr;
    engine::Button* LocMenuStartBtn = nullptr;
    engine::GameObject* LocMenuStartClose = nullptr;

    // What the menu shows beyond one course in view (each may stay unwired).
    engine::Text* LocMenuCourseTitle = nullptr;     // the course's own title
    engine::GameObject* LocMenuCourse = nullptr;    // icon, kind, dots, arrows and the two buttons
    engine::GameObject* LocMenuArrows = nullptr;    // hidden with fewer than two courses
    engine::GameObject* LocMenuActions = nullptr;   // info and start: hidden for an unknown kind
    engine::GameObject* LocMenuNoCourse = nullptr;  // shown for a point without courses
    engine::Text* LocMenuStartHint = nullptr;  // in place of progress lines when there are none

    // Shown for a course whose type code this app does not know.
    std::string UnknownKindTxt;
    std::string UnknownKindIcon;
    // The start panel's hint while the point's record is on its way, and when it has no entry.
    std::string RecordLoadingTxt;
    std::string NoRecordTxt;

    void Awake() override;
    void Update() override;

    void SetUI();
    void ReNewRec() override;
    void GetSuccess() override;
    void GenUI();
    void NextType();
    void LastType();
    void CloseUI();
    void SetInfoUI();
    void CloseInfoUI();
    void SetStartUI();
    void CloseStartUI();
    void GoStart();
    engine::Task DelayCloseStartUI(int kind);

    // The root of each activity, in type-code order (nullptr where one is missing).
    std::array<engine::GameObject*, kKinds> ActivityRoots() const;

  private:
    // The course in view and its type code's index (-1 for a code outside 1 to 5).
    int CourseCount() const;
    int KindIndex() const;
    void ShowDots();
    void ShowProgress();
    void ShowStartHint(const std::string& text, bool shown);
    void StartActivity(int kind);
    const PackageActivity* PackageActivityOf(int kind) const;
    bool waitingForRecord_ = false;
};

}  // namespace app
