// The question panel of a question pin: the pin's items asked one after another on the panel of
// their kind, a right-answer overlay before the next, a wrong-answer overlay before the same
// question again, a finished overlay after the last whose closing finishes the pin, and a leave
// confirmation that closes the panel with the pin as it was. Leaving is refused while a
// recording runs or is being scored.
#pragma once
#include <memory>

#include "app/panorama/pin_panel.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"

namespace api {
struct PinQues;
}

namespace app {

class AudioRoot;
class MakerBtn;
class SurQuesKind;
class SurQuesRCtrl;
class SurQuesCCtrl;
class SurQuesSCtrl;

class SurQuesCtrl : public engine::Component, public PinPanel {
  public:
    static constexpr int kSpeaking = 50401;
    static constexpr int kChoice = 50402;
    static constexpr int kSpelling = 50403;

    MakerBtn* MyBtn = nullptr;
    SurQuesRCtrl* MyRCtrl = nullptr;
    SurQuesCCtrl* MyCCtrl = nullptr;
    SurQuesSCtrl* MySCtrl = nullptr;
    AudioRoot* MyAudio = nullptr;
    int QuesNum = 0;
    engine::GameObject* SurMissionRoot = nullptr;
    engine::GameObject* SurMissionRightBG = nullptr;
    engine::GameObject* SurMissionWrongBG = nullptr;
    engine::GameObject* SurMissionRecordBG = nullptr;
    engine::GameObject* SurMissionFinBG = nullptr;
    engine::GameObject* SurMissionLeaveBG = nullptr;
    std::shared_ptr<engine::AudioClip> CorrectSound, WrongSound, PassSound;

    void SetUI(MakerBtn& nowBtn) override;
    void SetQues();
    void OpenRightUI();
    void OpenWrongUI();
    void CloseRightUI();
    void CloseWrongUI();
    void OpenLeaveUI();
    void CloseLeaveUI();
    void LeaveConfirmUI();
    void CloseUI(bool isfin);

    // The pin's items (none before SetUI).
    int QuestionCount() const;
    const api::PinQues* Question(int index) const;
    // The kind's controller of a question mode; nullptr for a mode of no kind.
    SurQuesKind* KindOf(int mode) const;
    bool Finished() const { return QuesNum >= QuestionCount(); }

  private:
    void PlayEffect(const std::shared_ptr<engine::AudioClip>& clip);
    void CloseKinds();
    void HideOverlays();
};

}  // namespace app
