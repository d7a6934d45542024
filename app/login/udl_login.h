// A deep-link login on a screen of its own: when it is created it logs in with the sign-on code
// of SysValue::UniversalLink, saves the token on success, and goes back to the login scene
// either way. The login screen handles deep links itself; this is for a dedicated scene.
#pragma once
#include <string>

#include "app/net/callers.h"
#include "engine/core/object.h"
#include "engine/ui/widgets.h"

namespace app {

class NetCenter;

class UDLLogin : public engine::Component, public UDLLoginCaller {
  public:
    NetCenter* MyNet = nullptr;
    engine::Text* InfoText = nullptr;
    std::string UDLvalue;
    std::string EnKey, EnIV;  // secrets: never logged

    void Awake() override;
    void LoginSuccess() override;
    void LoginFaild() override;
    void saveUser();
};

}  // namespace app
