/*
 * Fills the option slots from a question and judges the taps. A tap goes from
 * MissionChooseOpt::ClickAction to SetAns, which repaints the slots in use, then either sets
 * isFin, after which taps are ignored, or counts a wrong answer. SetUI has to come first, since it
 * tells each slot its number and whether it is right.
 */
#include "app/mission/mission_choose_ctrl.h"

#include <algorithm>

#include "app/mission/mission_ctrl.h"
#include "app/mission/mission_quiz_parts.h"
#include "engine/core/log.h"

namespace app {

using quiz::Show;
using quiz::Tint;

void MissionChooseOpt::SetUI(const std::string& nowTxt, bool nowRight, int nowNum) {
    isRight = nowRight;
    MyNum = nowNum;
    if (OptText) OptText->text = nowTxt;
    SetState(false);
}

void MissionChooseOpt::SetState(bool nowSet) {
    Tint(OptImg, OptImgState[nowSet ? (isRight ? 2 : 1) : 0]);
}

void MissionChooseOpt::ClickAction() {
    if (!MyCtrl || MyCtrl->isFin) return;
    MyCtrl->SetAns(isRight, MyNum);
}

bool MissionChooseCtrl::Playable(const std::vector<std::string>& options,
                                 const std::string& answer) const {
    return !options.empty() && options.size() <= ChooseOpts.size() &&
           std::find(options.begin(), options.end(), answer) != options.end();
}

void MissionChooseCtrl::SetUI(int nowNum) {
    if (!MyCtrl || nowNum < 0 || nowNum >= MyCtrl->QuestionCount()) return;
    const api::PointQues& q = MyCtrl->Questions()[nowNum];
    std::vector<std::string> options;
    for (const auto& o : q.question_options) options.push_back(o.option);
    // Checked before this method touches the panel or isFin, so passing a question over leaves no
    // half-filled stage.
    if (!Playable(options, q.answer_title)) {
        MyCtrl->PassOver("choice", nowNum, "cannot be answered");
        return;
    }
    isFin = false;
    MyNum = nowNum;
    MyCtrl->SetCharacter(q.mode);
    Show(MissionChooseQuesRoot, true);
    Show(MissionChoose, true);
    Tint(MissionChooseNext, ChooseNextColor[0]);
    if (MissionChooseQues) MissionChooseQues->text = q.question_title;
    optionCount_ = options.size();
    for (size_t i = 0; i < ChooseOpts.size(); ++i) {
        MissionChooseOpt* slot = ChooseOpts[i];
        if (!slot) continue;
        // With 3 options and 4 slots, slots 0 to 2 are filled and slot 3 is hidden. An option is
        // right when its text equals the answer exactly, so two with the same text are both right.
        slot->gameObject().SetActive(i < options.size());
        if (i < options.size())
            slot->SetUI(options[i], options[i] == q.answer_title, static_cast<int>(i));
    }
}

void MissionChooseCtrl::SetAns(bool nowRight, int nowNum) {
    // Repaints the slots in use, so the face of an earlier wrong tap is cleared as the new one is
    // set.
    for (size_t i = 0; i < optionCount_ && i < ChooseOpts.size(); ++i)
        if (ChooseOpts[i]) ChooseOpts[i]->SetState(static_cast<int>(i) == nowNum);
    if (nowRight) {
        Tint(MissionChooseNext, ChooseNextColor[1]);
        isFin = true;
    } else if (MyCtrl) {
        MyCtrl->ChoiceWrongCount += 1;
    }
    quiz::PlaySound(MyAudio, nowRight ? CorrectSound : WrongSound);
}

}  // namespace app
