/*
 * Assembles the panorama view under a canvas as two sibling branches: "SurMainCtrl" holds the
 * controllers and the camera, and "SurUIRoot" holds what is seen. Children are added from back to
 * front, so the picture comes first, then the markers, bars and buttons, the panels, and the
 * full-screen covers last. Markers are not built here directly: a template is registered, and its
 * callback runs BuildMarker on each copy. Pointers between controllers are set once the objects
 * exist, and then the visible root alone is switched off. The helpers fill fields of SurMenuCtrl
 * as they go, so that controller has to exist before them.
 */
#include "app/scenes/panorama_view.h"

#include "app/core/main_language.h"
#include "app/panorama/maker_btn.h"
#include "app/scenes/content_panel.h"
#include "app/scenes/icons.h"
#include "app/scenes/media_widgets.h"
#include "app/scenes/pano_panels.h"
#include "app/scenes/pano_ques_screen.h"
#include "app/scenes/ui_builder.h"

namespace app {

using namespace engine;

namespace {

const Color kBar{0.05f, 0.09f, 0.16f, 0.72f};
const Color kAccent{0.16f, 0.5f, 0.86f, 1};
// Opaque, unlike kBar with its alpha of 0.72: nothing of the view shows through a cover.
const Color kCover{0.05f, 0.08f, 0.14f, 1};

// Arrow rotations of move pins, counter-clockwise in the picture: ahead, half left, half right,
// left, right, back.
const std::vector<float> kAngleList{0, 45, -45, 90, -90, 180};

// Each entry gives a pin kind, two icons, a size and two colours, the second icon and colour being
// for the done state. A move pin repeats the same arrow and orange, so it looks alike in both
// states, while the other three change to kDone on green.
std::vector<IconTypes> MarkerKinds() {
    return {
        {"move",
         icons::kArrowUp,
         icons::kArrowUp,
         {88, 88},
         {0.96f, 0.6f, 0.1f, 1},
         {0.96f, 0.6f, 0.1f, 1}},
        {"dialogue", icons::kChat, icons::kDone, {80, 80}, kAccent, {0.2f, 0.62f, 0.33f, 1}},
        {"info",
         icons::kInfo,
         icons::kDone,
         {80, 80},
         {0.45f, 0.33f, 0.82f, 1},
         {0.2f, 0.62f, 0.33f, 1}},
        {"questions",
         icons::kQuestion,
         icons::kDone,
         {80, 80},
         {0.86f, 0.25f, 0.36f, 1},
         {0.2f, 0.62f, 0.33f, 1}},
    };
}

Text& Glyph(GameObject& parent, const std::string& name, ui::Place place, const char* glyph,
            int size, Color color) {
    // ui::Label switches raycastTarget off, so a glyph takes no taps unless its caller switches it
    // on again, as BuildMarker does for the disc.
    return ui::Label(parent, name, place, glyph, size, TextAnchor::MiddleCenter, color);
}

// A white label on its own dark strip (one object, so hiding the label hides the strip).
Text& StripLabel(GameObject& parent, const std::string& name, ui::Place place, int fontSize) {
    // The Image and the Text share one object, and both leave taps alone, so a strip never blocks
    // what lies under it.
    Image& strip = ui::Panel(parent, name, place, kBar);
    strip.raycastTarget = false;
    Text& label = strip.gameObject().AddComponent<Text>();
    label.fontSize = fontSize;
    label.alignment = TextAnchor::MiddleCenter;
    label.color = Color::White();
    label.raycastTarget = false;
    return label;
}

// The panels a marker's tap opens, by kind of pin.
struct PinPanels {
    // Pointers, so that the template callback can keep its own copy of this struct and still reach
    // the one controller of each kind.
    PinPanel* dialogue = nullptr;
    PinPanel* info = nullptr;
};

// The buttons that stay over the view while one looks around: a marker moves off them rather
// than under them. (The title bars let taps through to a marker under them.)
constexpr const char* kFixedControls[] = {"SurCloseBtn", "SurMenuRotateBtn", "SurHelpBtn",
                                          "SurLocMenuOpenBtn"};

// One marker: the anchor on the root, the round button (white ring, coloured disc, icon) and the
// target's name under move pins.
void BuildMarker(GameObject& root, SurMenuCtrl& menu, MakerCtrl& makers, PanoramaView& view,
                 PanoCamera& camera, const PinPanels& panels, const GameObject& viewRoot) {
    // The copy comes from a template and not from ui::Node, so its layer and rectangle are set by
    // hand here.
    root.layer = ui::kUiLayer;
    root.rect.SetFixed({0, 0}, {0, 0}, {0, 0});
    GameObject& body = ui::Node(root, "MakerBody", {{0.5f, 0.5f}, {0, 0}, {0, 0}});
    // ui::Node reads a size of {0, 0} as "stretch over the parent". This call replaces that with a
    // fixed 1 x 1 rectangle at the centre, from which the button and the name are offset.
    body.rect.SetFixed({0.5f, 0.5f}, {0, 0}, {1, 1});
    GameObject& button = ui::Node(body, "MakerBtnButton", {{0.5f, 0.5f}, {0, 0}, {88, 88}});
    // Ring, disc and icon are stacked in this order. The ring and the disc are the same glyph at
    // sizes 104 and 92, which leaves a white rim of about (104 - 92) / 2 = 6 units around the
    // disc.
    Glyph(button, "Ring", ui::Fill(), "\uE3FA", 104, Color::White());
    Text& disc = Glyph(button, "Disc", ui::Fill(), "\uE3FA", 92, kAccent);
    // The button node has no graphic of its own, so the disc is what receives the tap. Without
    // this line the marker could not be pressed.
    disc.raycastTarget = true;
    Text& icon = Glyph(button, "Icon", ui::Fill(), icons::kChat, 52, Color::White());
    auto& marker = root.AddComponent<MakerBtn>();
    button.AddComponent<Button>().Bind("MakerBtn.BtnAction", [&marker] { marker.BtnAction(); });
    // The target's name hangs under the button and keeps upright: it is the body's child, not
    // the button's.
    marker.PointName = &StripLabel(body, "PointName", {{0.5f, 0.5f}, {0, -78}, {260, 48}}, 26);
    marker.MyMakerCtrl = &makers;
    marker.MyMenuLoad = &menu;
    marker.MyCamera = &camera;
    marker.MyDiagCtrl = panels.dialogue;
    marker.MyInfoCtrl = panels.info;
    marker.MyBtnObj = &button;
    marker.MyBtnDisc = &disc;
    marker.MyBtnIcon = &icon;
    marker.AngleList = kAngleList;
    marker.MyTypes = MarkerKinds();
    auto& anchor = root.AddComponent<PanoAnchor>();
    anchor.view = &view;
    // The same value the camera starts with in BuildPanoramaView, so the anchor's reference is the
    // view before any zooming. Keep the two equal.
    anchor.referenceFov = TouchCtrl::kResetFov;
    anchor.body = &body;
    anchor.turned = {&button};
    anchor.clearance = {104, 104};  // the ring
    // Looked up while a copy is made, since these buttons are added to the root after the template
    // is registered. A name that is not found is skipped without notice, so renaming a button
    // means changing kFixedControls too.
    for (const char* name : kFixedControls)
        if (const GameObject* control = viewRoot.FindChild(name))
            anchor.keepClearOf.push_back(control);
}

void BuildTitleBar(GameObject& root, SurMenuCtrl& menu) {
    // The pivot is in the middle, so this strip runs from 250 - 230 = 20 to 480 across and from 14
    // to 74 below the top edge. The second strip, centred at -102 and 52 high, covers 76 to 128,
    // two units lower.
    Image& place = ui::Panel(root, "SurMenuPlaceBG", {{0, 1}, {250, -44}, {460, 60}}, kBar);
    place.raycastTarget = false;
    auto& placeLayout = place.gameObject().AddComponent<HorizontalLayoutGroup>();
    placeLayout.childAlignment = TextAnchor::MiddleLeft;
    placeLayout.paddingLeft = 16;
    Glyph(place.gameObject(), "SurMenuPlaceIcon", {{0, 0.5f}, {0, 0}, {40, 60}}, icons::kPlace, 34,
          {1, 0.8f, 0.3f, 1});
    menu.SurMenuPlaceText =
        &ui::Label(place.gameObject(), "SurMenuPlaceText", {{0, 0.5f}, {0, 0}, {390, 60}}, "", 30,
                   TextAnchor::MiddleLeft, Color::White());
    // The menu gets the layout groups of the two strips, not their images. Padding and children
    // fit inside the 460 width: 16 + 40 + 390 = 446 here, 22 + 420 = 442 below.
    menu.SurMenuPlaceBG = &placeLayout;
    Image& loc = ui::Panel(root, "SurMenuLocBG", {{0, 1}, {250, -102}, {460, 52}}, kBar);
    loc.raycastTarget = false;
    auto& locLayout = loc.gameObject().AddComponent<HorizontalLayoutGroup>();
    locLayout.childAlignment = TextAnchor::MiddleLeft;
    locLayout.paddingLeft = 22;
    menu.SurMenuLocText =
        &ui::Label(loc.gameObject(), "SurMenuLocText", {{0, 0.5f}, {0, 0}, {420, 52}}, "", 28,
                   TextAnchor::MiddleLeft, {0.85f, 0.92f, 1, 1});
    menu.SurMenuLocBG = &locLayout;
}

struct HelpPageText {
    const char* icon;
    const char* traditional;
    const char* simplified;
};

// The table order is the page order. BuildHelp makes exactly three dots, so a page added or
// removed here needs its loop changed as well.
const HelpPageText kHelpPages[] = {
    {icons::kDrag, "用一根手指拖動畫面，四處看看。\nDrag with one finger to look around.",
     "用一根手指拖动画面，四处看看。\nDrag with one finger to look around."},
    {icons::kZoom,
     "兩根手指張開放大，捏合縮小。\nSpread two fingers to zoom in, pinch to zoom out.",
     "两根手指张开放大，捏合缩小。\nSpread two fingers to zoom in, pinch to zoom out."},
    {icons::kArrowUp,
     "點箭頭走到別處；點其他標記看對話、資訊和問題。\nTap an arrow to walk on; other markers hold "
     "talks, cards and questions.",
     "点箭头走到别处；点其他标记看对话、信息和问题。\nTap an arrow to walk on; other markers hold "
     "talks, cards and questions."},
};

// Returns the pages in table order, all hidden and all at the same place on the card, so only one
// should be active at a time. Numbering starts at 1: "SurHelpPage1" or "SurHelpPageCn1".
std::vector<GameObject*> BuildHelpPages(GameObject& card, bool simplified) {
    std::vector<GameObject*> pages;
    int n = 0;
    for (const HelpPageText& text : kHelpPages) {
        GameObject& page = ui::Node(
            card, std::string(simplified ? "SurHelpPageCn" : "SurHelpPage") + std::to_string(++n),
            {{0.5f, 0.5f}, {0, 40}, {660, 330}});
        // The text takes four lines (two in each language) and stays clear of the page dots.
        Glyph(page, "Icon", {{0.5f, 1}, {0, -60}, {120, 120}}, text.icon, 96, kAccent);
        // In the 520 high card the page spans 135 to 465 from the bottom. This box spans 15 to 185
        // within the page, so it starts at 150 on the card, above the dots (98 to 142), and ends
        // below the icon, whose lower edge is at 210 in the page.
        ui::Label(page, "Text", {{0.5f, 0}, {0, 100}, {640, 170}},
                  simplified ? text.simplified : text.traditional, 30, TextAnchor::MiddleCenter,
                  {0.1f, 0.13f, 0.2f, 1});
        page.SetActive(false);
        pages.push_back(&page);
    }
    return pages;
}

void BuildHelp(GameObject& root, SurMenuCtrl& menu) {
    Image& shade = ui::Panel(root, "SurHelpRoot", ui::Fill(), {0, 0, 0, 0.55f});
    Image& card = ui::Panel(shade.gameObject(), "SurHelpImage", {{0.5f, 0.5f}, {0, 0}, {760, 520}},
                            Color::White());
    menu.SurHelpRoot = &shade.gameObject();
    menu.SurHelpImage = &card.gameObject();
    // Pages for both scripts are built, and the menu receives them as two separate lists that
    // share the dots and buttons.
    menu.SurHelpFile = BuildHelpPages(card.gameObject(), false);
    menu.SurHelpFileCn = BuildHelpPages(card.gameObject(), true);
    // The offsets come out as -50, 0 and 50, which centres the row on the card.
    for (int i = 0; i < 3; ++i)
        menu.SurHelpDots.push_back(&Glyph(card.gameObject(), "SurHelpDot" + std::to_string(i),
                                          {{0.5f, 0}, {-50.0f + 50.0f * i, 120}, {44, 44}},
                                          icons::kDot, 24, {0.75f, 0.78f, 0.84f, 1}));
    // In both pairs the first value is the look the dots are built with (size 24, grey) and the
    // second is the larger, accented one.
    menu.SurHelpDotSize = {24, 40};
    menu.SurHelpDotSprite = {Color{0.75f, 0.78f, 0.84f, 1}, kAccent};
    ui::IconButton(card.gameObject(), "SurHelpPrev", {{0, 0}, {70, 120}, {80, 80}},
                   icons::kChevronLeft, "SurMenuCtrl.HelpNextUI",
                   [&menu] { menu.HelpNextUI(false); }, {0.55f, 0.6f, 0.68f, 1});
    ui::IconButton(card.gameObject(), "SurHelpNext", {{1, 0}, {-70, 120}, {80, 80}},
                   icons::kChevronRight, "SurMenuCtrl.HelpNextUI",
                   [&menu] { menu.HelpNextUI(true); }, {0.55f, 0.6f, 0.68f, 1});
    ui::ButtonWith(
        card.gameObject(), "SurHelpClose", {{0.5f, 0}, {0, 50}, {260, 70}},
        ui::T("開始探索", "开始探索"), "SurMenuCtrl.CloseHelpUI", [&menu] { menu.CloseHelpUI(); },
        kAccent);
    shade.gameObject().SetActive(false);
}

// A cover over the whole view with an icon and a line; the line is named name + "Text".
Text& Cover(GameObject& root, const std::string& name, const char* icon, const std::string& text) {
    Image& cover = ui::Panel(root, name, ui::Fill(), kCover);
    Glyph(cover.gameObject(), "Icon", {{0.5f, 0.5f}, {0, 60}, {160, 160}}, icon, 120,
          {1, 0.8f, 0.3f, 1});
    Text& line = ui::Label(cover.gameObject(), name + "Text", {{0.5f, 0.5f}, {0, -70}, {900, 60}},
                           text, 34, TextAnchor::MiddleCenter, Color::White());
    cover.gameObject().SetActive(false);
    // The text is returned instead of the panel, so that a caller can hand the line to the
    // language controller. The cover itself is the text's parent.
    return line;
}

}  // namespace

PanoramaViewParts BuildPanoramaView(GameObject& canvas, MainLanguage* lang) {
    // The controllers stay active while the view is hidden: the driver loads before it shows.
    GameObject& ctrls = ui::Node(canvas, "SurMainCtrl", ui::Fill());
    auto& main = ctrls.AddComponent<SurMainCtrl>();
    auto& menu = ctrls.AddComponent<SurMenuCtrl>();
    auto& touch = ctrls.AddComponent<TouchCtrl>();
    // The camera hangs under the controllers, so hiding the view does not switch off the camera or
    // its gyroscope controller.
    GameObject& cameraObj = ctrls.AddChild("SurCamera");
    auto& camera = cameraObj.AddComponent<PanoCamera>();
    camera.fieldOfView = TouchCtrl::kResetFov;
    auto& gyro = cameraObj.AddComponent<CameraControllerByGyro>();
    gyro.MyCamera = &camera;
    auto& stages = ctrls.AddComponent<SurLocMenuCtrl>();
    auto& dialogue = ctrls.AddComponent<SurDiagCtrl>();
    auto& info = ctrls.AddComponent<SurInfoCtrl>();
    const PinPanels panels{&dialogue, &info};

    GameObject& root = ui::Node(canvas, "SurUIRoot", ui::Fill());
    GameObject& viewObj = ui::Node(root, "PanoView", ui::Fill());
    auto& view = viewObj.AddComponent<PanoramaView>();
    view.camera = &camera;

    GameObject& markers = ui::Node(root, "MakerCtrlObj", ui::Fill());
    auto& makers = markers.AddComponent<MakerCtrl>();
    makers.MyMenuLoad = &menu;
    makers.MakerCtrlObj = &markers;
    // The callback outlives this function, so `panels`, a local, is captured by value. The other
    // captures refer to objects and components that belong to the scene.
    makers.MakerBtnObj = &markers.AddTemplate(
        "MakerBtn", [&menu, &makers, &view, &camera, panels, &ctrls, &root](GameObject& copy) {
            BuildMarker(copy, menu, makers, view, camera, panels, root);
            // The question panel is built later, over the markers: copies find it then.
            copy.GetComponent<MakerBtn>()->MyQuesCtrl = ctrls.GetComponentInChildren<SurQuesCtrl>();
        });

    BuildTitleBar(root, menu);
    Image& logo = ui::Panel(root, "PanoLogo", {{1, 1}, {-190, -60}, {100, 100}}, Color::White());
    logo.preserveAspect = true;
    logo.raycastTarget = false;
    menu.PanoLogo = &logo;
    ui::IconButton(root, "SurCloseBtn", {{1, 1}, {-64, -60}, {84, 84}}, icons::kClose,
                   "SurMainCtrl.CloseUI", [&main] { main.CloseUI(); }, {0.86f, 0.25f, 0.36f, 1});
    Button& gyroBtn = ui::IconButton(
        root, "SurMenuRotateBtn", {{1, 0}, {-64, 110}, {84, 84}}, icons::kGyroOff,
        "SurMenuCtrl.SetGyro", [&menu] { menu.SetGyro(); }, kBar);
    // The icon's Text is kept so that the menu can change the glyph. The button starts with
    // kGyroOff, which is also the first entry of RotateIcon.
    menu.SurMenuRotate = gyroBtn.gameObject().FindChild("Icon")->GetComponent<Text>();
    menu.RotateIcon = {icons::kGyroOff, icons::kGyroOn};
    ui::IconButton(
        root, "SurHelpBtn", {{1, 0}, {-164, 110}, {84, 84}}, icons::kHelp, "SurMenuCtrl.SetHelpUI",
        [&menu] { menu.SetHelpUI(); }, kBar);
    menu.SurPinHint = &StripLabel(root, "SurPinHint", {{0.5f, 0}, {0, 70}, {760, 64}}, 28);
    menu.SurPinHint->gameObject().SetActive(false);

    BuildPanoStageMenu(root, stages, menu);
    BuildPanoDialogue(root, dialogue);
    BuildPanoInfoCards(root, info);
    BuildHelp(root, menu);
    // Puts SurQuesCtrl on a child of `ctrls`, where the marker callback searches for it. It has to
    // run before the first marker is copied, or that marker gets a null MyQuesCtrl.
    BuildPanoQuesScreen(ctrls, root, lang);
    Text& loading =
        HandLabel(lang, &MainLanguage::SurMenuLoadingMaskText,
                  Cover(root, "SurMenuLoadingMask", icons::kPlace, "環景資料讀取中..."));
    menu.SurMenuLoadingMask = loading.gameObject().parent();
    // Built last under the root, so it lies over everything else there, the loading cover
    // included.
    main.SurMenuMask =
        Cover(root, "SurMenuMask", icons::kTurnPhone, ui::T("請把手機橫過來", "请把手机横过来"))
            .gameObject()
            .parent();

    main.MyMenuCtrl = &menu;
    main.MyTouchCtrl = &touch;
    main.SurUIRoot = &root;
    menu.MyMainCtrl = &main;
    menu.MyGyro = &gyro;
    menu.MyMakerCtrl = &makers;
    menu.MyCamera = &camera;
    menu.PanoView = &view;
    // Touch and gyroscope steer the same PanoCamera. The touch controller also gets the gyroscope
    // controller, so it can reach the other source of movement.
    touch.CameraTrans = &camera;
    touch.AutoCtrl = &gyro;
    touch.MyCamera = &camera;
    touch.SurUIRoot = &root;
    // Only the visible branch is hidden. `ctrls` is its sibling and stays active.
    root.SetActive(false);
    return {&main, &menu, &makers, &touch, &gyro, &view, &camera};
}

}  // namespace app
