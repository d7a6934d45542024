/*
 * Holds what the question kinds share. SurQuesCtrl::SetQues calls SetUI on the kind chosen for the
 * current question, and the derived classes run this base version before adding their own parts.
 * Texts come from the question record, while pictures and sounds come from the media held by
 * SurMainCtrl, found by stage, pin and QuesNum. An answer ends in ShowVerdict, which hands control
 * back to SurQuesCtrl.
 */
#include "app/panorama/sur_ques_kind.h"

#include "app/media/audio_root.h"
#include "app/panorama/maker_btn.h"
#include "app/panorama/sur_main_ctrl.h"
#include "app/panorama/sur_menu_ctrl.h"
#include "app/panorama/sur_ques_ctrl.h"
#include "engine/assets/texture.h"

namespace app {

void SurQuesKind::SetUI(MakerBtn& nowBtn) {
    // Set first, because QuestionMedia below finds the pin through MyBtn.
    MyBtn = &nowBtn;
    if (Root) Root->SetActive(true);
    const api::StagePins* pin = nowBtn.MyData;
    if (Name) Name->text = pin ? pin->npc_name : "";
    StartTask(ReLayout());
    const SurMainCtrl* main = nowBtn.MyMenuLoad ? nowBtn.MyMenuLoad->MyMainCtrl : nullptr;
    const StagePinMedia* media =
        main ? main->Media().Pin(nowBtn.MyMenuLoad->nowStage, nowBtn.MyNum) : nullptr;
    if (Npc) {
        Npc->sprite =
            media && media->npc_picture2D ? engine::Sprite::Create(media->npc_picture2D) : nullptr;
        // Without a picture the character's place stays empty rather than a blank card.
        Npc->SetEnabled(Npc->sprite != nullptr);
    }
    const api::PinQues* q = Question();
    if (QuesText) QuesText->text = q ? q->question_title : "";
    const PinQuesMedia* sounds = QuestionMedia();
    if (QuesSound) QuesSound->gameObject().SetActive(sounds && sounds->question_audioWav);
}

void SurQuesKind::CloseUI() {
    if (Root) Root->SetActive(false);
}

bool SurQuesKind::Shown() const {
    return Root && Root->activeSelf();
}

void SurQuesKind::PlayQues() {
    const PinQuesMedia* media = QuestionMedia();
    PlayClip(media ? media->question_audioWav : nullptr);
}

const api::PinQues* SurQuesKind::Question() const {
    return MyCtrl ? MyCtrl->Question(MyCtrl->QuesNum) : nullptr;
}

const PinQuesMedia* SurQuesKind::QuestionMedia() const {
    if (!MyBtn || !MyBtn->MyMenuLoad || !MyBtn->MyMenuLoad->MyMainCtrl || !MyCtrl) return nullptr;
    const StagePinMedia* pin =
        MyBtn->MyMenuLoad->MyMainCtrl->Media().Pin(MyBtn->MyMenuLoad->nowStage, MyBtn->MyNum);
    // The media list is checked by its own size, as it may not match the question list. With two
    // entries and QuesNum 2 the result is nullptr, and SetUI hides the sound button.
    if (!pin || MyCtrl->QuesNum < 0 || MyCtrl->QuesNum >= static_cast<int>(pin->questions.size()))
        return nullptr;
    return &pin->questions[static_cast<size_t>(MyCtrl->QuesNum)];
}

void SurQuesKind::PlayClip(const std::shared_ptr<engine::AudioClip>& clip) {
    if (!MyAudio) return;
    // Stopping comes before the clip is tested, so asking for a missing sound still silences the
    // one playing.
    MyAudio->StopAudio();
    if (!clip) return;
    MyAudio->SetAudio(clip);
    MyAudio->PlayAudio();
}

void SurQuesKind::ShowVerdict(bool right) {
    if (!MyCtrl) return;
    // QuesNum does not move here; it advances when the right-answer overlay is closed. After a
    // wrong answer the panel stays open under the overlay for the next try.
    if (right) {
        MyCtrl->OpenRightUI();
        CloseUI();
    } else {
        MyCtrl->OpenWrongUI();
    }
}

engine::Task SurQuesKind::ReLayout() {
    for (int i = 0; i < 2; ++i) co_await engine::WaitForEndOfFrame{};
    if (NameBG) NameBG->SetSpacing(0.1f);
    for (int i = 0; i < 2; ++i) co_await engine::WaitForEndOfFrame{};
    if (NameBG) NameBG->SetSpacing(0);
}

}  // namespace app
