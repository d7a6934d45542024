/*
 * Rebuilds the network banner from the current state on each frame. Update clears the text, lets
 * each condition that holds call Report, and hides the banner if none did, so several messages can
 * stand together on separate lines. BackHome ends the running requests before it loads the login
 * scene.
 */
#include "app/net/net_message.h"

#include <filesystem>

#include "app/core/scene_names.h"
#include "app/core/sys_value.h"
#include "app/net/net_center.h"
#include "app/net/net_offline.h"
#include "engine/app/application.h"
#include "engine/core/engine.h"

namespace app {

void NetMessage::Awake() {
    if (!MyCenter) MyCenter = gameObject().GetComponent<NetCenter>();
}

void NetMessage::Update() {
    isError = false;
    if (errorMessage) errorMessage->text.clear();
    // While the app is offline its own sign says so, and learning goes on.
    const auto* offline = NetOffline::Of(gameObject());
    if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable &&
        !(offline && offline->isOffline))
        Report("請啟用行動數據或無線網路", "请启用移动数据或无线网络");
    if (MyCenter && MyCenter->isExpire) Report("重複登入，請重新登入帳號", "重复登入，请重新登入帐号");
    if (!MyCenter || MyCenter->DefNum <= 0) {
        waitTime = 30;
    } else {
        // The countdown restarts only when DefNum is back at zero, so overlapping requests share
        // one 30 second limit.
        waitTime -= engine::Time::deltaTime();
        if (waitTime < 0) Report("網路連接異常請稍後再試", "网路连接异常请稍后再试");
    }
    if (!isError) {
        HideMessage();
        isShow = false;
    }
}

void NetMessage::Report(const std::string& traditional, const std::string& simplified) {
    isError = true;
    if (errorMessage) {
        if (!errorMessage->text.empty()) errorMessage->text += "\r\n";
        errorMessage->text += SysValue::Pick(traditional, simplified);
    }
    // isShow stays set until a frame without a report, so a lasting error plays the animation
    // once.
    if (!isShow) {
        ShowMessage();
        isShow = true;
    }
}

void NetMessage::ShowMessage() {
    if (NetMessageRoot) NetMessageRoot->SetActive(true);
    if (MyMessageAni) MyMessageAni->Play("MyMessageShow");
}

void NetMessage::HideMessage() {
    // Update calls this on each frame without an error; the check keeps the hide animation from
    // starting over.
    if (NetMessageRoot && NetMessageRoot->activeSelf()) {
        NetMessageRoot->SetActive(false);
        if (MyMessageAni) MyMessageAni->Play("MyMessageHide");
    }
}

void NetMessage::BackHome() {
    if (MyCenter && MyCenter->isExpire) {
        std::error_code ec;
        std::filesystem::remove(SysValue::locPath + "userToken", ec);
        // The flag sits on the dispatcher, so if left set it would make Update report the repeated
        // login again.
        MyCenter->isExpire = false;
    }
    if (MyCenter) MyCenter->CleanComponent();
    engine::Engine::Get().LoadScene(kLoginScene);
}

}  // namespace app
