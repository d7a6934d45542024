// The dialogue of a pin: its character says the pin's lines one after another, forward only;
// a line's sound plays when the pupil asks for it. The pin is finished by closing the panel
// on its last line.
#pragma once

#include "app/panorama/pin_panel.h"
#include "engine/core/object.h"
#include "engine/ui/widgets.h"

namespace api {
struct PinQues;
}

namespace app {

class AudioRoot;
struct StagePinMedia;

class SurDiagCtrl : public engine::Component, public PinPanel {
  public:
    MakerBtn* MyBtn = nullptr;
    AudioRoot* MyAudio = nullptr;
    int QuesNum = -1;  // the line shown; -1 before the first
    engine::GameObject* SurDiagRoot = nullptr;
    engine::Image* SurDiagNpc = nullptr;
    engine::Text* SurDiagName = nullptr;
    engine::LayoutGroup* SurDiagNameBG = nullptr;
    engine::Text* SurDiagText = nullptr;
    engine::GameObject* SurDiagNextHint = nullptr;
    engine::GameObject* SurDiagFin = nullptr;
    // The sound button, shown only for a line whose sound was loaded.
    engine::GameObject* SurDiagSound = nullptr;

    void SetUI(MakerBtn& nowBtn) override;
    void NextQues();
    void PlayQuesSound();
    void CloseUI();

    int LineCount() const;
    bool IsOpen() const;

  private:
    void ShowNextLine();
    const StagePinMedia* PinMedia() const;
};

}  // namespace app
