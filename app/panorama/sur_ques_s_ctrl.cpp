/*
 * Runs one spelling question. SetUI deals a shuffled board, a tapped or typed tile marks itself
 * used and adds its letter through SetAns, and CheckAns compares the built text with the answer.
 */
#include "app/panorama/sur_ques_s_ctrl.h"

#include <cstring>

#include "app/core/typed_letters.h"
#include "app/kit/mission_letters.h"
#include "app/media/audio_root.h"
#include "app/panorama/sur_ques_ctrl.h"
#include "engine/app/application.h"

namespace app {

void SurQuesSAlpha::SetUI(const std::string& nowAlpha) {
    if (OptText) OptText->text = nowAlpha;
    SetState(false);
}

void SurQuesSAlpha::SetState(bool used) {
    const size_t i = used ? 1 : 0;
    if (OptText) OptText->color = OptTextState[i];
    if (OptImg) OptImg->color = OptImgState[i];
    isChoose = used;
}

void SurQuesSAlpha::ClickAction() {
    if (isChoose || !MyCtrl) return;
    // Marked as used before the letter is handed over; a second tap stops at the check above until
    // SetState(false) frees the tile.
    SetState(true);
    MyCtrl->SetAns(OptText ? OptText->text : "");
}

void SurQuesSCtrl::Update() {
    if (Root && Root->activeInHierarchy())
        TapTypedLetters(SpellBtns, [](const SurQuesSAlpha& tile) { return tile.isChoose; });
}

bool SurQuesSCtrl::CanAsk(const api::PinQues& question) const {
    const size_t letters = SplitLetters(question.answer_title).size();
    // On a board of 18 buttons, 18 letters fit, while 19 or none are refused.
    return letters > 0 && letters <= SpellBtns.size();
}

void SurQuesSCtrl::SetUI(MakerBtn& nowBtn) {
    SurQuesKind::SetUI(nowBtn);
    if (SurSpellAnsText) SurSpellAnsText->text = "";
    const api::PinQues* q = Question();
    SetRandom(q ? q->answer_title : "");
    for (size_t i = 0; i < SpellBtns.size(); ++i)
        if (SpellBtns[i]) SpellBtns[i]->SetUI(i < QuesSort.size() ? QuesSort[i] : "");
}

void SurQuesSCtrl::SetRandom(const std::string& answer) {
    const std::vector<std::string> letters = SplitLetters(answer);
    const int fillers = static_cast<int>(std::strlen(kFillers));
    QuesSort.assign(SpellBtns.size(), "");
    // For "cat" on 18 buttons, places 0 to 2 get c, a, t and places 3 to 17 random fillers; the
    // shuffle must come last, or the answer would stand in order.
    for (size_t k = 0; k < QuesSort.size(); ++k)
        QuesSort[k] = k < letters.size()
                          ? letters[k]
                          : std::string(1, kFillers[engine::Random::Range(0, fillers)]);
    ShuffleLetters(QuesSort);
}

void SurQuesSCtrl::SetAns(const std::string& nowAlpha) {
    if (MyAudio) MyAudio->StopAudio();
    if (SurSpellAnsText) SurSpellAnsText->text += nowAlpha;
}

void SurQuesSCtrl::ReSetAns() {
    if (!SurSpellAnsText || SurSpellAnsText->text.empty()) return;
    SurSpellAnsText->text = "";
    for (SurQuesSAlpha* b : SpellBtns)
        if (b) b->SetState(false);
}

void SurQuesSCtrl::CheckAns() {
    if (MyAudio) MyAudio->StopAudio();
    if (!SurSpellAnsText || SurSpellAnsText->text.empty() || !MyCtrl) return;
    const api::PinQues* q = Question();
    // Only the text counts, not which tiles were tapped, so a filler equal to an answer letter
    // serves as well. The match is exact, including upper and lower case.
    ShowVerdict(q && SurSpellAnsText->text == q->answer_title);
}

}  // namespace app
