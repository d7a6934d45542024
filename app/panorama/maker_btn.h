// One marker: a pin of the stage shown, standing in the panorama where the pin is, facing the
// camera, with the icon of its kind and finished state; tapping it acts on the pin.
#pragma once
#include <string>
#include <vector>

#include "api/records.h"
#include "engine/core/object.h"
#include "engine/ui/widgets.h"

namespace engine {
class PanoCamera;
}

namespace app {

class MakerCtrl;
class SurMenuCtrl;
struct PinPanel;

// One entry per pin kind, at index mode - 1. Icons are glyphs of the icon font.
struct IconTypes {
    std::string name;
    std::string icon;     // an open pin
    std::string finicon;  // a finished pin
    engine::Vec2 size{96, 96};
    engine::Color color{0.16f, 0.5f, 0.86f, 1};     // the disc of an open pin
    engine::Color fincolor{0.2f, 0.62f, 0.33f, 1};  // the disc of a finished pin
};

class MakerBtn : public engine::Component {
  public:
    MakerCtrl* MyMakerCtrl = nullptr;
    SurMenuCtrl* MyMenuLoad = nullptr;
    PinPanel* MyDiagCtrl = nullptr;
    PinPanel* MyInfoCtrl = nullptr;
    PinPanel* MyQuesCtrl = nullptr;
    engine::PanoCamera* MyCamera = nullptr;
    int MyNum = 0;
    api::StagePins* MyData = nullptr;  // in the course tree, which stays put while the view is up
    int MoveStageNum = -1;             // -1: the target stage does not exist
    engine::GameObject* MyBtnObj = nullptr;
    engine::Text* MyBtnDisc = nullptr;  // the button's disc (a round glyph)
    engine::Text* MyBtnIcon = nullptr;  // the button's icon
    std::vector<float> AngleList;
    engine::Text* PointName = nullptr;
    std::vector<IconTypes> MyTypes;
    int TypeNum = -1;  // -1: a kind outside the table, shown as no marker

    void SetUI(int nowNum, api::StagePins& nowData);
    void BtnAction();
    void SendData();
    void SetFin();

    // The view's units are a tenth of the course's.
    static constexpr float kCourseUnitsPerViewUnit = 10;

  private:
    void ShowIcon();
    PinPanel* PanelOfKind() const;
};

}  // namespace app
