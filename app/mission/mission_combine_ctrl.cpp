/*
 * Lets the pupil build a sentence by tapping shuffled word buttons and then checks it. SetUI keeps
 * the words in the question's order, shuffles a copy into QuesSort and makes one button for each;
 * a tap goes through ClickAction to SetAns, which adds the word to the shown text. CheckAns
 * compares that text with the answer and either sets isFin or counts a wrong answer; ReSetAns
 * empties it for another try. The text's colour doubles as the record of a wrong check.
 */
#include "app/mission/mission_combine_ctrl.h"

#include "app/core/template_list.h"
#include "app/kit/mission_letters.h"
#include "app/mission/mission_ctrl.h"
#include "app/mission/mission_sentence.h"
#include "engine/core/log.h"

namespace app {

using quiz::Show;
using quiz::Tint;

void MissionCombineBtn::SetUI(const std::string& nowTxt) {
    if (OptText) OptText->text = nowTxt;
    SetOff();
}

void MissionCombineBtn::SetOff() {
    SetState(false);
}

void MissionCombineBtn::SetState(bool chosen) {
    const size_t i = chosen ? 1 : 0;
    isChoose = chosen;
    Tint(OptText, OptTextColor[i]);
    Tint(OptImg, OptImgState[i]);
}

void MissionCombineBtn::ClickAction() {
    // isChoose keeps a word from being added twice; a reset frees the button again.
    if (!MyCtrl || MyCtrl->isFin || isChoose) return;
    SetState(true);
    MyCtrl->SetAns(OptText ? OptText->text : "");
}

void MissionCombineCtrl::SetUI(int nowNum) {
    if (!MyCtrl || nowNum < 0 || nowNum >= MyCtrl->QuestionCount()) return;
    const api::PointQues& q = MyCtrl->Questions()[nowNum];
    std::vector<std::string> words;
    for (const auto& o : q.question_options) words.push_back(o.option);
    if (words.empty() || words.size() > MaxWords) {
        MyCtrl->PassOver("sentence", nowNum,
                         "has " + std::to_string(words.size()) + " words for " +
                             std::to_string(MaxWords) + " buttons");
        return;
    }
    isFin = false;
    MyNum = nowNum;
    words_ = std::move(words);
    answer_ = q.answer_title;
    MyCtrl->SetCharacter(q.mode);
    Show(MissionCombineQuesRoot, true);
    Show(MissionCombine, true);
    Tint(MissionCombineNext, CombineNextColor[0]);
    if (MissionCombineSendAns) MissionCombineSendAns->interactable = true;
    if (MissionCombineQues) MissionCombineQues->text = q.question_title;
    if (MissionCombineShow) MissionCombineShow->text = "";
    Tint(MissionCombineShow, CombineShowColor[0]);
    NowCNum = 0;
    // The order counts: ClearList stops all tasks, so it must come before SetBtns starts ReLayout,
    // and SetBtns reads the words SetRandom has shuffled.
    ClearList();
    SetRandom();
    SetBtns();
}

void MissionCombineCtrl::SetRandom() {
    QuesSort = words_;
    ShuffleLetters(QuesSort);
}

void MissionCombineCtrl::SetBtns() {
    if (!MissionCombineChooseOpt || !MissionCombineTextOpts) return;
    CopyTemplate(
        *MissionCombineChooseOpt, *MissionCombineTextOpts, static_cast<int>(QuesSort.size()),
        [this](engine::GameObject& copy, int i) {
            if (auto* btn = copy.GetComponent<MissionCombineBtn>()) {
                btn->MyCtrl = this;
                btn->SetUI(QuesSort[static_cast<size_t>(i)]);
            }
        },
        ChooseBtns);
    MissionCombineTextOpts->rect.anchoredPosition = {0, 0};
    StartTask(ReLayout());
}

// Nudges the spacing so that the layout is computed again with the new buttons in it.
engine::Task MissionCombineCtrl::ReLayout() {
    auto* layout = MissionCombineTextOpts
                       ? MissionCombineTextOpts->GetComponent<engine::VerticalLayoutGroup>()
                       : nullptr;
    if (!layout) co_return;
    co_await engine::WaitForEndOfFrame{};
    layout->SetSpacing(kSpacing + 0.1f);
    co_await engine::WaitForEndOfFrame{};
    co_await engine::WaitForEndOfFrame{};
    layout->SetSpacing(kSpacing);
}

void MissionCombineCtrl::ClearList() {
    // A ReLayout still waiting belongs to the buttons about to go.
    StopAllTasks();
    DestroyInOrder(ChooseBtns);
}

void MissionCombineCtrl::SetAns(const std::string& nowWord) {
    std::string word = nowWord;
    // Tapped in turn, "it", "is" and "hot" show as "It is hot. ": NowCNum 0 capitalises, NowCNum 2
    // of 3 words adds the full stop, and each word brings its own space.
    if (NowCNum == 0)
        word = CapitalizeFirst(word);
    else if (NowCNum + 1 == static_cast<int32_t>(words_.size()))
        word += ".";
    if (MissionCombineShow) MissionCombineShow->text += word + " ";
    ++NowCNum;
}

bool MissionCombineCtrl::ShowsWrong() const {
    return MissionCombineShow && MissionCombineShow->color == CombineShowColor[1];
}

void MissionCombineCtrl::CheckAns() {
    if (!MissionCombineShow || MissionCombineShow->text.empty() || isFin) return;
    // Off until ReSetAns, so the same wrong sentence is not counted twice.
    if (MissionCombineSendAns) MissionCombineSendAns->interactable = false;
    // SetAns leaves a space after the last word as well, so the answer gets one too. The match is
    // exact, so answer_title needs the same capital and full stop.
    const bool right = MissionCombineShow->text == answer_ + " ";
    Tint(MissionCombineShow, CombineShowColor[right ? 2 : 1]);
    if (right) {
        Tint(MissionCombineNext, CombineNextColor[1]);
        isFin = true;
    } else if (MyCtrl) {
        MyCtrl->SenWrongCount += 1;
    }
    quiz::PlaySound(MyAudio, right ? CorrectSound : WrongSound);
}

void MissionCombineCtrl::ReSetAns() {
    if (!MissionCombineShow || MissionCombineShow->text.empty() || isFin) return;
    NowCNum = 0;
    MissionCombineShow->text = "";
    if (MissionCombineSendAns) MissionCombineSendAns->interactable = true;
    // Read before the tint below wipes it: after a wrong check the words are shuffled anew,
    // otherwise the same buttons are only freed.
    if (ShowsWrong()) {
        ClearList();
        SetRandom();
        SetBtns();
    } else {
        for (auto* button : ChooseBtns)
            if (auto* btn = button->GetComponent<MissionCombineBtn>()) btn->SetOff();
    }
    Tint(MissionCombineShow, CombineShowColor[0]);
}

void MissionCombineCtrl::CloseUI() {
    // Without this test an early tap would destroy the buttons of an unfinished sentence.
    if (!isFin || !PanelShown()) return;
    ClearList();
    MissionQuizStage::CloseUI();
}

void MissionCombineCtrl::MissionCloseUI() {
    ClearList();
    MissionQuizStage::MissionCloseUI();
}

}  // namespace app
