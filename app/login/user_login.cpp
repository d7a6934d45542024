#include "app/login/user_login.h"

#include <filesystem>

#include "app/content/file_check.h"
#include "app/core/lang_zh.h"
#include "app/core/scene_names.h"
#include "app/core/settings.h"
#include "app/core/sys_value.h"
#include "app/login/token_file.h"
#include "app/net/api_link.h"
#include "app/net/net_center.h"
#include "app/net/result_outbox.h"
#include "engine/app/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace app {

std::optional<std::string> DeepLinkQuery(const std::string& link) {
    const size_t mark = link.find('?');
    if (mark == std::string::npos) return std::nullopt;
    const size_t end = link.find('?', mark + 1);
    return link.substr(mark + 1, end == std::string::npos ? std::string::npos : end - mark - 1);
}

std::string SsoCode(std::string query) {
    // Removing the key wherever it stands, also where a removal brings its pieces together
    // ("cocode=de=" gives ""), in one pass: the key cannot overlap itself, so taking it off the
    // end of what is kept, as soon as it appears there, leaves what removing it again and again
    // would.
    static constexpr std::string_view kKey = "code=";
    std::string code;
    code.reserve(query.size());
    for (char c : query) {
        code += c;
        if (code.ends_with(kKey)) code.resize(code.size() - kKey.size());
    }
    return code;
}

void UserLogin::Awake() {
    LocalFileUrl = token_file::Path();
    if (auto* net = engine::Find(SysValue::NetCtrlObj)) MyNet = net->GetComponent<NetCenter>();
    // A deep link may log in before the start button has read the file: the cipher is ready
    // from the start.
    EnKey = AppSettings::Current().tokenKey;
    EnIV = AppSettings::Current().tokenIv;
    SSO_Link = AppSettings::Current().ssoLink;
    if (ServerChange && SysValue::isTestMode) ServerChange->gameObject().SetActive(true);
    if (SSOLoginButton && SysValue::ischina) SSOLoginButton->SetActive(false);
}

void UserLogin::Start() {
    if (LoginError) refusedText_ = LoginError->text;
    linkListener_ = engine::Application::AddDeepLinkListener(
        [this](const std::string& link) { Instance_LinkActivated(link); });
    isUDL = false;
    // A link that started the app arrived before any screen listened; one this run has already
    // recorded (back on this screen after a logout) is not used again.
    const std::string startLink = engine::Application::State().absoluteURL;
    if (!startLink.empty() && startLink != SysValue::UniversalLink)
        Instance_LinkActivated(startLink);
}

void UserLogin::OnDestroy() {
    if (linkListener_) engine::Application::RemoveDeepLinkListener(linkListener_);
    linkListener_ = 0;
}

void UserLogin::ChangeServer() {
    static constexpr const char* kAreas[] = {"cloud", "test", "china"};
    if (!ServerChange) return;
    const int entry = ServerChange->value;
    if (entry >= 0 && entry < static_cast<int>(std::size(kAreas)))
        SysValue::userArea = kAreas[entry];
    if (MyNet && MyNet->MyApi) MyNet->MyApi->SetApi();
}

void UserLogin::StartApp() {
    if (ServerChange) ServerChange->gameObject().SetActive(false);
    StartTask(GetLocalData());
}

engine::Task UserLogin::GetLocalData() {
    co_await engine::WaitNextFrame{};
    EnKey = AppSettings::Current().tokenKey;
    EnIV = AppSettings::Current().tokenIv;
    std::error_code ec;
    if (std::filesystem::exists(LocalFileUrl, ec)) {
        if (auto token = token_file::Load(LocalFileUrl, EnKey, EnIV)) {
            SysValue::myToken = *token;
            if (auto* outbox = MyNet ? ResultOutbox::Of(MyNet->gameObject()) : nullptr)
                outbox->SignedInWithSavedToken();
            if (MyFile) MyFile->GetFileListOrStartOffline();
            co_return;
        }
        // Written with another key, damaged, or empty: of no use to any later start either.
        engine::Debug::LogWarning("the saved token could not be read; the file was deleted");
        std::filesystem::remove(LocalFileUrl, ec);
    }
    ShowLoginChoices();
}

void UserLogin::ShowLoginChoices() {
    if (StartRoot) StartRoot->SetActive(false);
    if (ServerChange) ServerChange->gameObject().SetActive(false);
}

void UserLogin::DoSSOLogin() {
    engine::Application::OpenURL(SSO_Link);
}

void UserLogin::OpenMenu() {
    if (LoginMenuRoot) LoginMenuRoot->SetActive(true);
}

void UserLogin::CloseMenu() {
    if (LoginMenuRoot) LoginMenuRoot->SetActive(false);
}

void UserLogin::DoLogin() {
    const std::string id = LoginIDInputField ? LoginIDInputField->text : std::string();
    const std::string pw = LoginPWInputField ? LoginPWInputField->text : std::string();
    if (id.empty() || pw.empty()) {
        ShowError(SysValue::Pick("帳號或密碼沒有輸入", LangZh::Texts().ScriptLoginError));
        return;
    }
    if (MyNet) MyNet->DoLogin(id, pw, "", this, nullptr);
}

void UserLogin::LoginSuccess() {
    saveUser();
    if (MyFile) MyFile->GetFileList();
}

void UserLogin::LoginFaild(const std::string& nowtxt) {
    isUDL = false;
    // A deep link's login ends while the start panel or the login choices show: the account
    // panel is opened so that its error line is seen.
    ShowLoginChoices();
    OpenMenu();
    if (nowtxt.empty() && FileErrorRoot) {
        // No answer from the server: the connection-failed panel says so, over an empty form.
        if (LoginError) LoginError->gameObject().SetActive(false);
        FileErrorRoot->SetActive(true);
    } else {
        ShowError(MessageFor(nowtxt));
    }
    if (LoginIDInputField) LoginIDInputField->SetTextWithoutNotify("");
    if (LoginPWInputField) LoginPWInputField->SetTextWithoutNotify("");
}

std::string UserLogin::MessageFor(const std::string& errorType) const {
    if (auto it = SysValue::errorType.find(errorType); it != SysValue::errorType.end())
        return it->second;
    // No error in the reply: the server was not reached or did not answer as it should.
    if (errorType.empty()) return SysValue::Pick("唉呦！連線失敗。", LangZh::Texts().FileErrorMsg);
    engine::Debug::LogWarning("login refused with an unknown error type: " + errorType);
    return refusedText_;
}

void UserLogin::ShowError(const std::string& text) {
    if (!LoginError) return;
    LoginError->gameObject().SetActive(true);
    LoginError->text = text;
}

void UserLogin::saveUser() {
    token_file::Save(LocalFileUrl, SysValue::myToken, EnKey, EnIV);
}

void UserLogin::RetryFromStart() {
    engine::Engine::Get().LoadScene(kLoginScene);
}

void UserLogin::Instance_LinkActivated(const std::string& link) {
    SysValue::UniversalLink = link;
    if (isUDL) return;  // the login of an earlier link is under way
    const auto query = DeepLinkQuery(link);
    if (!query) {
        engine::Debug::LogWarning("a deep link without \"?\" carries no sign-on code; ignored");
        return;
    }
    isUDL = true;
    const std::string code = SsoCode(*query);
    if (MyNet) MyNet->DoLogin("", "", code, this, nullptr);
}

}  // namespace app
