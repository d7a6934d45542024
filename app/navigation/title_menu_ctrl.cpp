/*
 * Runs the title menu over the course menu. Update keeps the title button opposite to the course
 * menu, SetUI opens the title menu or steps back out of it one screen per call, and Logout drops
 * the token and the running requests before it loads the login scene.
 */
#include "app/navigation/title_menu_ctrl.h"

#include <filesystem>

#include "app/core/content_path.h"
#include "app/core/scene_names.h"
#include "app/core/sys_value.h"
#include "app/core/widgets.h"
#include "app/navigation/ext_ctrl.h"
#include "app/navigation/news_ctrl.h"
#include "app/navigation/show_rec_ctrl.h"
#include "app/net/net_center.h"
#include "engine/core/engine.h"

namespace app {

namespace {
// A null object counts as hidden, so SetUI passes over a screen that is not wired.
bool Shown(const engine::GameObject* object) {
    return object && object->activeSelf();
}
}  // namespace

void TitleMenuCtrl::Awake() {
    if (auto* net = engine::Find(SysValue::NetCtrlObj)) MyNet = net->GetComponent<NetCenter>();
}

void TitleMenuCtrl::Update() {
    if (!LocMenuRoot || !TitleBtn) return;
    const bool menuShown = LocMenuRoot->activeSelf();
    // Equal states mean both are shown or both hidden; only then is the button switched, not on
    // each frame.
    if (menuShown == TitleBtn->activeSelf()) TitleBtn->SetActive(!menuShown);
}

void TitleMenuCtrl::OnDestroy() {
    DownLoadHint::isLoad = false;
}

void TitleMenuCtrl::SetUI() {
    if (Shown(TitleMenuRoot)) {
        // Each call closes one screen: with only the news open, the first call closes it and the
        // next closes the menu.
        if (MyNewsCtrl && Shown(MyNewsCtrl->TitleNewsBG)) {
            MyNewsCtrl->CloseUI();
        } else if (MyExtCtrl && Shown(MyExtCtrl->TitleExtBG)) {
            MyExtCtrl->CloseUI();
        } else if (MyRecCtrl && Shown(MyRecCtrl->TitleRecordBG)) {
            MyRecCtrl->CloseUI();
        } else {
            TitleMenuRoot->SetActive(false);
            ShowButtonState(0);
        }
        return;
    }
    if (TitleMenuRoot) TitleMenuRoot->SetActive(true);
    ShowButtonState(1);
}

// state indexes the two entries of BtnState unchecked, so it must be 0 or 1.
void TitleMenuCtrl::ShowButtonState(int state) {
    if (TitleBtnIcon) TitleBtnIcon->text = BtnState[state];
}

void TitleMenuCtrl::Logout() {
    std::error_code ec;
    // The error_code overload does not throw, so logout goes on when there is no token file.
    std::filesystem::remove(SysValue::locPath + kTokenFileName, ec);
    SysValue::myToken.clear();
    // The session's requests end here: one retrying against a server that is down would keep
    // the loading overlay up on the login screen.
    if (MyNet) MyNet->CleanComponent();
    engine::Engine::Get().LoadScene(kLoginScene);
}

}  // namespace app
