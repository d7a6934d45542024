/*
 * Builds the login scene in one pass, as panels stacked on one canvas where later ones lie over
 * earlier ones. The builders store the objects to show, hide or read in UserLogin and FileCheck,
 * and give the texts to LoginLanguage. Buttons call the controllers through lambdas that hold
 * references, so the controllers are created first and must live as long as the buttons. The start
 * panel covers the login choices at first, and the other panels wait inactive.
 */
#include <tuple>
#include <utility>

#include "app/content/file_check.h"
#include "app/core/login_language.h"
#include "app/login/user_login.h"
#include "app/scenes/common_widgets.h"
#include "app/scenes/content_panel.h"
#include "app/scenes/scenes.h"
#include "app/scenes/ui_builder.h"

namespace app {

using namespace engine;
using ui::Place;

namespace {

// The size tag sets the second line at 36, within a label whose own size is 80.
constexpr const char* kTitle = "Sorvanta\r\n<size=36>雲端線上版</size>";
constexpr const char* kTitleSub = "數位教育創新APP";
const Color kBackground{0.93f, 0.96f, 1, 1};

// A title and its subtitle, as the start panel, the login choices and the form carry them.
std::pair<Text*, Text*> Titles(GameObject& parent, const std::string& title,
                               const std::string& sub) {
    // Title and subtitle meet without overlapping: the title reaches from 440 down to 220 above
    // the centre, the subtitle from 220 down to 160.
    Text& t = ui::Label(parent, title, {{0.5f, 0.5f}, {0, 330}, {640, 220}}, kTitle, 80);
    Text& s = ui::Label(parent, sub, {{0.5f, 0.5f}, {0, 190}, {640, 60}}, kTitleSub, 34);
    // Title first, subtitle second; the callers unpack the pair with std::tie straight into two
    // LoginLanguage fields, so the order matters.
    return {&t, &s};
}

// Under the start panel: the choice between single sign-on and account login.
void BuildLoginChoices(GameObject& canvas, UserLogin& login, LoginLanguage& lang) {
    // This root stays active and no controller gets a pointer to it. It is seen or hidden only
    // through the opaque panels built after it, so it has to be built before them.
    GameObject& root = ui::Node(canvas, "LoginChoiceRoot", ui::Fill());
    std::tie(lang.StartTitleB, lang.StartTitleSubB) = Titles(root, "StartTitleB", "StartTitleSubB");
    Button& sso = ui::ButtonWith(root, "SSOLoginButton", {{0.5f, 0.5f}, {0, -60}, {420, 100}}, "",
                                 "UserLogin.DoSSOLogin", [&login] { login.DoSSOLogin(); });
    // The button is built with an empty caption, then the label is renamed and filled through the
    // LoginLanguage field, so the text set here and a later translation reach the same object.
    lang.SSOLoginConfirm = &NamedCaption(sso, "SSOLoginConfirm");
    lang.SSOLoginConfirm->text = "親師生平台登入";
    login.SSOLoginButton = &sso.gameObject();
    Button& normal =
        ui::ButtonWith(root, "NormalLoginButton", {{0.5f, 0.5f}, {0, -200}, {420, 100}}, "",
                       "UserLogin.OpenMenu", [&login] { login.OpenMenu(); });
    lang.NormalLoginConfirm = &NamedCaption(normal, "NormalLoginConfirm");
    lang.NormalLoginConfirm->text = "一般登入";
}

// Covers the login choices until the start button has looked for a saved token.
void BuildStartPanel(GameObject& canvas, UserLogin& login, LoginLanguage& lang) {
    // The background is opaque (alpha 1), which is what hides the login choices; hiding this one
    // object uncovers them.
    GameObject& root = ui::Panel(canvas, "StartRoot", ui::Fill(), kBackground).gameObject();
    login.StartRoot = &root;
    std::tie(lang.StartTitleA, lang.StartTitleSubA) = Titles(root, "StartTitleA", "StartTitleSubA");
    Button& start = ui::ButtonWith(root, "StartButton", {{0.5f, 0.5f}, {0, -120}, {420, 110}}, "",
                                   "UserLogin.StartApp", [&login] { login.StartApp(); });
    lang.StartLoginConfirm = &NamedCaption(start, "StartLoginConfirm");
    lang.StartLoginConfirm->text = "立即登入";

    // A child of the canvas and not of StartRoot, so hiding the start panel does not hide it. It
    // is added after that panel to lie over it, its centre 60 units below the top edge.
    Dropdown& server = ui::DropdownWith(canvas, "ServerChange", {{0.5f, 1}, {0, -60}, {300, 60}},
                                        {"cloud", "test", "china"});
    // The chosen index is dropped here, so ChangeServer has to get the choice by itself; the order
    // of the three options above is therefore part of what it relies on.
    server.onValueChanged.push_back([&login](int) { login.ChangeServer(); });
    server.gameObject().SetActive(false);  // shown in test mode only
    login.ServerChange = &server;
}

// A caption, then its input field with the placeholder renamed for the label setter.
InputField& LabelledInput(GameObject& root, float y, const std::string& captionName,
                          const std::string& caption, const std::string& fieldName,
                          const std::string& hintName, const std::string& hint, bool password,
                          Text*& captionLabel, Text*& hintLabel) {
    // The label pointers are taken by reference, so the caller's LoginLanguage fields are filled
    // in directly. The caption's centre lies 60 above the field's: for y = 40 the caption spans 78
    // to 122 and the field 4 to 76, which leaves a gap of 2.
    captionLabel = &ui::Label(root, captionName, {{0.5f, 0.5f}, {0, y + 60}, {520, 44}}, caption,
                              30, TextAnchor::MiddleLeft);
    InputField& field =
        ui::Input(root, fieldName, {{0.5f, 0.5f}, {0, y}, {520, 72}}, hint, password);
    field.placeholder->gameObject().name = hintName;
    hintLabel = field.placeholder;
    return field;
}

// From the centre downwards the form has the account at 40, the password at -120, the error line
// at -200 and the two buttons at -290 and -410. The password field ends at -156 and the sign-in
// button starts at -240, so the error line, from -175 to -225, fits between them.
void BuildLoginMenu(GameObject& canvas, UserLogin& login, LoginLanguage& lang) {
    GameObject& root = ui::Panel(canvas, "LoginMenuRoot", ui::Fill(), kBackground).gameObject();
    login.LoginMenuRoot = &root;
    std::tie(lang.LogintTitle, lang.LogintTitleSub) = Titles(root, "LogintTitle", "LogintTitleSub");
    login.LoginIDInputField =
        &LabelledInput(root, 40, "LoginID", "您的帳號", "LoginIDInputField", "LoginIDHint",
                       "請輸入您的帳號...", false, lang.LoginID, lang.LoginIDHint);
    login.LoginPWInputField =
        &LabelledInput(root, -120, "LoginPW", "您的密碼", "LoginPWInputField", "LoginPWHint",
                       "請輸入您的密碼...", true, lang.LoginPW, lang.LoginPWHint);
    Text& error = ui::Label(root, "LoginError", {{0.5f, 0.5f}, {0, -200}, {600, 50}},
                            "帳號或密碼輸入錯誤，請重新輸入", 28, TextAnchor::MiddleCenter,
                            {0.8f, 0.1f, 0.1f, 1});
    error.gameObject().SetActive(false);
    // Both hold the same label: UserLogin has it as part of the form, LoginLanguage as a text to
    // translate.
    login.LoginError = lang.LoginError = &error;
    Button& signIn = ui::ButtonWith(root, "LoginButton", {{0.5f, 0.5f}, {0, -290}, {420, 100}},
                                    "登入", "UserLogin.DoLogin", [&login] { login.DoLogin(); });
    // Enter in either field signs in.
    login.LoginIDInputField->submitButton = &signIn;
    // Both fields point to the button and not to DoLogin, so Enter and a tap share one action.
    login.LoginPWInputField->submitButton = &signIn;
    ui::ButtonWith(root, "LoginMenuCloseButton", {{0.5f, 0.5f}, {0, -410}, {260, 80}}, "返回",
                   "UserLogin.CloseMenu", [&login] { login.CloseMenu(); }, {0.45f, 0.5f, 0.56f, 1});
    // Hidden last, once the children are in place; OpenMenu and CloseMenu are the buttons' way in
    // and out.
    root.SetActive(false);
}

// Shown instead of going on when the installed app is older than the server's newest.
void BuildUpdateHint(GameObject& canvas, FileCheck& check, LoginLanguage& lang) {
    // Black at alpha 0.6 dims the screen below without hiding it. The panel stays a raycast
    // target, unlike the scene's background, so taps beside the button don't reach what lies under
    // it.
    GameObject& root = ui::Panel(canvas, "UpdateHint", ui::Fill(), {0, 0, 0, 0.6f}).gameObject();
    lang.UpdateHintMsgText = &ui::Label(
        root, "UpdateHintMsgText", {{0.5f, 0.5f}, {0, 60}, {600, 160}},
        "為提供更佳的使用體驗，請更新您的APP版本。", 32, TextAnchor::MiddleCenter, Color::White());
    Button& button =
        ui::ButtonWith(root, "UpdateHintMsgBtn", {{0.5f, 0.5f}, {0, -100}, {240, 90}}, "確定",
                       "FileCheck.CallAPPUpdate", [&check] { check.CallAPPUpdate(); });
    lang.UpdateHintMsgBtnTxt = &NamedCaption(button, "UpdateHintMsgBtnTxt");
    // FileCheck gets only the root to show; the texts inside belong to LoginLanguage.
    check.UpdateHint = &root;
    root.SetActive(false);
}

// Shown over everything when a login got no answer (the server down or unreachable); its
// button starts the scene again from the start panel.
void BuildConnectionFailure(GameObject& canvas, UserLogin& login, LoginLanguage& lang) {
    // The full-size dimmed root is what UserLogin shows and hides, and the card with the message
    // and button goes along as its child.
    GameObject& root = ui::Panel(canvas, "FileErrorRoot", ui::Fill(), {0, 0, 0, 0.6f}).gameObject();
    GameObject& card =
        ui::Panel(root, "FileErrorCard", {{0.5f, 0.5f}, {0, 0}, {620, 360}}, {1, 1, 1, 0.97f})
            .gameObject();
    lang.FileErrorMsg = &ui::Label(card, "FileErrorMsg", {{0.5f, 0.5f}, {0, 70}, {560, 120}},
                                   "唉呦！連線失敗。", 40);
    Button& button = ui::ButtonWith(card, "FileErrorBtn", {{0.5f, 0.5f}, {0, -90}, {420, 100}},
                                    "回首頁，再試一次", "UserLogin.RetryFromStart",
                                    [&login] { login.RetryFromStart(); });
    lang.FileErrorConfirm = &NamedCaption(button, "FileErrorConfirm");
    login.FileErrorRoot = &root;
    root.SetActive(false);
}

}  // namespace

// The login screen: start panel, login choices, account form, content check, update prompt and
// connection-failed panel.
// The texts are the traditional-script ones; LoginLanguage swaps in the simplified ones.
void BuildLoginScene() {
    GameObject& canvas = ui::Canvas("LoginCanvas");
    ui::Panel(canvas, "Background", ui::Fill(), kBackground).raycastTarget = false;
    // The three controllers sit on objects of their own beside the panels, so hiding a panel never
    // deactivates the controller that has to show it again.
    auto& login = canvas.AddChild("UserLogin").AddComponent<UserLogin>();
    auto& check = canvas.AddChild("FileCheck").AddComponent<FileCheck>();
    auto& lang = canvas.AddChild("LoginLanguage").AddComponent<LoginLanguage>();
    login.MyFile = &check;

    // The order of these calls is the drawing order: the choices lie lowest, the account form
    // covers them when opened, and the start panel covers both.
    BuildLoginChoices(canvas, login, lang);
    BuildLoginMenu(canvas, login, lang);
    BuildStartPanel(canvas, login, lang);
    // FileCheck is passed as the ContentDownloadPanel whose fields get filled, and its DoUpdate
    // becomes the action of the confirm button.
    ContentPanelLabels panel = BuildContentPanel(
        canvas, check, "FileCheck.DoUpdate", [&check] { check.DoUpdate(); }, "FileCheckConfirm");
    // The builder knows nothing of LoginLanguage, so the two texts are handed over here; without
    // this they would keep their first wording.
    lang.FileCheckDownloading = panel.downloading;
    lang.FileCheckConfirm = panel.confirmCaption;
    BuildUpdateHint(canvas, check, lang);
    BuildConnectionFailure(canvas, login, lang);
    // Added last, so these widgets lie over the panels built above.
    BuildCommonWidgets(canvas);
}

}  // namespace app
