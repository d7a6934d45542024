// A pin's info card over the dimmed panorama: a white card with the item's title on a coloured
// bar and a close control, holding a video (tap to pause and play, a play mark while it stands
// still), a picture beside its text, or a text alone; and the notice shown on the card layer
// when the item is of no kind this app knows.
#include "app/media/video_fit.h"
#include "app/media/video_root.h"
#include "app/panorama/sur_info_a_ctrl.h"
#include "app/panorama/sur_info_p_ctrl.h"
#include "app/panorama/sur_info_v_ctrl.h"
#include "app/scenes/icons.h"
#include "app/scenes/main/main_screens.h"
#include "app/scenes/main/theme.h"
#include "app/scenes/pano_panels.h"
#include "engine/video/video_player.h"

namespace app {

using namespace engine;

namespace {

constexpr float kBarHeight = 88;
// The video and picture cards; the text card is smaller, its text beside a large mark.
constexpr Vec2 kMediaCard{980, 620};
constexpr Vec2 kTextCard{820, 400};
const Color kInfoColour{0.45f, 0.33f, 0.82f, 1};  // the info markers' colour

// What a card of this size holds under its bar.
constexpr Vec2 BodyOf(Vec2 card) {
    return {card.x - 80, card.y - kBarHeight - 60};
}
constexpr Vec2 kMediaBody = BodyOf(kMediaCard);

struct CardParts {
    GameObject* root;
    GameObject* body;  // under the bar
    Text* name;
    LayoutGroup* nameBG;
};

// The card, its bar with the name in a layout group, and the close control bound to `close`.
CardParts BuildCard(GameObject& layer, Vec2 size, const std::string& rootName,
                    const std::string& nameName, const std::string& closeOperation,
                    std::function<void()> close) {
    GameObject& root = ui::Node(layer, rootName, ui::Fill());
    GameObject& card =
        ui::Panel(root, rootName + "Card", {{0.5f, 0.5f}, {0, 0}, size}, theme::kCard).gameObject();
    Image& bar = ui::Panel(card, nameName + "BG",
                           {{0.5f, 1}, {0, -kBarHeight / 2}, {size.x, kBarHeight}}, kInfoColour);
    auto& layout = bar.gameObject().AddComponent<HorizontalLayoutGroup>();
    layout.childAlignment = TextAnchor::MiddleLeft;
    layout.paddingLeft = 30;
    mainui::Icon(bar.gameObject(), nameName + "Icon", {{0, 0.5f}, {0, 0}, {56, kBarHeight}},
                 icons::kInfo, 40, theme::kOnColour);
    Text& name = ui::Label(bar.gameObject(), nameName, {{0, 0.5f}, {0, 0}, {760, kBarHeight}}, "",
                           theme::kHeadingSize, TextAnchor::MiddleLeft, theme::kOnColour);
    mainui::IconButton(card, rootName + "CloseBtn", {{1, 1}, {-50, -kBarHeight / 2}, {84, 84}},
                       icons::kClose, 48, theme::kOnColour, Color::Clear(), closeOperation,
                       std::move(close));
    const Vec2 body = BodyOf(size);
    GameObject& bodyObj =
        ui::Node(card, rootName + "Body", {{0.5f, 0}, {0, 30 + body.y / 2}, body});
    root.SetActive(false);
    return {&root, &bodyObj, &name, &layout};
}

// The card's controller on the card layer's controller object, and its card wired to it:
// `fields` name the card's root, name label and name layout group.
template <typename Card>
struct CardFields {
    GameObject* Card::*root;
    Text* Card::*name;
    LayoutGroup* Card::*nameBG;
};
template <typename Card>
Card& AddCard(GameObject& layer, Vec2 size, SurInfoCtrl& info, Card*& slot,
              const std::string& rootName, const std::string& nameName,
              const std::string& closeOperation, CardFields<Card> fields, GameObject*& body) {
    auto& card = info.gameObject().AddComponent<Card>();
    slot = &card;
    card.MyCtrl = &info;
    const CardParts parts =
        BuildCard(layer, size, rootName, nameName, closeOperation, [&card] { card.CloseUI(); });
    card.*fields.root = parts.root;
    card.*fields.name = parts.name;
    card.*fields.nameBG = parts.nameBG;
    body = parts.body;
    return card;
}

void BuildVideoCard(GameObject& layer, SurInfoCtrl& info) {
    GameObject* body = nullptr;
    auto& card = AddCard(
        layer, kMediaCard, info, info.MyVCtrl, "SurVideoInfoRoot", "SurVideoName",
        "SurInfoVCtrl.CloseUI",
        CardFields<SurInfoVCtrl>{&SurInfoVCtrl::SurVideoInfoRoot, &SurInfoVCtrl::SurVideoName,
                                 &SurInfoVCtrl::SurVideoNameBG},
        body);
    Image& screen = ui::Panel(*body, "SurVideoScreen", ui::Fill(), {0.05f, 0.05f, 0.07f, 1});
    GameObject& pictureObj = ui::Node(screen.gameObject(), "SurVideoPicture", ui::Fill());
    auto& picture = pictureObj.AddComponent<RawImage>();
    picture.raycastTarget = false;
    auto& player = pictureObj.AddComponent<VideoPlayer>();
    player.targetImage = &picture;
    pictureObj.AddComponent<VideoFit>().MyPicture = &picture;
    card.MyVideo = &screen.gameObject().AddComponent<VideoRoot>();
    card.MyVideo->scrMedia = &player;
    screen.gameObject().AddComponent<Button>().Bind("SurInfoVCtrl.PlayVideo",
                                                    [&card] { card.PlayVideo(); });
    card.SurVideoPlay =
        &mainui::Icon(screen.gameObject(), "SurVideoPlay", {{0.5f, 0.5f}, {0, 0}, {180, 180}},
                      icons::kPlayCircle, 170, {1, 1, 1, 0.9f})
             .gameObject();
}

void BuildPictureCard(GameObject& layer, SurInfoCtrl& info) {
    GameObject* body = nullptr;
    auto& card =
        AddCard(layer, kMediaCard, info, info.MyPCtrl, "SurPicInfoRoot", "SurPicName",
                "SurInfoPCtrl.CloseUI",
                CardFields<SurInfoPCtrl>{&SurInfoPCtrl::SurPicInfoRoot, &SurInfoPCtrl::SurPicName,
                                         &SurInfoPCtrl::SurPicNameBG},
                body);
    const float side = kMediaBody.y;
    Image& frame =
        ui::Panel(*body, "SurPicFrame", {{0, 0.5f}, {side / 2, 0}, {side, side}}, theme::kCardLine);
    frame.raycastTarget = false;
    card.SurPic = &ui::Panel(frame.gameObject(), "SurPic", ui::Fill(), Color::White());
    card.SurPic->preserveAspect = true;
    card.SurPic->raycastTarget = false;
    const float textWidth = kMediaBody.x - side - 40;
    card.SurPicText =
        &ui::Label(*body, "SurPicText", {{1, 0.5f}, {-textWidth / 2, 0}, {textWidth, kMediaBody.y}},
                   "", theme::kBodySize, TextAnchor::UpperLeft, theme::kText);
}

void BuildTextCard(GameObject& layer, SurInfoCtrl& info) {
    GameObject* body = nullptr;
    auto& card =
        AddCard(layer, kTextCard, info, info.MyACtrl, "SurTxtInfoRoot", "SurTxtName",
                "SurInfoACtrl.CloseUI",
                CardFields<SurInfoACtrl>{&SurInfoACtrl::SurTxtInfoRoot, &SurInfoACtrl::SurTxtName,
                                         &SurInfoACtrl::SurTxtNameBG},
                body);
    mainui::Icon(*body, "SurTxtMark", {{0, 1}, {60, -60}, {120, 120}}, icons::kInfo, 110,
                 {kInfoColour.r, kInfoColour.g, kInfoColour.b, 0.25f});
    const float width = BodyOf(kTextCard).x - 150;
    const float height = BodyOf(kTextCard).y;
    card.SurTxtText = &ui::Label(*body, "SurTxtText", {{1, 0.5f}, {-width / 2, 0}, {width, height}},
                                 "", theme::kHeadingSize, TextAnchor::UpperLeft, theme::kText);
}

// A card of a kind this app does not know opens nothing of its own: the layer says so and can
// be closed.
void BuildUnknownNotice(GameObject& layer, SurInfoCtrl& info) {
    GameObject& card =
        ui::Panel(layer, "SurInfoEmpty", {{0.5f, 0.5f}, {0, 0}, {640, 340}}, theme::kCard)
            .gameObject();
    mainui::Icon(card, "SurInfoEmptyIcon", {{0.5f, 1}, {0, -70}, {100, 100}}, icons::kInfo, 80,
                 kInfoColour);
    ui::Label(card, "SurInfoEmptyText", {{0.5f, 0.5f}, {0, 0}, {560, 90}},
              ui::T("這張資訊卡無法在這個版本顯示。", "这张信息卡无法在这个版本显示。"),
              theme::kBodySize, TextAnchor::MiddleCenter, theme::kText);
    ui::ButtonWith(
        card, "SurInfoEmptyCloseBtn", {{0.5f, 0}, {0, 70}, {240, 76}}, ui::T("關閉", "关闭"),
        "SurInfoCtrl.CloseUI", [&info] { info.CloseUI(); }, theme::kAccent);
    info.SurInfoEmpty = &card;
    card.SetActive(false);
}

}  // namespace

void BuildPanoInfoCards(GameObject& root, SurInfoCtrl& info) {
    GameObject& layer = ui::Panel(root, "SurInfoRoot", ui::Fill(), {0, 0, 0, 0.55f}).gameObject();
    info.SurInfoRoot = &layer;
    BuildVideoCard(layer, info);
    BuildPictureCard(layer, info);
    BuildTextCard(layer, info);
    BuildUnknownNotice(layer, info);
    layer.SetActive(false);
}

}  // namespace app
