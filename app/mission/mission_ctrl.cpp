/*
 * Runs one mission from loading to grade. SetUI resets the run and copies the chosen course, and
 * LoadOwnResources fetches the media and hands over to GenUI. GenUI raises nowQues and opens the
 * stage for that question's mode; stages come back to it, directly or through PassOver, until the
 * list is used up and SendData posts the wrong-answer counts. CloseUI ends a run from the result
 * or the leave panel, stopping tasks first and releasing the media after the stages have closed.
 */
#include "app/mission/mission_ctrl.h"

#include "app/content/content_fetch.h"
#include "app/core/lang_zh.h"
#include "app/core/sys_value.h"
#include "app/core/widgets.h"
#include "app/kit/course_record_refresher.h"
#include "app/kit/question_media.h"
#include "app/media/audio_root.h"
#include "app/media/video_root.h"
#include "app/mission/mission_ar_ctrl.h"
#include "app/mission/mission_help_ctrl.h"
#include "app/net/api_link.h"
#include "app/net/net_center.h"
#include "app/net/net_uploads.h"
#include "engine/assets/asset_bundle.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_codecs.h"
#include "engine/core/log.h"

namespace app {

namespace {

// The kinds of stage, by question mode.
constexpr int kInfoMode = 1, kARMode = 2, kReadMode = 3, kLinkMode = 4, kChooseMode = 5,
              kCombineMode = 6, kSpellMode = 7;

// Guards the index into the hint arrays: mode 2 is element 0, mode 7 is element 5, and mode 1 has
// none.
bool IsHintMode(int mode) {
    return mode >= MissionCtrl::kFirstHintMode &&
           mode < MissionCtrl::kFirstHintMode + MissionCtrl::kHintKinds;
}

}  // namespace

void MissionCtrl::Awake() {
    if (auto* net = engine::Find(SysValue::NetCtrlObj)) MyNet = net->GetComponent<NetCenter>();
}

// Without a course it returns one shared empty list, so QuestionCount is 0. With one, the
// reference points into course_ and goes stale when SetUI resets it.
const std::vector<api::PointQues>& MissionCtrl::Questions() const {
    static const std::vector<api::PointQues> none;
    return course_ ? course_->questions : none;
}

void MissionCtrl::SetUI() {
    // An earlier load writes into media_ by index, so it is stopped before the media is released
    // and the vector assigned anew.
    StopAllTasks();
    ReleaseMedia();  // of a run that was never closed
    const auto& point = SysValue::Mypoint;
    const int num = SysValue::menuNum;
    course_.reset();
    // A menu number outside the list leaves course_ empty; the mission then has no questions and
    // the first GenUI goes straight to SendData.
    if (point && num >= 0 && num < static_cast<int>(point->data.size())) course_ = point->data[num];
    MyGoTime = engine::Time::time();
    ChoiceWrongCount = RecWrongCount = TextWrongCount = SenWrongCount = SpellWrongCount = 0;
    nowQues = -1;
    passedOver_ = 0;
    isHintShow.fill(false);
    isHelpLoad = false;
    isPause = false;
    media_.assign(Questions().size(), {});
    OpenPackage();
}

// Goes on to the mission's own loading. The flag set here is cleared at the end of
// LoadOwnResources, or by CloseUI if the load is stopped.
void MissionCtrl::PackageUnavailable() {
    DownLoadHint::isLoad = true;
    StartTask(LoadOwnResources());
}

engine::Task MissionCtrl::LoadOwnResources() {
    // Runs beside the question loop; the wait on isHelpLoad below joins the two, so that no stage
    // opens before both are done.
    StartTask(LoadHelpVideo());
    for (size_t i = 0; i < media_.size(); ++i) co_await LoadQuestionMedia(i);
    engine::Resources::UnloadUnusedAssets();
    co_await engine::WaitNextFrame{};
    while (!isHelpLoad) co_await engine::WaitForEndOfFrame{};
    GenUI();
    DownLoadHint::isLoad = false;
}

// In the order the stages expect them: pictures, sounds, videos (fetched only), the model.
engine::Task MissionCtrl::LoadQuestionMedia(size_t index) {
    // Copied, so the names stay valid across the waits whatever happens to course_.
    const api::PointQues q = Questions()[index];
    if (!q.question_picture.empty())
        co_await FetchContentPicture(q.question_picture, media_[index].question_picture2D);
    if (!q.answer_picture.empty())
        co_await FetchContentPicture(q.answer_picture, media_[index].answer_picture2D);
    if (!q.question_audio.empty())
        co_await FetchContentSound(q.question_audio, media_[index].question_audioWav);
    if (!q.answer_audio.empty())
        co_await FetchContentSound(q.answer_audio, media_[index].answer_audioWav);
    if (!q.answer_video.empty()) co_await FetchContentOnly(q.answer_video);
    if (!q.question_video.empty()) co_await FetchContentOnly(q.question_video);
    if (!q.answer_3d.empty())
        co_await FetchContentModel(q.answer_3d, kModelParking, media_[index].answer_3dObj);
}

// Entries the content list does not have are simply absent: their videos are not shown. Each
// comes through the shared content fetch, as every other content file does.
engine::Task MissionCtrl::LoadHelpVideo() {
    const std::vector<api::FileListData> files =
        SysValue::Myfile ? SysValue::Myfile->data : std::vector<api::FileListData>{};
    for (size_t i = 0; i < static_cast<size_t>(kHintKinds) && i < files.size(); ++i) {
        const std::string file = files[i].file;
        FetchResult fetched = FetchResult::Ready;
        co_await FetchContent(file, fetched);
        if (fetched != FetchResult::Ready)
            engine::Debug::LogWarning("character video not downloaded: " + file);
    }
    // Set even when a fetch failed or the list was empty; otherwise LoadOwnResources would wait
    // for ever.
    isHelpLoad = true;
}

// Takes one step through the list. nowQues starts at -1, so the first call opens question 0; with
// three questions the fourth call finds it at 3 and sends the result instead.
void MissionCtrl::GenUI() {
    if (MissionRoot) MissionRoot->SetActive(true);
    const std::string pointTitle = SysValue::nowPointTitle ? SysValue::nowPointTitle->title : "";
    if (MissionTitle)
        MissionTitle->text =
            (SysValue::ischina ? LangZh::Texts().DetailMission : std::string("探索任務")) + "/" +
            pointTitle;
    if (MissionNoStage) MissionNoStage->SetActive(false);
    ++nowQues;
    if (nowQues >= QuestionCount()) {
        SendData();
        return;
    }
    OpenStage(Questions()[nowQues].mode);
}

void MissionCtrl::OpenStage(int mode) {
    // Indexed by mode - 1, so the order here must follow the mode constants: mode 4 takes element
    // 3, MyLinkCtrl.
    MissionStage* stages[] = {MyHelpCtrl,   MyARCtrl,      MyReadCtrl, MyLinkCtrl,
                              MyChooseCtrl, MyCombineCtrl, MySpellCtrl};
    if (mode < kInfoMode || mode > kSpellMode) {
        engine::Debug::LogWarning("mission stage of unknown mode " + std::to_string(mode));
        ShowNoStage(false);
        return;
    }
    if (MissionStage* stage = stages[mode - kInfoMode]) {
        stage->SetUI(nowQues);
        return;
    }
    engine::Debug::LogWarning("no stage controller for mode " + std::to_string(mode));
    ShowNoStage(true);
}

void MissionCtrl::ShowNoStage(bool canSkip) {
    if (MissionNoStage) MissionNoStage->SetActive(true);
    if (MissionNoStageBtn) MissionNoStageBtn->SetActive(canSkip);
    if (MissionNoStageTxt)
        MissionNoStageTxt->text =
            canSkip ? SysValue::Pick("這一關需要更新APP才能進行，請先跳過",
                                     "这一关需要更新APP才能进行，请先跳过")
                    : SysValue::Pick("請更新APP以進行這一關", "请更新APP以进行这一关");
}

void MissionCtrl::SkipStage() {
    // Both the panel and its button must be showing, so a tap cannot skip a working stage or one
    // of unknown mode. Stages skipped here are not added to passedOver_.
    if (!MissionNoStage || !MissionNoStage->activeSelf() || !MissionNoStageBtn ||
        !MissionNoStageBtn->activeSelf())
        return;
    GenUI();
}

void MissionCtrl::PassOver(const std::string& kind, int question, const std::string& why) {
    // Nothing counted: the pupil could never answer it on this stage.
    engine::Debug::LogWarning(kind + " question " + std::to_string(question) + " " + why +
                              "; passed over");
    // Counted before GenUI, which may reach the end of the list at once. The next stage may pass
    // over its question too, so these calls can nest, one level for each such question in a row.
    ++passedOver_;
    GenUI();
}

std::string MissionCtrl::PassedOverText(int count) {
    return SysValue::Pick("有 " + std::to_string(count) + " 題無法進行，已略過",
                          "有 " + std::to_string(count) + " 题无法进行，已略过");
}

// Called by a stage as it opens, with its question's mode. A kind's video comes up once per run:
// its flag is set on the first call and cleared only by SetUI. isPause then holds the stage until
// CloseCharacter.
void MissionCtrl::SetCharacter(int nowNum) {
    if (!IsHintMode(nowNum)) return;
    const size_t kind = static_cast<size_t>(nowNum - kFirstHintMode);
    if (isHintShow[kind]) return;
    isHintShow[kind] = true;
    if (MissionCharacterHint) MissionCharacterHint->SetActive(true);
    if (MissionCharacterHintIcon) MissionCharacterHintIcon->text = HintIconState[kind];
    if (MyVideo) MyVideo->SetVideoMgn("file://" + SysValue::locPath + HintVideoLink[kind]);
    isPause = true;
}

// The character video cannot be held paused while its panel is up.
void MissionCtrl::Update() {
    if (MissionCharacterHint && MissionCharacterHint->activeInHierarchy() && MyVideo &&
        MyVideo->playerPaused())
        MyVideo->scrMedia->Play();
}

// While the character panel is up, Update starts a paused video again, so a pause made here does
// not last.
void MissionCtrl::CharacterPlayVideo() {
    if (!MyVideo || !MyVideo->scrMedia) return;
    if (MyVideo->playerPlaying())
        MyVideo->scrMedia->Pause();
    else
        MyVideo->scrMedia->Play();
}

void MissionCtrl::CloseCharacter() {
    if (MyVideo) MyVideo->UnSetVideoMgn();
    isPause = false;
    if (MissionCharacterHint) MissionCharacterHint->SetActive(false);
}

void MissionCtrl::IsCloseUIOpen() {
    isPause = true;
    if (MissionLeaveBG) MissionLeaveBG->SetActive(true);
}

void MissionCtrl::IsCloseUIClose() {
    isPause = false;
    if (MissionLeaveBG) MissionLeaveBG->SetActive(false);
}

void MissionCtrl::CloseUI(bool isFin) {
    // A load still under way (the pupil left while it ran) ends here with its requests.
    StopAllTasks();
    // LoadOwnResources clears this at its end, which a stopped load never reaches.
    DownLoadHint::isLoad = false;
    if (isFin) {
        if (MissionResultBG) MissionResultBG->SetActive(false);
        if (MyAudio) MyAudio->StopAudio();
    } else {
        if (MissionLeaveBG) MissionLeaveBG->SetActive(false);
        isPause = false;
    }
    // The stages let go of what they hold of the media before the media goes.
    CloseOpenStages();
    if (MissionCharacterHint && MissionCharacterHint->activeSelf()) CloseCharacter();
    if (MissionNoStage) MissionNoStage->SetActive(false);
    ReleaseMedia();
    // With the root hidden, GameSuccess ignores a grade that arrives later.
    if (MissionRoot) MissionRoot->SetActive(false);
}

void MissionCtrl::CloseOpenStages() {
    MissionStage* inOrder[] = {MyHelpCtrl, MyChooseCtrl,  MyARCtrl,   MyReadCtrl,
                               MyLinkCtrl, MyCombineCtrl, MySpellCtrl};
    for (MissionStage* stage : inOrder)
        if (stage && stage->PanelShown()) stage->MissionCloseUI();
}

void MissionCtrl::ReleaseMedia() {
    // The entries stay in the vector, and both CloseUI and the next SetUI come through here, so
    // ReleaseQuestionMedia has to cope with an entry it has already released.
    for (auto& m : media_) ReleaseQuestionMedia(m);
}

// Posts the counts gathered since SetUI; the reply arrives in GameSuccess. cost_time runs from
// SetUI and so includes the loading.
void MissionCtrl::SendData() {
    api::SendCourse record;
    record.point_id = SysValue::nowPointTitle ? SysValue::nowPointTitle->point_id : 0;
    record.course_id = course_ ? course_->course_id : 0;
    record.mode = 4;
    record.cost_time = engine::Time::time() - MyGoTime;
    record.count_wrong_discover_choice = ChoiceWrongCount;
    record.count_wrong_discover_recording = RecWrongCount;
    record.count_wrong_discover_text = TextWrongCount;
    record.count_wrong_discover_sentence = SenWrongCount;
    record.count_wrong_discover_spell = SpellWrongCount;
    record.create_time = CreateTimeNow();
    if (MyNet) MyNet->DoSendCourse(record, nullptr, this);
}

// The grade is the server's, whatever its form; the app computes none.
void MissionCtrl::GameSuccess(const api::ApiFeedback& nowScore) {
    if (!MissionRoot || !MissionRoot->activeSelf()) return;  // left meanwhile
    if (MyLocCtrl) MyLocCtrl->ReNewRec();
    if (MissionResultBG) MissionResultBG->SetActive(true);
    if (MissionLinkResultScore)
        MissionLinkResultScore->text = nowScore.data.score + SysValue::Pick("級", "级");
    // Set with every result, so that a count from an earlier run is not left showing.
    if (MissionResultSkipped) {
        MissionResultSkipped->text = PassedOverText(passedOver_);
        MissionResultSkipped->gameObject().SetActive(passedOver_ > 0);
    }
    if (MyAudio) {
        MyAudio->SetAudio(PassSound);
        MyAudio->PlayAudio();
    }
}

}  // namespace app
