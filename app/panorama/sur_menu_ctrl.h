// The stage view: one stage of the panorama course at a time, its title bar, its markers, the
// help pages and the gyroscope button.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/pano_view.h"
#include "engine/ui/widgets.h"

namespace app {

class CameraControllerByGyro;
class MakerCtrl;
class SurMainCtrl;

class SurMenuCtrl : public engine::Component {
  public:
    SurMainCtrl* MyMainCtrl = nullptr;
    CameraControllerByGyro* MyGyro = nullptr;
    MakerCtrl* MyMakerCtrl = nullptr;
    int nowStage = 0;
    int HelpPage = 0;
    engine::PanoCamera* MyCamera = nullptr;
    engine::Text* SurMenuPlaceText = nullptr;
    engine::Text* SurMenuLocText = nullptr;
    engine::LayoutGroup* SurMenuPlaceBG = nullptr;
    engine::LayoutGroup* SurMenuLocBG = nullptr;
    engine::GameObject* SurHelpRoot = nullptr;
    // The help pages (laid-out pages of icons and text), one shown at a time; the simplified
    // set replaces the traditional one in the simplified edition.
    engine::GameObject* SurHelpImage = nullptr;
    std::vector<engine::GameObject*> SurHelpFile;
    std::vector<engine::GameObject*> SurHelpFileCn;
    std::vector<engine::Text*> SurHelpDots;  // round dots drawn from the icon font
    std::array<int, 2> SurHelpDotSize{24, 36};
    std::array<engine::Color, 2> SurHelpDotSprite{};
    engine::Text* SurMenuRotate = nullptr;  // the gyroscope button's icon
    std::array<std::string, 2> RotateIcon;  // [0] off, [1] on
    engine::PanoramaView* PanoView = nullptr;
    engine::Image* PanoLogo = nullptr;
    engine::GameObject* SurMenuLoadingMask = nullptr;
    // A short notice for pins whose panel is not there (see MakerBtn::BtnAction).
    engine::Text* SurPinHint = nullptr;

    void Update() override;

    void SetUI();
    void SetMarkers(int NowPano);
    void SetCameraRot(engine::Vec3 nowRot);
    void SetHelpUI();
    void CloseHelpUI();
    void HelpNextUI(bool isNext);
    void SetGyro();
    // Drops the stage picture (before the next one loads).
    void ReleasePicture();
    // Lets go of the stage picture and the logo as the view closes.
    void CloseUI();
    // Shows the notice for a few seconds.
    void ShowPinHint(const std::string& text);

    // The rotation SetCameraRot gives for a direction: looking along (-x, -y, z) with the
    // world's up as up; straight ahead for the zero vector, heading 0 for a vertical one.
    static engine::Quaternion CameraRotFor(engine::Vec3 nowRot);

    static constexpr float kPinHintSeconds = 2.5f;

  private:
    engine::Task LoadPanoPic();
    engine::Task ReLayout();
    engine::Task HidePinHint(int shown);
    void ShowHelpPage();
    const std::vector<engine::GameObject*>& HelpPages() const;
    int pictureLoads_ = 0;
    int pinHints_ = 0;
};

}  // namespace app
