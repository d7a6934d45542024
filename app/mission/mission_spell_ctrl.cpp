/*
 * Lets the pupil build a word from shuffled letter tiles and judges it. SetUI opens a question and
 * deals the tiles through SetRandom and SetBtns; a tap, by finger or keyboard, marks its tile and
 * appends its letter through SetAns. CheckAns compares the built text with NowWord, and ReSetAns
 * clears it for another try. The colour of MissionSpellShow doubles as state: ShowsWrong reads it
 * to tell a judged wrong word from one still being built.
 */
#include "app/mission/mission_spell_ctrl.h"

#include "app/core/typed_letters.h"
#include "app/kit/mission_letters.h"
#include "app/mission/mission_ctrl.h"
#include "app/mission/mission_quiz_parts.h"
#include "engine/core/log.h"

namespace app {

using quiz::Show;
using quiz::Tint;

void MissionSpellAlpha::SetUI(const std::string& nowTxt) {
    if (OptText) OptText->text = nowTxt;
    SetState(false);
}

void MissionSpellAlpha::SetState(bool nowSet) {
    const size_t i = nowSet ? 1 : 0;
    Tint(OptText, OptTextColor[i]);
    Tint(OptImg, OptImgState[i]);
    isClick = nowSet;
}

void MissionSpellAlpha::ClickAction() {
    // A tile gives its letter once until SetState(false) frees it, and a solved stage takes no
    // more taps.
    if (!MyCtrl || MyCtrl->isFin || isClick) return;
    SetState(true);
    MyCtrl->SetAns(OptText ? OptText->text : "");
}

void MissionSpellCtrl::Update() {
    if (MissionSpell && MissionSpell->activeInHierarchy())
        TapTypedLetters(SpellAlphas, [](const MissionSpellAlpha& tile) { return tile.isClick; });
}

void MissionSpellCtrl::SetUI(int nowNum) {
    if (!MyCtrl || nowNum < 0 || nowNum >= MyCtrl->QuestionCount()) return;
    const api::PointQues& q = MyCtrl->Questions()[nowNum];
    const size_t letters = SplitLetters(q.answer_title).size();
    // The word needs at least one letter and no more than there are tiles: with 8 tiles, a word of
    // 9 letters is passed over before the stage's own state changes.
    if (letters == 0 || letters > SpellAlphas.size()) {
        MyCtrl->PassOver("spelling", nowNum,
                         "has " + std::to_string(letters) + " letters for " +
                             std::to_string(SpellAlphas.size()) + " tiles");
        return;
    }
    isFin = false;
    MyNum = nowNum;
    MyCtrl->SetCharacter(q.mode);
    Show(MissionSpellQuesRoot, true);
    Show(MissionSpell, true);
    Tint(MissionSpellNext, SpellNextColor[0]);
    if (MissionSpellSendAns) MissionSpellSendAns->interactable = true;
    if (MissionSpellQues) MissionSpellQues->text = q.question_title;
    if (MissionSpellShow) MissionSpellShow->text = "";
    Tint(MissionSpellShow, SpellShowColor[0]);
    NowWord = q.answer_title;
    SetRandom(NowWord);
    SetBtns();
}

void MissionSpellCtrl::SetRandom(const std::string& nowString) {
    QuesSort = SplitLetters(nowString);
    ShuffleLetters(QuesSort);
}

void MissionSpellCtrl::SetBtns() {
    for (size_t i = 0; i < SpellAlphas.size(); ++i) {
        MissionSpellAlpha* tile = SpellAlphas[i];
        if (!tile) continue;
        // Tiles beyond the word's length are hidden: with 3 letters, tiles 0 to 2 show.
        tile->gameObject().SetActive(i < QuesSort.size());
        if (i < QuesSort.size()) tile->SetUI(QuesSort[i]);
    }
}

void MissionSpellCtrl::SetAns(const std::string& nowalpha) {
    if (MissionSpellShow) MissionSpellShow->text += nowalpha;
}

bool MissionSpellCtrl::ShowsWrong() const {
    return MissionSpellShow && MissionSpellShow->color == SpellShowColor[1];
}

void MissionSpellCtrl::CheckAns() {
    if (!MissionSpellShow || MissionSpellShow->text.empty() || isFin) return;
    // After a wrong word the button stays off until ReSetAns, so the same attempt is not sent
    // twice.
    if (MissionSpellSendAns) MissionSpellSendAns->interactable = false;
    // Whole strings are compared, so two tiles with the same letter may be tapped in either order.
    const bool right = MissionSpellShow->text == NowWord;
    Tint(MissionSpellShow, SpellShowColor[right ? 2 : 1]);
    if (right) {
        Tint(MissionSpellNext, SpellNextColor[1]);
        isFin = true;
    } else if (MyCtrl) {
        MyCtrl->SpellWrongCount += 1;
    }
    quiz::PlaySound(MyAudio, right ? CorrectSound : WrongSound);
}

void MissionSpellCtrl::ReSetAns() {
    if (!MissionSpellShow || MissionSpellShow->text.empty() || isFin) return;
    MissionSpellShow->text = "";
    if (MissionSpellSendAns) MissionSpellSendAns->interactable = true;
    // Must run before the colour is reset at the end. A judged wrong word gets a new shuffle; a
    // word still being built keeps its tiles in place and just frees them.
    if (ShowsWrong()) {
        SetRandom(NowWord);
        SetBtns();
    } else {
        for (size_t i = 0; i < QuesSort.size() && i < SpellAlphas.size(); ++i)
            if (SpellAlphas[i]) SpellAlphas[i]->SetState(false);
    }
    Tint(MissionSpellShow, SpellShowColor[0]);
}

}  // namespace app
