/*
 * Drives a paged word screen for the course that two SysValue globals select, looked up through
 * Course() or Word() whenever it is needed. SetUI starts LoadResource, which fills MyMedia in step
 * with the course's words and ends in GenUI; paging moves MyVocNum and calls GenUI again. The
 * word's sound, the pupil's take and the pass sound share the one player MyAudio, so code that
 * lends it to another clip puts the word's sound back afterwards. A recording goes from
 * RecordStarted through SendRecording and GetVoiceResult to GetStarResult or StarResultFailed,
 * with recordedWord_ naming its word. CloseUI stops the sound, releases the media and posts the
 * visit.
 */
#include "app/dictionary/voc_list_ctrl.h"

#include <charconv>

#include "api/records_json.h"
#include "app/content/content_fetch.h"
#include "app/core/content_path.h"
#include "app/core/lang_zh.h"
#include "app/core/null_safe.h"
#include "app/core/sys_value.h"
#include "app/core/widgets.h"
#include "app/kit/course_record_refresher.h"
#include "app/media/audio_root.h"
#include "app/media/button_picture.h"
#include "app/net/net_center.h"
#include "app/net/net_uploads.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_codecs.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/web/web_request.h"

namespace app {

namespace {

// The bytes of a local file, read through a "file://" request; empty when it cannot be read.
engine::Task ReadLocalFile(const std::string& path, std::vector<uint8_t>& out) {
    auto request = engine::WebRequest::Get("file://" + path);
    co_await request;
    // On failure `out` is left as it was, so a caller has to pass in an empty vector to recognise
    // a failed read by its emptiness.
    if (request->failed())
        engine::Debug::Log("dictionary: cannot read " + path + " " + request->error());
    else
        out = request->bytes();
}

}  // namespace

// --- texts ---

std::string VocListCtrl::PositionText(int index, int count) {
    return std::to_string(index + 1) + "<size=26>/" + std::to_string(count) + "</size>";
}

std::string VocListCtrl::TitleText(const std::string& pointTitle) {
    if (SysValue::ischina) return LangZh::Texts().DetailVoc + "/" + pointTitle;
    return "圖解字典/" + pointTitle;
}

// The whole text has to be a number: "3" gives 3, while "2.5" stops at the point and gives 0, as
// do "", "-1" and a number too large for int. There is no upper limit here; SetStar lights at most
// three.
int VocListCtrl::StarsOf(const std::string& score) {
    int stars = 0;
    const char* end = score.data() + score.size();
    auto [rest, error] = std::from_chars(score.data(), end, stars);
    if (error != std::errc() || rest != end || stars < 0) return 0;
    return stars;
}

const std::string& VocListCtrl::EmptyCourseMessage() {
    static const std::string traditional = "這個課程還沒有單字。";
    static const std::string simplified = "这个课程还没有单字。";
    return SysValue::Pick(traditional, simplified);
}

// --- the course ---

api::PointData* VocListCtrl::Course() {
    // menuNum is checked on both sides because it indexes the list directly. The pointer returned
    // leads into Mypoint's own data, so it is good only while that list stays in place.
    if (!SysValue::Mypoint || SysValue::menuNum < 0 ||
        SysValue::menuNum >= static_cast<int>(SysValue::Mypoint->data.size()))
        return nullptr;
    return &SysValue::Mypoint->data[SysValue::menuNum];
}

int VocListCtrl::WordCount() const {
    const api::PointData* course = Course();
    return course ? static_cast<int>(course->questions.size()) : 0;
}

// Null for an index outside the course, including the -1 that recordedWord_ starts with, so
// callers test the pointer instead of the index.
api::PointQues* VocListCtrl::Word(int index) const {
    api::PointData* course = Course();
    if (!course || index < 0 || index >= static_cast<int>(course->questions.size())) return nullptr;
    return &course->questions[index];
}

namespace {
int32_t PointId() {
    return SysValue::nowPointTitle ? SysValue::nowPointTitle->point_id : 0;
}
}  // namespace

// --- start and loading ---

void VocListCtrl::Awake() {
    if (auto* net = engine::Find(SysValue::NetCtrlObj)) MyNet = net->GetComponent<NetCenter>();
}

// The visit's clock starts before loading, so the time spent fetching counts towards the cost_time
// that CloseUI sends.
void VocListCtrl::SetUI() {
    MyVocNum = 0;
    MyGoTime = engine::Time::time();
    Counttime = 0;
    if (MyNet) MyNet->SetCode();
    StartTask(LoadResource());
}

engine::Task VocListCtrl::LoadResource() {
    DownLoadHint::isLoad = true;
    // Tells OnDestroy that this component is the one holding the download hint up.
    loading_ = true;
    ReleaseMedia();
    // One empty entry per word keeps MyMedia's indexes equal to the word indexes, even for words
    // whose files fail to load.
    MyMedia.assign(WordCount(), {});
    // The count and the word are read again on each pass because the course or MyMedia can change
    // while the task is suspended.
    for (int i = 0; i < WordCount(); ++i) {
        for (int part = 0; part < 2; ++part) {
            const api::PointQues* w = Word(i);
            if (!w) break;
            // Copied, not referenced: the name is still needed after the waits below, when the
            // word it came from may be gone.
            const std::string name = part == 0 ? w->cover : w->audio;
            FetchResult fetched = FetchResult::Refused;
            co_await FetchContent(name, fetched);
            const auto path = ContentPath(name);
            if (fetched != FetchResult::Ready || !path) continue;  // the word goes without it
            // Fresh for each file, since ReadLocalFile leaves it untouched on failure and the test
            // below takes empty to mean unread.
            std::vector<uint8_t> bytes;
            co_await ReadLocalFile(*path, bytes);
            // CloseUI may have emptied MyMedia during the read; without the size test the stores
            // below would index past its end.
            if (bytes.empty() || i >= static_cast<int>(MyMedia.size())) continue;
            if (part == 0) {
                auto picture = std::make_shared<engine::Texture2D>();
                // A picture that cannot be decoded is dropped, and cover2D stays null like that of
                // a word whose fetch failed.
                if (picture->LoadImage(bytes)) MyMedia[i].cover2D = picture;
            } else {
                MyMedia[i].audioWav = engine::DecodeAudio(bytes, name);
            }
        }
    }
    engine::Resources::UnloadUnusedAssets();
    co_await engine::WaitNextFrame{};
    // The screen is built before the hint goes down, so the pupil does not see it half filled.
    GenUI();
    DownLoadHint::isLoad = false;
    loading_ = false;
}

void VocListCtrl::OnDestroy() {
    // Torn down mid-load (the way back to login): the next scene's hint must not stay up.
    if (loading_) DownLoadHint::isLoad = false;
}

// --- the word screen ---

void VocListCtrl::GenUI() {
    // Ends a compare run first, so that it cannot switch the player to the sound of the word it
    // was started for after the page has changed.
    StopCompare();
    SetActive(VocListRoot, true);
    SetText(VocListTitle, TitleText(SysValue::nowPointTitle ? SysValue::nowPointTitle->title : ""));
    const int count = WordCount();
    // The guard is needed as well as the clamp: with no words the upper bound would be -1, below
    // the lower one, which std::clamp does not allow.
    if (count > 0) MyVocNum = std::clamp(MyVocNum, 0, count - 1);
    const api::PointQues* w = Word(MyVocNum);
    // Null when no media entry exists for the word, which then shows without a picture or sound.
    const WordMedia* media =
        MyVocNum < static_cast<int>(MyMedia.size()) ? &MyMedia[MyVocNum] : nullptr;
    if (VocListPic) VocListPic->texture = media ? media->cover2D : nullptr;
    if (MyAudio) MyAudio->SetAudio(media ? media->audioWav : nullptr);
    SetText(VocListCountTxt, count > 0 ? PositionText(MyVocNum, count) : "");
    SetText(VocListCht, w ? w->title_chi : "");
    SetText(VocListEn, w ? w->title_eng : "");
    SetStar();
    SetText(VocListSentence, w ? w->content : EmptyCourseMessage());
    SetActive(VocListControls, w != nullptr);
    SetActive(VocListCompare, media && media->take);
}

// Fills the stars from the left on both the word screen and the recording panel: a best_record of
// 2 gives lit, lit, unlit.
void VocListCtrl::SetStar() {
    const api::PointQues* w = Word(MyVocNum);
    const int lit = w ? w->best_record : 0;
    for (int k = 0; k < 3; ++k) {
        const std::string& picture = StarState[k < lit ? 1 : 0];
        SetText(VocListStars[k], picture);
        SetText(VocRecStar[k], picture);
    }
}

void VocListCtrl::LastVoc() {
    const int count = WordCount();
    if (count == 0) return;
    // Paging wraps round: with three words, going back from index 0 leads to 2, and NextVoc goes
    // from 2 to 0.
    MyVocNum = MyVocNum <= 0 ? count - 1 : MyVocNum - 1;
    GenUI();
}

void VocListCtrl::NextVoc() {
    const int count = WordCount();
    if (count == 0) return;
    MyVocNum = MyVocNum + 1 >= count ? 0 : MyVocNum + 1;
    GenUI();
}

void VocListCtrl::PlayVoc() {
    // During a compare run the player may hold the pupil's take; stopping the run puts the word's
    // sound back before it is played.
    StopCompare();
    if (MyAudio) MyAudio->PlayAudio();
}

// Polled from Update every frame the screen is active, because a sound that runs out by itself
// does not call back here.
void VocListCtrl::ShowListenState() {
    const bool playing = MyAudio && MyAudio->source && MyAudio->source->isPlaying();
    SetButtonPicture(VocListListen, ListenState[playing ? 1 : 0]);
}

void VocListCtrl::Update() {
    // Time with the screen hidden is not counted, so the reports cover only the time it is active.
    if (!VocListRoot || !VocListRoot->activeInHierarchy()) return;
    ShowListenState();
    Counttime += engine::Time::deltaTime();
    // No interval before the app state is set up: nothing to count in, rather than every frame.
    if (SysValue::counttime > 0 && Counttime >= SysValue::counttime) {
        Counttime = 0;
        SendCountRec();
    }
}

// --- listen and compare ---

void VocListCtrl::PlayCompare() {
    if (MyVocNum >= static_cast<int>(MyMedia.size()) || !MyMedia[MyVocNum].take) return;
    // The new number makes an earlier run stale: if run 1 is still waiting, compareRun_ becomes 2
    // and run 1 stops at its next check.
    StartTask(PlayTakeThenWord(++compareRun_, MyVocNum));
}

// Resumes each frame while a sound plays; a newer run, paging or closing ends it.
engine::Task VocListCtrl::PlayTakeThenWord(int run, int word) {
    auto playing = [this] { return MyAudio && MyAudio->source && MyAudio->source->isPlaying(); };
    auto still = [this, run] { return run == compareRun_; };
    if (!MyAudio) co_return;
    MyAudio->StopAudio();
    MyAudio->SetAudio(MyMedia[word].take);
    MyAudio->PlayAudio();
    // Waits for the take to end or for the run to be superseded, whichever comes first.
    engine::WaitUntil takeOver([&] { return !still() || !playing(); });
    co_await takeOver;
    // This check has to come before the indexing below: CloseUI resets compareRun_ and then
    // empties MyMedia.
    if (!still()) co_return;
    MyAudio->SetAudio(MyMedia[word].audioWav);
    MyAudio->PlayAudio();
}

void VocListCtrl::StopCompare() {
    // 0 means no run was started since the last stop, so a word's sound that is playing is left
    // alone. A run that reached its end keeps its number until the next stop.
    if (compareRun_ == 0) return;
    compareRun_ = 0;
    if (!MyAudio) return;
    MyAudio->StopAudio();
    // When called through paging, MyVocNum is already the new word, so the clip set here belongs
    // to the page about to be shown.
    const bool known = MyVocNum < static_cast<int>(MyMedia.size());
    MyAudio->SetAudio(known ? MyMedia[MyVocNum].audioWav : nullptr);
}

// --- the recording panel ---

void VocListCtrl::SetRecUI() {
    const api::PointQues* w = Word(MyVocNum);
    if (!w) return;
    StopCompare();
    if (MyAudio) MyAudio->StopAudio();
    SetActive(VocRecRoot, true);
    SetText(VocRecTxtCht, w->title_chi);
    SetText(VocRecTxtEn, w->title_eng);
    SetActive(VocRecStarRoot, false);
    SetActive(VocRecStateText, false);
    SetActive(VocRecClose, true);
    if (MyRecorder) MyRecorder->SetRecPanel();
}

void VocListCtrl::RecordMyVoc() {
    if (MyRecorder) MyRecorder->RecordMyVoc();
}

// Silences the player before recording, so that the microphone does not pick up the word or the
// take.
void VocListCtrl::RecordStarting() {
    StopCompare();
    if (MyAudio) MyAudio->StopAudio();
}

void VocListCtrl::RecordStarted() {
    // Remembered now because the replies arrive later and must be credited to the word that was
    // spoken, whatever MyVocNum is by then.
    recordedWord_ = MyVocNum;
    SetActive(VocRecStarRoot, false);
    SetActive(VocRecClose, false);
}

void VocListCtrl::SendRecording(const std::string& sentence) {
    if (MyNet) MyNet->SendNewVoice(sentence, this, nullptr, nullptr);
}

void VocListCtrl::RecordSent() {
    SetActive(VocRecStateText, true);
}

// Second leg of a scored try: the speech score goes to the school server together with the full
// reply, and `this` is passed on to receive the stars.
void VocListCtrl::GetVoiceResult(const api::VoiceResult& nowVoice) {
    const api::PointQues* w = Word(recordedWord_);
    if (!w || !MyNet) return;
    api::SendSingle record;
    record.point_id = PointId();
    record.question_id = w->question_id;
    record.mode = 1;
    record.create_time = CreateTimeNow();
    record.score = nowVoice.Score;
    record.score_source_data = api::WriteRecord(nowVoice);
    MyNet->DoSendSingle(record, this);
}

void VocListCtrl::GetStarResult(const api::ApiFeedback& nowStar) {
    SetActive(VocRecStateText, false);
    SetActive(VocRecClose, true);
    if (MyRecorder) MyRecorder->SetRecordUsable(true);
    // The count is written into the course data itself, so the stars are still there when the
    // pupil pages away and back.
    if (api::PointQues* w = Word(recordedWord_)) w->best_record = StarsOf(nowStar.data.score);
    // The clip is shared with the recorder, and it is kept only now that the try has been scored;
    // this is what makes PlayCompare available for the word.
    if (recordedWord_ >= 0 && recordedWord_ < static_cast<int>(MyMedia.size()) && MyRecorder)
        MyMedia[recordedWord_].take = MyRecorder->myAudioClip;
    SetStar();
    SetActive(VocRecStarRoot, true);
    if (MyAudio) {
        // Takes the player over from the word's sound; CloseRecUI puts the word's clip back.
        MyAudio->SetAudio(PassSound);
        MyAudio->PlayAudio();
    }
}

// The panel is given back as after a reply, the word's stars unchanged, and the pupil is asked
// to record again.
void VocListCtrl::StarResultFailed() {
    SetActive(VocRecStateText, false);
    SetActive(VocRecClose, true);
    if (!MyRecorder) return;
    MyRecorder->SetRecordUsable(true);
    if (MyRecorder->MessageText) MyRecorder->MessageText->text = UnsentTakeMessage();
}

const std::string& VocListCtrl::UnsentTakeMessage() {
    static const std::string traditional = "錄音檔案無法讀取，請再錄一次。";
    static const std::string simplified = "录音文件无法读取，请再录一次。";
    return SysValue::Pick(traditional, simplified);
}

void VocListCtrl::CloseRecUI() {
    SetActive(VocRecRoot, false);
    if (!MyAudio) return;
    MyAudio->StopAudio();
    const bool known = MyVocNum < static_cast<int>(MyMedia.size());
    MyAudio->SetAudio(known ? MyMedia[MyVocNum].audioWav : nullptr);
    const bool hasTake = known && MyMedia[MyVocNum].take;
    // Compare is refreshed here because a take scored in the panel arrived after GenUI last set
    // the control.
    SetActive(VocListCompare, hasTake && VocListControls && VocListControls->activeSelf());
}

// --- reports and leaving ---

void VocListCtrl::SendCountRec() {
    const api::PointData* course = Course();
    if (!MyNet || !course) return;
    MyNet->DoSendCount(TimeCountRecord(PointId(), course->course_id));
}

void VocListCtrl::ReleaseMedia() {
    // Takes are not destroyed here: the recorder may still hold the same clip, so clearing the
    // list only drops this reference.
    for (auto& media : MyMedia) {
        if (media.cover2D) engine::Resources::DestroyAsset(media.cover2D);
        if (media.audioWav) engine::Resources::DestroyAsset(media.audioWav);
    }
    MyMedia.clear();
}

void VocListCtrl::CloseUI() {
    StopCompare();
    // The player lets go of its clip before ReleaseMedia destroys the sounds.
    if (MyAudio) {
        MyAudio->StopAudio();
        MyAudio->SetAudio(nullptr);
    }
    ReleaseMedia();
    if (VocListPic) VocListPic->texture = nullptr;
    SetActive(VocRecRoot, false);
    SetActive(VocListRoot, false);
    if (MyLocCtrl) MyLocCtrl->ReNewRec();
    // Looked up last, so that a missing course or net component skips only the report and not the
    // closing of the screen.
    const api::PointData* course = Course();
    if (!MyNet || !course) return;
    api::SendCourse record;
    record.point_id = PointId();
    record.course_id = course->course_id;
    record.mode = 1;
    // Seconds since SetUI: opened at 100 and closed at 160 sends 60.
    record.cost_time = engine::Time::time() - MyGoTime;
    record.create_time = CreateTimeNow();
    MyNet->DoSendCourse(record, nullptr, nullptr);
}

}  // namespace app
