/*
 * Runs one panorama course from its start to its close. SetUI starts the LoadResource task, which
 * turns the course's texts into media_, fetches the files one at a time and then calls GenUI to
 * swap the main scene for the landscape view. While that view is up, Update gathers frame time and
 * sends count records; CloseUI stops the tasks, undoes the swap, frees the media and sends the
 * course record. loading_ marks the load and isLoad the shown view, and together they keep a
 * second start out.
 */
#include "app/panorama/sur_main_ctrl.h"

#include "app/core/null_safe.h"
#include "app/core/sys_value.h"
#include "app/core/widgets.h"
#include "app/net/net_center.h"
#include "app/net/net_uploads.h"
#include "app/panorama/sur_fetch.h"
#include "app/panorama/sur_menu_ctrl.h"
#include "app/panorama/touch_ctrl.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"

namespace app {

using engine::Time;

namespace {

// Names a field for ParseCoordinate's log with zero-based indices: the first stage's third pin
// gives "stage 0 pin 2 pos_x".
std::string PinLabel(size_t stage, size_t pin, const char* field) {
    return "stage " + std::to_string(stage) + " pin " + std::to_string(pin) + " " + field;
}
}  // namespace

void SurMainCtrl::Awake() {
    // Without the network object MyNet stays null; the methods here test it, so the course still
    // opens but nothing is reported.
    if (auto* net = engine::Find(SysValue::NetCtrlObj)) MyNet = net->GetComponent<NetCenter>();
}

// The pointer leads into the shared course list, so it holds only until that list is replaced.
// Code that waits has to call this again afterwards rather than keep the result.
api::PointData* SurMainCtrl::Course() const {
    if (!SysValue::Mypoint) return nullptr;
    auto& list = SysValue::Mypoint->data;
    if (SysValue::menuNum < 0 || SysValue::menuNum >= static_cast<int>(list.size())) return nullptr;
    return &list[static_cast<size_t>(SysValue::menuNum)];
}

void SurMainCtrl::SetUI() {
    if (loading_ || isLoad) return;  // a second press while it loads or shows
    // Taken before the loading starts, so the cost_time that CloseUI reports includes the time
    // spent fetching files.
    MyGoTime = Time::time();
    Counttime = 0;
    if (MyNet) MyNet->SetCode();
    isLoad = false;
    StartTask(LoadResource());
}

// Gives media_ the same shape as the course, so stage, pin and question indices fit both.
// Assigning a fresh value first drops what an earlier run left there.
void SurMainCtrl::ParseCourse(const api::PointData& course) {
    media_ = {};
    media_.stages.resize(course.stages.size());
    for (size_t s = 0; s < course.stages.size(); ++s) {
        const api::PointStages& stage = course.stages[s];
        PointStageMedia& m = media_.stages[s];
        const std::string at = "stage " + std::to_string(s) + " default ";
        m.stage_rot = {ParseCoordinate(stage.stage_default_x, at + "x"),
                       ParseCoordinate(stage.stage_default_y, at + "y"),
                       ParseCoordinate(stage.stage_default_z, at + "z")};
        m.pins.resize(stage.pins.size());
        for (size_t p = 0; p < stage.pins.size(); ++p) {
            const api::StagePins& pin = stage.pins[p];
            StagePinMedia& pm = m.pins[p];
            // The z axis is mirrored: the texts "10", "0" and "25" become (10, 0, -25).
            pm.point_pos = {ParseCoordinate(pin.pos_x, PinLabel(s, p, "pos_x")),
                            ParseCoordinate(pin.pos_y, PinLabel(s, p, "pos_y")),
                            -ParseCoordinate(pin.pos_z, PinLabel(s, p, "pos_z"))};
            // Other kinds keep the default target_rot, and their target texts are not parsed, so
            // an unused one is not logged as mistyped.
            if (pin.mode == 1)
                pm.target_rot = {ParseCoordinate(pin.target_stage_x, PinLabel(s, p, "target x")),
                                 ParseCoordinate(pin.target_stage_y, PinLabel(s, p, "target y")),
                                 ParseCoordinate(pin.target_stage_z, PinLabel(s, p, "target z"))};
            pm.questions.resize(pin.questions.size());
        }
    }
}

// For files that are read later by path. The outcome is dropped, so loading goes on in the same
// way after a refused file.
engine::Task SurMainCtrl::FetchOnly(const std::string& file) {
    bool ready = false;
    co_await FetchPanoFile(file, ready);
}

// Both references are held across the waits: the name must live in the calling task's frame and
// the target in media_, which must not be resized meanwhile. When the fetch fails, the target is
// left as it was.
engine::Task SurMainCtrl::FetchAndLoadPicture(const std::string& file,
                                              std::shared_ptr<engine::Texture2D>& into) {
    bool ready = false;
    co_await FetchPanoFile(file, ready);
    if (ready) co_await LoadPanoPicture(file, into);
}

engine::Task SurMainCtrl::FetchAndLoadSound(const std::string& file,
                                            std::shared_ptr<engine::AudioClip>& into) {
    bool ready = false;
    co_await FetchPanoFile(file, ready);
    if (ready) co_await LoadPanoSound(file, into);
}

// One file at a time, in the course's order: the logo, then stage by stage its picture (fetched
// only: the view loads it when the stage shows), each pin's character picture and then its
// items' picture, question sound, answer sound and video (fetched only). The media side is
// sized before the first wait, so the references handed to the loads stay valid; the course
// tree is looked up afresh after every wait.
engine::Task SurMainCtrl::LoadResource() {
    loading_ = true;
    DownLoadHint::isLoad = true;
    if (const api::PointData* course = Course()) ParseCourse(*course);
    // A copy, because the course list can be replaced while the fetch waits; the stage and
    // character picture names below are copied for the same reason.
    const std::string logo = Course() ? Course()->picture : std::string();
    if (!logo.empty()) co_await FetchAndLoadPicture(logo, media_.picture2D);
    for (size_t s = 0; s < media_.stages.size(); ++s) {
        api::PointData* course = Course();
        if (!course || s >= course->stages.size()) break;
        const std::string picture = course->stages[s].picture;
        if (!picture.empty()) {
            co_await FetchOnly(picture);
            if ((course = Course()) && s < course->stages.size())
                course->stages[s].picturePath = "file://" + SysValue::locPath + picture;
        }
        for (size_t p = 0; p < media_.stages[s].pins.size(); ++p) {
            StagePinMedia& pin = media_.stages[s].pins[p];
            // Finds the pin again by its indices on every call and gives nullptr once the course
            // no longer reaches that far. The result is good only up to the next wait.
            const auto pinData = [&]() -> const api::StagePins* {
                const api::PointData* c = Course();
                if (!c || s >= c->stages.size() || p >= c->stages[s].pins.size()) return nullptr;
                return &c->stages[s].pins[p];
            };
            if (!pinData()) break;
            const std::string npc = pinData()->npc_picture;
            if (!npc.empty()) co_await FetchAndLoadPicture(npc, pin.npc_picture2D);
            for (size_t q = 0; q < pin.questions.size(); ++q) {
                if (!pinData() || q >= pinData()->questions.size()) break;
                // The whole item is copied, since its file names are used across several waits.
                const api::PinQues item = pinData()->questions[q];
                PinQuesMedia& m = pin.questions[q];
                if (!item.question_picture.empty())
                    co_await FetchAndLoadPicture(item.question_picture, m.question_picture2D);
                if (!item.question_audio.empty())
                    co_await FetchAndLoadSound(item.question_audio, m.question_audioWav);
                if (!item.answer_audio.empty())
                    co_await FetchAndLoadSound(item.answer_audio, m.answer_audioWav);
                if (!item.question_video.empty()) {
                    co_await FetchOnly(item.question_video);
                    co_await engine::WaitForEndOfFrame{};
                }
            }
        }
    }
    engine::Resources::UnloadUnusedAssets();
    co_await engine::WaitNextFrame{};
    // No wait lies between this and GenUI setting isLoad, so SetUI's guard has no gap in which a
    // second load could start.
    loading_ = false;
    GenUI();
    DownLoadHint::isLoad = false;
}

// The order matters: slot i of mainShown_ belongs to object i here, both when hiding and when
// restoring.
std::array<engine::GameObject*, 4> SurMainCtrl::MainSceneObjects() const {
    return {MainCam, MainUI, ARVideoRoot, ARImageRoot};
}

// Each object comes back as it was when the view opened: the scene's video holder, hidden until
// an activity shows it, stays hidden.
void SurMainCtrl::HideMainScene() {
    const auto objects = MainSceneObjects();
    for (size_t i = 0; i < objects.size(); ++i) {
        // The state is read before the object is hidden. A second run without a restore in between
        // would record everything as hidden.
        mainShown_[i] = objects[i] && objects[i]->activeSelf();
        SetActive(objects[i], false);
    }
    mainHidden_ = true;
}

void SurMainCtrl::RestoreMainScene() {
    // Closing during the load gets here with nothing hidden yet; without this test the initial
    // false flags would switch the main scene off.
    if (!mainHidden_) return;
    const auto objects = MainSceneObjects();
    for (size_t i = 0; i < objects.size(); ++i) SetActive(objects[i], mainShown_[i]);
    mainHidden_ = false;
}

engine::Task SurMainCtrl::HideMaskLater() {
    co_await engine::WaitForSeconds{kMaskSeconds};
    SetActive(SurMenuMask, false);
}

// The mask goes up before the screen turns and the scenes are swapped, and a separate task takes
// it down. isLoad comes last, so Update starts counting once the view is set up.
void SurMainCtrl::GenUI() {
    SetActive(SurMenuMask, true);
    engine::Screen::SetOrientation(engine::ScreenOrientation::LandscapeLeft);
    StartTask(HideMaskLater());
    HideMainScene();
    SetActive(SurUIRoot, true);
    if (MyTouchCtrl) MyTouchCtrl->SetUI();
    if (MyMenuCtrl) MyMenuCtrl->SetUI();
    isLoad = true;
}

void SurMainCtrl::Update() {
    if (!isLoad || !SurUIRoot || !SurUIRoot->activeInHierarchy()) return;
    Counttime += Time::deltaTime();
    if (Counttime >= SysValue::counttime) {
        // Starts again from zero, not from the remainder: with a counttime of 60, reaching 60.02
        // drops the 0.02.
        Counttime = 0;
        SendCountRec();
    }
}

void SurMainCtrl::SendCountRec() {
    const api::PointData* course = Course();
    // A record skipped here is not made up later, as Update has already reset its counter.
    if (!MyNet || !course || !SysValue::nowPointTitle) return;
    MyNet->DoSendCount(TimeCountRecord(SysValue::nowPointTitle->point_id, course->course_id));
}

// Destroys the loaded assets but keeps the vectors of media_, so indices still resolve and give
// null assets until the next ParseCourse.
void SurMainCtrl::CleanData() {
    auto destroy = [](auto& asset) {
        if (asset) engine::Resources::DestroyAsset(asset);
        asset.reset();
    };
    destroy(media_.picture2D);
    for (PointStageMedia& stage : media_.stages)
        for (StagePinMedia& pin : stage.pins) {
            destroy(pin.npc_picture2D);
            for (PinQuesMedia& item : pin.questions) {
                destroy(item.question_picture2D);
                destroy(item.question_audioWav);
                destroy(item.answer_audioWav);
            }
        }
    engine::Resources::UnloadUnusedAssets();
}

void SurMainCtrl::OnDestroy() {
    if (loading_) DownLoadHint::isLoad = false;
    // During the load, the download hint is the one app-wide setting changed, so the rest is
    // needed only for a shown view. After CloseUI both flags are false and nothing happens here.
    if (!isLoad) return;
    engine::Screen::SetOrientation(engine::ScreenOrientation::Portrait);
    SysValue::TouchLock = false;
}

void SurMainCtrl::CloseUI() {
    // Closed while still loading, the course must not open afterwards.
    StopAllTasks();
    // A stopped LoadResource never reaches its own last lines, so its flags are cleared here.
    if (loading_) DownLoadHint::isLoad = false;
    loading_ = false;
    // StopAllTasks also ends HideMaskLater, which would otherwise have hidden the mask.
    SetActive(SurMenuMask, false);
    engine::Screen::SetOrientation(engine::ScreenOrientation::Portrait);
    SysValue::TouchLock = false;  // a panel or the stage menu may still be open
    SetActive(SurUIRoot, false);
    if (MyTouchCtrl) MyTouchCtrl->CloseUI();
    if (MyMenuCtrl) MyMenuCtrl->CloseUI();
    // Comes after the touch and menu controllers have closed, so the media reachable through
    // Media() lasts until they are done.
    CleanData();
    isLoad = false;
    RestoreMainScene();
    if (MyLocCtrlReNewRec) MyLocCtrlReNewRec();
    const api::PointData* course = Course();
    if (!MyNet || !course) return;
    api::SendCourse record;
    // A missing title gives point 0 and the course is still reported, whereas SendCountRec sends
    // nothing in that case.
    record.point_id = SysValue::nowPointTitle ? SysValue::nowPointTitle->point_id : 0;
    record.course_id = course->course_id;
    record.mode = 5;
    record.cost_time = Time::time() - MyGoTime;
    record.create_time = CreateTimeNow();
    MyNet->DoSendCourse(record, nullptr, nullptr);
}

}  // namespace app
