// Puts the simplified-script texts into the login scene's labels when the scene is created, in
// the simplified-script edition (SysValue::ischina). In the traditional-script edition it
// changes nothing: the scene's own texts stay.
//
// The login scene wires each label below to the Text component named in its comment; a label
// left unwired (nullptr) is skipped. Every label takes the LanguageSet field of its own name,
// except where its comment says "takes ...".
#pragma once
#include <span>

#include "app/core/language_set.h"
#include "engine/core/object.h"
#include "engine/ui/widgets.h"

namespace app {

class LoginLanguage : public engine::Component {
  public:
    // The record in use: LangZh's, kept when the labels are set.
    LanguageSet MyLang;

    // Content download panel: the progress caption while files are fetched ("更新中...").
    engine::Text* FileCheckDownloading = nullptr;
    // Connection-failed panel: its message ("唉呦！连线失败。").
    engine::Text* FileErrorMsg = nullptr;
    // Login form: the message under the form after a refused login (wrong account or password).
    engine::Text* LoginError = nullptr;
    // Login form: the caption of the account field ("您的帐号").
    engine::Text* LoginID = nullptr;
    // Login form: the caption of the password field ("您的密码").
    engine::Text* LoginPW = nullptr;
    // Login form: the title, "Sorvanta" with the edition line under it.
    engine::Text* LogintTitle = nullptr;
    // Login form: the subtitle under the title ("数位教育创新APP").
    engine::Text* LogintTitleSub = nullptr;
    // Login form: the placeholder of the password input ("请输入您的密码...").
    engine::Text* LoginPWHint = nullptr;
    // Login form: the placeholder of the account input ("请输入您的帐号...").
    engine::Text* LoginIDHint = nullptr;
    // Start screens (shown before the login form, where the user picks a way to sign in): the
    // login scene carries the title twice, A and B (one per start screen or layout); both
    // take LogintTitle, so they read the same as the login form's title.
    engine::Text* StartTitleA = nullptr;
    engine::Text* StartTitleB = nullptr;
    // Start screens: the subtitles under StartTitleA and StartTitleB; both take LogintTitleSub.
    engine::Text* StartTitleSubA = nullptr;
    engine::Text* StartTitleSubB = nullptr;
    // Content check panel: the caption of its confirm button; takes BtnConfirm ("确定").
    engine::Text* FileCheckConfirm = nullptr;
    // Connection-failed panel: the caption of its button ("回首页，再试一次").
    engine::Text* FileErrorConfirm = nullptr;
    // Start screen: the caption of the "log in now" button ("立即登入").
    engine::Text* StartLoginConfirm = nullptr;
    // Start screen: the caption of the single-sign-on button ("亲师生平台登入").
    engine::Text* SSOLoginConfirm = nullptr;
    // Start screen: the caption of the account-and-password button ("一般登入").
    engine::Text* NormalLoginConfirm = nullptr;
    // App update hint: its message ("为提供更佳的使用体验，请更新您的APP版本。").
    engine::Text* UpdateHintMsgText = nullptr;
    // App update hint: the caption of its button; takes BtnConfirm ("确定").
    engine::Text* UpdateHintMsgBtnTxt = nullptr;

    void Awake() override;

    // Which LanguageSet field each label takes, in the order of the labels above.
    using Binding = LabelBinding<LoginLanguage>;
    static std::span<const Binding> Bindings();
};

}  // namespace app
