// The campus map: one map picture with a marker per point, a paged list of the school's maps,
// and the way into a point's course menu.
#pragma once
#include <vector>

#include "api/records.h"
#include "engine/core/object.h"
#include "engine/task/task.h"
#include "engine/ui/widgets.h"

namespace app {

class NetCenter;
class LocMenuCtrl;

class MapCtrl : public engine::Component {
  public:
    // One page of the map list: 711.4 layout units of buttons and a gap of 25.
    static constexpr float kPageHeight = 711.4f;
    static constexpr float kPageGap = 25;

    NetCenter* MyNet = nullptr;
    LocMenuCtrl* MyLocCtrl = nullptr;
    int MyMapNum = 0;
    engine::GameObject* MapObj = nullptr;  // carries the RawImage of the map picture
    engine::GameObject* StageRoot = nullptr;
    engine::GameObject* StageMark = nullptr;  // marker template (with a MapPoint)
    std::vector<engine::GameObject*> AllMarks;
    engine::GameObject* MapMenuBG = nullptr;
    engine::GameObject* MapMenuListRoot = nullptr;
    int ListPages = 0;
    int NowPage = 0;
    engine::GameObject* MapMenuListBtn = nullptr;  // list button template (with a MapListBtn)
    std::vector<engine::GameObject*> ListBtns;
    engine::Text* MapMenuBtnText = nullptr;
    // Shown instead of the map when the school has no map to show.
    engine::GameObject* MapEmptyHint = nullptr;
    // The paging arrows: dimmed where there is no page to go to (may stay unwired).
    engine::Button* MapMenuListLastBtn = nullptr;
    engine::Button* MapMenuListNextBtn = nullptr;
    // Shown with a way to try again when the map picture could not be fetched.
    engine::GameObject* MapFailHint = nullptr;
    // The control bound to GoPoint: shown once a point has been chosen.
    engine::GameObject* GoPointBtn = nullptr;

    void Awake() override;
    void Update() override;

    // Shows map MyMapNum, its picture fetched on demand. A call while an earlier one is still
    // under way ends the earlier one at its next step (a download under way is finished but
    // not shown), so one map's picture never gets another map's markers.
    engine::Task DoSetUI();
    void SetUI();
    void ClearPoint();
    void SetMenuUI();
    engine::Task SetPages();
    void MapMenuListLast();
    void MapMenuListNext();
    void GoPoint();

    // The raw image of the map picture (nullptr when MapObj has none).
    engine::RawImage* MapPicture() const;

  private:
    // True while the DoSetUI that drew this ticket is the latest one started.
    bool IsCurrent(unsigned ticket) const { return ticket == setUiTicket_; }
    void DestroyPicture();
    void CreateMarkers(const std::vector<api::MapListPoint>& points);
    void CreateListButtons();
    void ShowPage();
    void ShowPageArrows();
    unsigned setUiTicket_ = 0;
};

}  // namespace app
