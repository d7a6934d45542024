// The login screen: the saved token, account and password, or a single-sign-on code brought
// back by a deep link from the school's sign-on portal. Every successful login saves the token
// enciphered in "userToken" and starts the content check.
#pragma once
#include <optional>
#include <string>

#include "app/net/callers.h"
#include "engine/core/object.h"
#include "engine/ui/widgets.h"

namespace app {

class FileCheck;
class NetCenter;

// The query of a deep link: the text after its first "?" up to a second one, if any; nothing
// when the link has no "?".
std::optional<std::string> DeepLinkQuery(const std::string& link);
// The single-sign-on code of a query: the query with every "code=" removed.
std::string SsoCode(std::string query);

class UserLogin : public engine::Component, public UserLoginCaller {
  public:
    NetCenter* MyNet = nullptr;
    FileCheck* MyFile = nullptr;
    std::string LocalFileUrl;
    engine::GameObject* StartRoot = nullptr;
    engine::GameObject* LoginMenuRoot = nullptr;
    engine::InputField* LoginIDInputField = nullptr;
    engine::InputField* LoginPWInputField = nullptr;
    engine::Text* LoginError = nullptr;
    std::string EnKey, EnIV;  // secrets: never logged
    std::string SSO_Link;
    bool isUDL = false;
    engine::Dropdown* ServerChange = nullptr;
    engine::GameObject* SSOLoginButton = nullptr;
    // Covers the screen when a login got no answer from the server, with a button back to the
    // start panel.
    engine::GameObject* FileErrorRoot = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ChangeServer();
    void StartApp();
    void DoSSOLogin();
    void OpenMenu();
    void CloseMenu();
    void DoLogin();
    void LoginSuccess() override;
    void LoginFaild(const std::string& nowtxt) override;
    void saveUser();
    void Instance_LinkActivated(const std::string& link);
    // The connection-failed panel's button: the login scene from its start panel again.
    void RetryFromStart();

  private:
    engine::Task GetLocalData();
    void ShowLoginChoices();
    void ShowError(const std::string& text);
    std::string MessageFor(const std::string& errorType) const;

    int linkListener_ = 0;
    std::string refusedText_;  // the error line's own text: a refusal of no known type
};

}  // namespace app
