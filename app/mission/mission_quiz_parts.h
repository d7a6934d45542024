// What the choice and spelling stages share: showing a piece of their panel, the sound of a
// judged answer, and colouring a text or picture.
#pragma once
#include <memory>

#include "app/media/audio_root.h"
#include "app/mission/mission_stage.h"
#include "engine/audio/audio_clip.h"
#include "engine/ui/widgets.h"

namespace app::quiz {

inline void Show(engine::GameObject* object, bool on) {
    if (object) object->SetActive(on);
}
inline bool Shown(const engine::GameObject* object) {
    return object && object->activeSelf();
}
inline void Tint(engine::Graphic* graphic, engine::Color color) {
    if (graphic) graphic->color = color;
}
inline void PlaySound(AudioRoot* audio, const std::shared_ptr<engine::AudioClip>& clip) {
    if (!audio) return;
    audio->SetAudio(clip);
    audio->PlayAudio();
}

}  // namespace app::quiz

namespace app {

// A stage solved by one right answer: its question card opens and closes, and once solved its
// next control hides the stage and moves the mission on.
class MissionQuizStage : public MissionStage {
  public:
    bool isFin = false;

    void MissionCloseUI() override { quiz::Show(StagePanel(), false); }
    bool PanelShown() const override { return quiz::Shown(StagePanel()); }
    void OpenQuesUI() { quiz::Show(QuesRoot(), true); }
    void CloseQuesUI() { quiz::Show(QuesRoot(), false); }
    void CloseUI();

  protected:
    virtual engine::GameObject* StagePanel() const = 0;
    virtual engine::GameObject* QuesRoot() const = 0;
};

}  // namespace app
