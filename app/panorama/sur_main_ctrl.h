// The panorama challenge as a whole: loads every file of the course in a fixed order, turns the
// main scene into the landscape panorama view, reports the time spent while it is open, and on
// close releases what it loaded, returns to portrait and reports the course.
#pragma once
#include <array>
#include <functional>

#include "api/records.h"
#include "app/panorama/sur_course.h"
#include "engine/core/object.h"

namespace app {

class NetCenter;
class SurMenuCtrl;
class TouchCtrl;

class SurMainCtrl : public engine::Component {
  public:
    NetCenter* MyNet = nullptr;
    SurMenuCtrl* MyMenuCtrl = nullptr;
    // The course menu's refresh of the point's records (LocMenuCtrl.ReNewRec), run on close.
    std::function<void()> MyLocCtrlReNewRec;
    TouchCtrl* MyTouchCtrl = nullptr;
    float MyGoTime = 0;
    float Counttime = 0;
    bool isLoad = false;
    engine::GameObject* SurUIRoot = nullptr;
    engine::GameObject* SurMenuMask = nullptr;
    engine::GameObject* MainCam = nullptr;
    engine::GameObject* MainUI = nullptr;
    engine::GameObject* ARVideoRoot = nullptr;
    engine::GameObject* ARImageRoot = nullptr;

    static constexpr float kMaskSeconds = 1.5f;

    void Awake() override;
    void Update() override;
    // The scene goes with the view open or loading (the network banner's way home, an expired
    // token): what the view changed for the whole app is put back.
    void OnDestroy() override;

    // Starts the course SysValue::Mypoint.data[SysValue::menuNum].
    void SetUI();
    void CloseUI();
    void SendCountRec();
    void GenUI();
    void CleanData();

    // The course being shown (nullptr when the index names none).
    api::PointData* Course() const;
    const PanoCourseMedia& Media() const { return media_; }
    // The loading task is running.
    bool loading() const { return loading_; }

  private:
    engine::Task LoadResource();
    engine::Task FetchAndLoadPicture(const std::string& file,
                                     std::shared_ptr<engine::Texture2D>& into);
    engine::Task FetchAndLoadSound(const std::string& file,
                                   std::shared_ptr<engine::AudioClip>& into);
    engine::Task FetchOnly(const std::string& file);
    engine::Task HideMaskLater();
    void ParseCourse(const api::PointData& course);
    std::array<engine::GameObject*, 4> MainSceneObjects() const;
    void HideMainScene();
    void RestoreMainScene();

    PanoCourseMedia media_;
    bool loading_ = false;
    // What of the main scene was shown when the view opened, to show it again on close.
    std::array<bool, 4> mainShown_{};
    bool mainHidden_ = false;
};

}  // namespace app
