// What the three kinds of pin question (speaking, choice, spelling) have in common: their panel
// inside the question panel, the character's name tag and picture, the question text and its
// sound. The scene names the pieces of each kind after it (SurChooseRoot, SurChooseName,
// SurChooseNameBG, SurChooseText, SurChooseNpc; SurSpell…; SurRecord…).
#pragma once
#include <memory>

#include "api/records.h"
#include "app/panorama/sur_course.h"
#include "engine/core/object.h"
#include "engine/task/task.h"
#include "engine/ui/widgets.h"

namespace app {

class AudioRoot;
class MakerBtn;
class SurQuesCtrl;

class SurQuesKind : public engine::Component {
  public:
    MakerBtn* MyBtn = nullptr;
    SurQuesCtrl* MyCtrl = nullptr;
    AudioRoot* MyAudio = nullptr;
    engine::GameObject* Root = nullptr;
    engine::Text* Name = nullptr;
    engine::LayoutGroup* NameBG = nullptr;
    engine::Text* QuesText = nullptr;
    engine::Image* Npc = nullptr;
    // The question-sound button, shown only when the question has a sound.
    engine::Button* QuesSound = nullptr;

    // Shows the kind's panel with the pin's character and the current question's text.
    virtual void SetUI(MakerBtn& nowBtn);
    virtual void CloseUI();
    // Plays the current question's sound; a question without a loaded sound stays silent.
    virtual void PlayQues();
    // Whether the question can be answered on this kind's panel at all (a choice with a right
    // option, a spelling that fits the board, a sentence to say).
    virtual bool CanAsk(const api::PinQues& question) const = 0;
    bool Shown() const;

  protected:
    // The question shown (nullptr before SetUI, or when the pin has no such item).
    const api::PinQues* Question() const;
    const PinQuesMedia* QuestionMedia() const;
    // Stops what plays and plays the clip from its start; nothing for a missing clip.
    void PlayClip(const std::shared_ptr<engine::AudioClip>& clip);
    // The judged answer's overlay; a right answer also closes this kind's panel.
    void ShowVerdict(bool right);
    // The name tag's layout is computed again once its text has its size.
    engine::Task ReLayout();
};

}  // namespace app
