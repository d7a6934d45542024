/*
 * Builds the start scene and, on the first run through it, the network object that later scenes
 * rely on. That object is a canvas of its own with sorting order 100, apart from "StartCanvas",
 * and carries the app state, the dispatcher, the error banner and the offline sign. It is made
 * before the start scripts, so its components already exist when InitialScript and LangZh are
 * added.
 */
#include "app/core/initial_script.h"
#include "app/core/lang_zh.h"
#include "app/core/sys_value.h"
#include "app/net/api_link.h"
#include "app/net/net_center.h"
#include "app/net/net_message.h"
#include "app/net/net_offline.h"
#include "app/net/result_outbox.h"
#include "app/scenes/common_widgets.h"
#include "app/scenes/gesture_layer.h"
#include "app/scenes/scenes.h"
#include "app/scenes/ui_builder.h"

namespace app {

using namespace engine;
using ui::Place;

namespace {

// The offline sign: a small dark tag at the foot of every screen, and a sentence above it for a
// few seconds when something waits for the network. Neither takes a touch.
void BuildOfflineSign(GameObject& net, NetCenter& center) {
    auto& offline = net.AddComponent<NetOffline>();
    offline.MyNet = &center;
    // The sign covers 8 to 60 units above the bottom edge and the notice 72 to 136, so both can
    // show at once with a gap of 12.
    auto& sign = ui::Panel(net, "OfflineSignRoot", {{0.5f, 0}, {0, 34}, {210, 52}},
                           {0.18f, 0.2f, 0.24f, 0.88f});
    sign.raycastTarget = false;
    offline.OfflineSignRoot = &sign.gameObject();
    auto& signText = ui::Label(sign.gameObject(), "OfflineSignText", ui::Fill(),
                               ui::T("離線模式", "离线模式"), 28, TextAnchor::MiddleCenter,
                               Color::White());
    signText.raycastTarget = false;
    offline.OfflineSignText = &signText;
    auto& notice = ui::Panel(net, "OfflineNoticeRoot", {{0.5f, 0}, {0, 104}, {660, 64}},
                             {0.18f, 0.2f, 0.24f, 0.88f});
    notice.raycastTarget = false;
    offline.OfflineNoticeRoot = &notice.gameObject();
    auto& noticeText = ui::Label(notice.gameObject(), "OfflineNoticeText", ui::Fill(), "", 26,
                                 TextAnchor::MiddleCenter, Color::White());
    noticeText.raycastTarget = false;
    offline.OfflineNoticeText = &noticeText;
    // Both start hidden. NetOffline sits on the network object itself, so it stays active and can
    // show them through the roots it was given.
    sign.gameObject().SetActive(false);
    notice.gameObject().SetActive(false);
}

// The persistent network object: app state, endpoint table, dispatcher and banner, in that
// order (its four fixed parts), plus the banner's widgets. Created once per run.
void BuildNetworkObject() {
    // The name is the only guard against a second network object, so it must match the one given
    // to ui::Canvas below. When the start scene is built again, everything in this function is
    // skipped, the offline sign included.
    if (!Engine::Get().FindAll("TopNetCtrl").empty()) return;
    GameObject& net = ui::Canvas("TopNetCtrl", 100);
    net.AddComponent<SysValue>();
    auto& link = net.AddComponent<ApiLink>();
    auto& center = net.AddComponent<NetCenter>();
    auto& banner = net.AddComponent<NetMessage>();
    center.MyApi = &link;
    banner.MyCenter = &center;
    // The Animator is on the network object and not on the banner's root, which is inactive while
    // no message shows.
    banner.MyMessageAni = &net.AddComponent<Animator>();
    net.AddComponent<ResultOutbox>().MyNet = &center;

    auto& root = ui::Panel(net, "NetMessageRoot", {{0.5f, 1}, {0, -80}, {720, 160}}, {0.75f, 0.12f, 0.12f, 0.95f})
                     .gameObject();
    banner.NetMessageRoot = &root;
    // Measured from the centre of the 720 wide banner, the text spans -350 to 170 and the button
    // 190 to 350, so a long message stops 20 units short of the button.
    banner.errorMessage = &ui::Label(root, "NetMessageText", {{0.5f, 0.5f}, {-90, 0}, {520, 140}}, "", 28,
                                     TextAnchor::MiddleLeft, Color::White());
    ui::ButtonWith(root, "NetMessageBackHome", {{1, 0.5f}, {-90, 0}, {160, 80}},
                   ui::T("回首頁", "回首页"), "NetMessage.BackHome", [&banner] { banner.BackHome(); },
                   {0.2f, 0.2f, 0.2f, 1});
    root.SetActive(false);
    BuildOfflineSign(net, center);
}

}  // namespace

void BuildStartScene() {
    BuildNetworkObject();
    BuildGestureLayer();
    GameObject& canvas = ui::Canvas("StartCanvas");
    ui::Panel(canvas, "Background", ui::Fill(), {0.95f, 0.97f, 1, 1}).raycastTarget = false;
    ui::Label(canvas, "StartTitle", {{0.5f, 0.5f}, {0, 120}, {600, 200}}, "Sorvanta", 96);
    canvas.AddChild("InitialScript").AddComponent<InitialScript>();
    canvas.AddChild("LangZh").AddComponent<LangZh>();
    BuildCommonWidgets(canvas);
}

}  // namespace app
