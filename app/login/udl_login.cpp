/*
 * Runs a login from the stored deep link. Awake extracts the code and starts the request; the
 * outcome comes back through LoginSuccess or LoginFaild, and both load the login scene.
 */
#include "app/login/udl_login.h"

#include "app/core/scene_names.h"
#include "app/core/settings.h"
#include "app/core/sys_value.h"
#include "app/login/token_file.h"
#include "app/login/user_login.h"
#include "app/net/net_center.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace app {

void UDLLogin::Awake() {
    if (auto* net = engine::Find(SysValue::NetCtrlObj)) MyNet = net->GetComponent<NetCenter>();
    // Needed by saveUser, so they are read before the login starts.
    EnKey = AppSettings::Current().tokenKey;
    EnIV = AppSettings::Current().tokenIv;
    const auto query = DeepLinkQuery(SysValue::UniversalLink);
    // A missing NetCenter takes this exit too.
    if (!query || !MyNet) {
        engine::Debug::LogWarning("a deep link without \"?\" carries no sign-on code; ignored");
        LoginFaild();
        return;
    }
    UDLvalue = *query;
    const std::string code = SsoCode(UDLvalue);
    if (InfoText) InfoText->text = code;
    MyNet->DoLogin("", "", code, nullptr, this);
}

void UDLLogin::LoginSuccess() {
    // Saved before the scene change, so the login scene can find the token file.
    saveUser();
    engine::Engine::Get().LoadScene(kLoginScene);
}

void UDLLogin::LoginFaild() {
    engine::Engine::Get().LoadScene(kLoginScene);
}

void UDLLogin::saveUser() {
    token_file::Save(token_file::Path(), SysValue::myToken, EnKey, EnIV);
}

}  // namespace app
