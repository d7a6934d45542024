#include "app/panorama/sur_ques_ctrl.h"

#include "app/core/null_safe.h"
#include "app/core/sys_value.h"
#include "app/media/audio_root.h"
#include "app/panorama/maker_btn.h"
#include "app/panorama/sur_ques_c_ctrl.h"
#include "app/panorama/sur_ques_r_ctrl.h"
#include "app/panorama/sur_ques_s_ctrl.h"
#include "engine/core/log.h"

namespace app {

int SurQuesCtrl::QuestionCount() const {
    return MyBtn && MyBtn->MyData ? static_cast<int>(MyBtn->MyData->questions.size()) : 0;
}

const api::PinQues* SurQuesCtrl::Question(int index) const {
    if (index < 0 || index >= QuestionCount()) return nullptr;
    return &MyBtn->MyData->questions[static_cast<size_t>(index)];
}

SurQuesKind* SurQuesCtrl::KindOf(int mode) const {
    switch (mode) {
        case kSpeaking:
            return MyRCtrl;
        case kChoice:
            return MyCCtrl;
        case kSpelling:
            return MySCtrl;
        default:
            return nullptr;
    }
}

void SurQuesCtrl::HideOverlays() {
    for (engine::GameObject* overlay : {SurMissionWrongBG, SurMissionRightBG, SurMissionRecordBG,
                                        SurMissionFinBG, SurMissionLeaveBG})
        SetActive(overlay, false);
}

void SurQuesCtrl::SetUI(MakerBtn& nowBtn) {
    MyBtn = &nowBtn;
    SetActive(SurMissionRoot, true);
    QuesNum = 0;
    if (MyRCtrl) MyRCtrl->WrongCount = 2;
    // The overlays go before the first question is set: a pin with nothing to ask opens on its
    // finished overlay, which must stay.
    HideOverlays();
    SetQues();
}

void SurQuesCtrl::SetQues() {
    // A question no kind can ask (an unknown mode, a spelling longer than the board, a choice
    // without its answer among the options) is passed over, so the pin can still be finished.
    while (!Finished()) {
        const api::PinQues& q = *Question(QuesNum);
        SurQuesKind* kind = KindOf(q.mode);
        if (kind && kind->CanAsk(q)) {
            kind->SetUI(*MyBtn);
            return;
        }
        engine::Debug::LogWarning("panorama: pin " + std::to_string(MyBtn->MyData->pin_id) +
                                  " question " + std::to_string(QuesNum) + " (mode " +
                                  std::to_string(q.mode) + ") cannot be asked; passed over");
        ++QuesNum;
    }
    SetActive(SurMissionFinBG, true);
    PlayEffect(PassSound);
}

void SurQuesCtrl::PlayEffect(const std::shared_ptr<engine::AudioClip>& clip) {
    if (!MyAudio) return;
    MyAudio->SetAudio(clip);
    MyAudio->PlayAudio();
}

void SurQuesCtrl::OpenRightUI() {
    SetActive(SurMissionRightBG, true);
    PlayEffect(CorrectSound);
}

void SurQuesCtrl::OpenWrongUI() {
    SetActive(SurMissionWrongBG, true);
    PlayEffect(WrongSound);
}

void SurQuesCtrl::CloseRightUI() {
    SetActive(SurMissionRightBG, false);
    ++QuesNum;
    SetQues();
}

void SurQuesCtrl::CloseWrongUI() {
    SetActive(SurMissionWrongBG, false);
    SetQues();
}

void SurQuesCtrl::OpenLeaveUI() {
    // From the start of a recording until its result is handled the speaking panel's question
    // sound is not usable: no leaving then.
    if (MyRCtrl && MyRCtrl->Shown() && MyRCtrl->SurRecordSound &&
        !MyRCtrl->SurRecordSound->interactable)
        return;
    if (MyAudio) MyAudio->StopAudio();
    SetActive(SurMissionLeaveBG, true);
}

void SurQuesCtrl::CloseLeaveUI() {
    SetActive(SurMissionLeaveBG, false);
}

void SurQuesCtrl::LeaveConfirmUI() {
    // Every question answered (the finished overlay shows): leaving keeps that, as closing the
    // overlay would.
    if (Finished()) {
        CloseUI(true);
        return;
    }
    CloseKinds();
    CloseUI(false);
}

void SurQuesCtrl::CloseKinds() {
    for (SurQuesKind* kind :
         {static_cast<SurQuesKind*>(MyRCtrl), static_cast<SurQuesKind*>(MyCCtrl),
          static_cast<SurQuesKind*>(MySCtrl)})
        if (kind) kind->CloseUI();
}

void SurQuesCtrl::CloseUI(bool isfin) {
    if (isfin && MyBtn && MyBtn->MyData && !MyBtn->MyData->is_finished) MyBtn->SendData();
    if (MyAudio) MyAudio->StopAudio();
    CloseKinds();
    SetActive(SurMissionRoot, false);
    HideOverlays();
    SysValue::TouchLock = false;
}

}  // namespace app
