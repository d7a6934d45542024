/*
 * Steps through a pin's dialogue line by line, with QuesNum as the current place. SetUI opens the
 * panel for a marker and shows the first line, NextQues moves on and stops at the last, and
 * CloseUI hides the panel and releases the touch lock. Texts come from the course tree and sounds
 * from the driver's media, matched by index. Closing on the last line of an unfinished pin sends
 * its result; closing earlier sends nothing.
 */
#include "app/panorama/sur_diag_ctrl.h"

#include "app/core/null_safe.h"
#include "app/core/sys_value.h"
#include "app/media/audio_root.h"
#include "app/panorama/maker_btn.h"
#include "app/panorama/name_relayout.h"
#include "app/panorama/pin_content.h"
#include "app/panorama/sur_course.h"
#include "engine/assets/resources.h"

namespace app {

int SurDiagCtrl::LineCount() const {
    return MyBtn && MyBtn->MyData ? static_cast<int>(MyBtn->MyData->questions.size()) : 0;
}

bool SurDiagCtrl::IsOpen() const {
    return SurDiagRoot && SurDiagRoot->activeSelf();
}

const StagePinMedia* SurDiagCtrl::PinMedia() const {
    return MyBtn ? MediaOfPin(*MyBtn) : nullptr;
}

void SurDiagCtrl::SetUI(MakerBtn& nowBtn) {
    if (!nowBtn.MyData || nowBtn.MyData->questions.empty()) {
        RefuseEmptyPin(nowBtn);
        return;
    }
    // Set before PinMedia and ShowNextLine are called, as both reach the pin through it.
    MyBtn = &nowBtn;
    QuesNum = -1;
    SetActive(SurDiagFin, false);
    SetActive(SurDiagNextHint, true);
    if (SurDiagName) SurDiagName->text = nowBtn.MyData->npc_name;
    StartTask(ReLayoutName(SurDiagNameBG));
    if (SurDiagNpc) {
        const StagePinMedia* media = PinMedia();
        const auto& picture = media ? media->npc_picture2D : nullptr;
        SurDiagNpc->sprite = picture ? engine::Sprite::Create(picture) : nullptr;
        SurDiagNpc->gameObject().SetActive(picture != nullptr);
    }
    SetActive(SurDiagRoot, true);
    ShowNextLine();
}

// A further line must exist, since the index is not checked here. SetUI ensures it by refusing
// empty pins, NextQues by stopping at the last line.
void SurDiagCtrl::ShowNextLine() {
    ++QuesNum;
    const api::PinQues& line = MyBtn->MyData->questions[static_cast<size_t>(QuesNum)];
    if (SurDiagText) SurDiagText->text = line.question_title;
    const bool last = QuesNum == LineCount() - 1;
    SetActive(SurDiagFin, last);
    SetActive(SurDiagNextHint, !last);
    const StagePinMedia* media = PinMedia();
    // The index is checked against the media's own list, which is separate from the lines in the
    // course tree. A line without a loaded clip gets no sound button.
    const bool sound = media && QuesNum < static_cast<int>(media->questions.size()) &&
                       media->questions[static_cast<size_t>(QuesNum)].question_audioWav;
    SetActive(SurDiagSound, sound);
}

void SurDiagCtrl::NextQues() {
    if (!IsOpen() || QuesNum >= LineCount() - 1) return;
    // Otherwise the sound of the line being left would play on over the next one.
    if (MyAudio) MyAudio->StopAudio();
    ShowNextLine();
}

// A line whose sound was not loaded stays silent.
void SurDiagCtrl::PlayQuesSound() {
    const StagePinMedia* media = PinMedia();
    if (!IsOpen() || !MyAudio || !media || QuesNum < 0 ||
        QuesNum >= static_cast<int>(media->questions.size()))
        return;
    const auto& clip = media->questions[static_cast<size_t>(QuesNum)].question_audioWav;
    if (!clip) return;
    MyAudio->SetAudio(clip);
    MyAudio->PlayAudio();
}

void SurDiagCtrl::CloseUI() {
    // A second close must do nothing, or it would release a touch lock that something else has
    // taken since.
    if (!IsOpen()) return;
    // A finished pin can be read through again without a second upload.
    if (MyBtn && MyBtn->MyData && !MyBtn->MyData->is_finished && QuesNum == LineCount() - 1)
        MyBtn->SendData();
    if (MyAudio) {
        MyAudio->StopAudio();
        MyAudio->SetAudio(nullptr);  // the clips go with the course when the view closes
    }
    SetActive(SurDiagRoot, false);
    SysValue::TouchLock = false;
}

}  // namespace app
