// The title menu of the main scene: a title button, shown exactly while the course menu is
// hidden, that opens the menu of news, extension material, learning records, the resource
// download and logout, and that closes the innermost open screen first.
#pragma once
#include <array>
#include <string>

#include "engine/core/object.h"
#include "engine/ui/widgets.h"

namespace app {

class NetCenter;
class NewsCtrl;
class ExtCtrl;
class ShowRecCtrl;

class TitleMenuCtrl : public engine::Component {
  public:
    NetCenter* MyNet = nullptr;
    NewsCtrl* MyNewsCtrl = nullptr;
    ExtCtrl* MyExtCtrl = nullptr;
    ShowRecCtrl* MyRecCtrl = nullptr;
    engine::GameObject* LocMenuRoot = nullptr;
    engine::GameObject* TitleMenuRoot = nullptr;
    engine::GameObject* TitleBtn = nullptr;
    // The title button's picture: a glyph of the icon font, BtnState[0] while the menu is
    // closed, BtnState[1] while it is open.
    engine::Text* TitleBtnIcon = nullptr;
    std::array<std::string, 2> BtnState;

    void Awake() override;
    void Update() override;
    // However Main is left (logout, the network banner's way back), a loader's download hint
    // must not stay up on the login screen.
    void OnDestroy() override;

    void SetUI();
    // Deletes the saved token, ends the session's requests and loads "Login".
    void Logout();

  private:
    void ShowButtonState(int state);
};

}  // namespace app
