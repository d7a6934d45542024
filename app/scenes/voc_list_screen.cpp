/*
 * Builds the dictionary's object tree in code and wires it to its controller. One holder object
 * carries VocListCtrl and VoiceRecorder, which point at each other; each builder then stores the
 * widgets it makes in their public pointers, so both components must exist before the builders
 * run. Taps travel the other way: the button callbacks capture the controller by reference and
 * call its methods, so the controller has to live as long as the buttons. Texts that depend on the
 * word start empty and are filled by the controller. Layout triples read as anchor, offset from
 * it, and size.
 */
#include "app/scenes/voc_list_screen.h"

#include <cmath>

#include "app/core/main_language.h"
#include "app/scenes/audio_panel.h"
#include "app/scenes/icons.h"
#include "app/scenes/media_widgets.h"
#include "app/scenes/ui_builder.h"

namespace app {

using namespace engine;

namespace {

constexpr Color kPaper{0.95f, 0.97f, 1, 1};
constexpr Color kCard{1, 1, 1, 1};
constexpr Color kAccent{0.16f, 0.5f, 0.86f, 1};
constexpr Color kRecord{0.86f, 0.27f, 0.27f, 1};
constexpr Color kStarGold{0.98f, 0.72f, 0.1f, 1};
constexpr Color kInk{0.13f, 0.16f, 0.22f, 1};
constexpr Color kMuted{0.42f, 0.46f, 0.53f, 1};
// The alpha of 0.6 lets the word screen show dimly behind the recording card.
constexpr Color kShade{0.05f, 0.08f, 0.14f, 0.6f};

// Half a second of two rising notes with a soft decay: the sound of stars arriving.
std::shared_ptr<AudioClip> PassChime() {
    // Half of 22050 gives 11025 samples in one channel, which is the half second.
    constexpr int kRate = 22050;
    auto clip = AudioClip::Create("PassSound", kRate / 2, 1, kRate);
    for (int i = 0; i < clip->samples(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float hz = t < 0.15f ? 784.0f : 1046.5f;
        // The decay restarts with the second note: at t = 0.15 `since` falls back to 0 and the
        // level returns to 0.35. At the end `since` is 0.35, so exp(-3.15) leaves about 4% of that
        // and the clip ends without an audible cut.
        const float since = t < 0.15f ? t : t - 0.15f;
        clip->data[i] = 0.35f * std::exp(-since * 9) * std::sin(2 * 3.14159265f * hz * t);
    }
    return clip;
}

// Three star labels side by side, `gap` apart.
std::array<Text*, 3> StarRow(GameObject& parent, const std::string& prefix, float y, float size) {
    // The step between centres is 1.25 times the size: with size 64 the stars stand at -80, 0 and
    // 80, which leaves 16 units between them. They start as outlines, and VocListCtrl::SetStar
    // later swaps the icon text.
    std::array<Text*, 3> stars{};
    for (int k = 0; k < 3; ++k)
        stars[k] = &ui::Label(parent, prefix + std::to_string(k),
                              {{0.5f, 0.5f}, {(k - 1) * size * 1.25f, y}, {size, size}},
                              icons::kStarBorder, static_cast<int>(size * 0.9f),
                              TextAnchor::MiddleCenter, kStarGold);
    return stars;
}

// A round icon button with a caption under it.
Button& ActionButton(GameObject& parent, const std::string& name, float x, float y, float size,
                     const char* icon, const std::string& caption, const std::string& operation,
                     std::function<void()> onClick, Color color) {
    Button& b = ui::IconButton(parent, name, {{0.5f, 0.5f}, {x, y}, {size, size}}, icon, operation,
                               std::move(onClick), color);
    // The caption is a child of the button, so hiding the button hides it too. It hangs from the
    // bottom edge: its centre is 28 units below and it is 44 high, so it starts 6 units under the
    // circle.
    ui::Label(b.gameObject(), "Caption", {{0.5f, 0}, {0, -28}, {200, 44}}, caption, 26,
              TextAnchor::MiddleCenter, kMuted);
    return b;
}

void BuildHeader(GameObject& root, VocListCtrl& ctrl, MainLanguage* lang) {
    // An offset of -60 with a height of 120 puts the bar flush with the top edge.
    Image& bar = ui::Panel(root, "VocListHeader", {{0.5f, 1}, {0, -60}, {720, 120}}, kAccent);
    bar.raycastTarget = false;
    Button& back = ui::IconButton(
        bar.gameObject(), "VocListBack", {{0, 0.5f}, {60, 0}, {84, 84}}, icons::kArrowBack,
        "VocListCtrl.CloseUI", [&ctrl] { ctrl.CloseUI(); }, kAccent);
    Text& backText = ui::Label(back.gameObject(), "VocListBackText", {{0.5f, 0}, {0, 6}, {84, 20}},
                               ui::T("返回", "返回"), 16, TextAnchor::MiddleCenter, Color::White());
    // Shifted right by 30 to clear the back button: in the 720-wide bar the title spans 120 to
    // 660, while the button ends at 102. It is not handed to `lang`, because TitleText picks the
    // edition itself.
    ctrl.VocListTitle =
        &ui::Label(bar.gameObject(), "VocListTitle", {{0.5f, 0.5f}, {30, 0}, {540, 90}}, "", 34,
                   TextAnchor::MiddleCenter, Color::White());
    if (lang) lang->VocListBackText = &backText;
}

// GenUI fills these widgets for each word. The frame and boxes are decoration, so their
// raycastTarget is off and they take no taps.
void BuildWordCard(GameObject& root, VocListCtrl& ctrl) {
    ctrl.VocListCountTxt = &ui::Label(root, "VocListCountTxt", {{0.5f, 0.5f}, {0, 480}, {300, 60}},
                                      "", 38, TextAnchor::MiddleCenter, kMuted);
    Image& frame = ui::Panel(root, "VocListPicFrame", {{0.5f, 0.5f}, {0, 245}, {540, 405}}, kCard);
    frame.raycastTarget = false;
    // The picture is 20 units smaller than its frame each way, which leaves a white border of 10
    // on every side.
    GameObject& pic =
        ui::Node(frame.gameObject(), "VocListPic", {{0.5f, 0.5f}, {0, 0}, {520, 385}});
    ctrl.VocListPic = &pic.AddComponent<RawImage>();
    ctrl.VocListPic->raycastTarget = false;
    ctrl.VocListCht = &ui::Label(root, "VocListCht", {{0.5f, 0.5f}, {0, -25}, {640, 90}}, "", 64,
                                 TextAnchor::MiddleCenter, kInk);
    ctrl.VocListEn = &ui::Label(root, "VocListEn", {{0.5f, 0.5f}, {0, -105}, {640, 70}}, "", 48,
                                TextAnchor::MiddleCenter, kAccent);
    ctrl.VocListStars = StarRow(root, "VocListStar", -185, 64);
    Image& box =
        ui::Panel(root, "VocListSentenceBox", {{0.5f, 0.5f}, {0, -310}, {640, 130}}, kCard);
    box.raycastTarget = false;
    ctrl.VocListSentence =
        &ui::Label(box.gameObject(), "VocListSentence", {{0.5f, 0.5f}, {0, 0}, {600, 110}}, "", 28,
                   TextAnchor::MiddleCenter, kInk);
}

void BuildControls(GameObject& root, VocListCtrl& ctrl) {
    // The buttons share one node so that GenUI can hide them together when a course has no words;
    // the header lies outside it, so the back button stays usable.
    GameObject& controls = ui::Node(root, "VocListControls", ui::Fill());
    ctrl.VocListControls = &controls;
    // The arrows flank the picture: centred at 315 and 70 wide, each starts 280 units from the
    // middle, 10 beyond the frame's edge at 270. Their colour is kAccent, made slightly
    // transparent.
    ui::IconButton(controls, "VocListLast", {{0.5f, 0.5f}, {-315, 245}, {70, 140}},
                   icons::kChevronLeft, "VocListCtrl.LastVoc", [&ctrl] { ctrl.LastVoc(); },
                   {0.16f, 0.5f, 0.86f, 0.85f});
    ui::IconButton(controls, "VocListNext", {{0.5f, 0.5f}, {315, 245}, {70, 140}},
                   icons::kChevronRight, "VocListCtrl.NextVoc", [&ctrl] { ctrl.NextVoc(); },
                   {0.16f, 0.5f, 0.86f, 0.85f});
    // The object is kept, not the Button, because ShowListenState swaps its picture while a sound
    // plays.
    ctrl.VocListListen =
        &ActionButton(
             controls, "VocListListen", -210, -470, 120, icons::kVolumeUp, ui::T("聆聽", "聆听"),
             "VocListCtrl.PlayVoc", [&ctrl] { ctrl.PlayVoc(); }, kAccent)
             .gameObject();
    ActionButton(
        controls, "VocListRecord", 0, -470, 140, icons::kMic, ui::T("錄音", "录音"),
        "VocListCtrl.SetRecUI", [&ctrl] { ctrl.SetRecUI(); }, kRecord);
    ctrl.VocListCompare = &ActionButton(controls, "VocListCompare", 210, -470, 120, icons::kHearing,
                                        ui::T("比一比", "比一比"), "VocListCtrl.PlayCompare",
                                        [&ctrl] { ctrl.PlayCompare(); }, {0.2f, 0.62f, 0.45f, 1})
                               .gameObject();
    // There is nothing to compare until the word has a take; GenUI and CloseRecUI decide when the
    // button shows.
    ctrl.VocListCompare->SetActive(false);
}

// 32 bars side by side. Each bar is 1 unit wide and as high as the signal asks; what shows is
// its line, a fixed share of that height plus a rounded minimum, so loud speech stays inside
// the panel and silence is a thin row of dots.
GameObject& BuildWaveLines(GameObject& parent) {
    GameObject& root = ui::Node(parent, "WaveLineRoot", {{0.5f, 0.5f}, {0, 10}, {560, 170}});
    for (int i = 0; i < VoiceRecorder::kWaveBars; ++i) {
        // The row is centred: bar 0 stands at -271.25 and bar 31 at -271.25 + 31 * 17.5 = 271.25.
        // A change to kWaveBars needs a new start and step.
        GameObject& bar = ui::Node(root, "WaveLine" + std::to_string(i),
                                   {{0.5f, 0.5f}, {-271.25f + i * 17.5f, 0}, {1, 6}});
        GameObject& line = ui::Node(bar, "Line", ui::Fill());
        // The anchors take 12% of the bar's height and the offsets add 3 units above and below. A
        // bar 6 high shows a line of 6.72, and one 170 high a line of 26.4. Sideways the offsets
        // widen the 1-unit bar to 9, which leaves 8.5 between neighbours.
        line.rect.anchorMin = {0, 0.44f};
        line.rect.anchorMax = {1, 0.56f};
        line.rect.SetOffsetMin({-4, -3});
        line.rect.SetOffsetMax({4, 3});
        Image& image = line.AddComponent<Image>();
        image.color = kRecord;
        image.raycastTarget = false;
    }
    return root;
}

// Fills the pointers of both the controller and the recorder. The panel is a child of the word
// screen's root, so it disappears with that screen.
void BuildRecordPanel(GameObject& root, VocListCtrl& ctrl, VoiceRecorder& recorder,
                      MainLanguage* lang) {
    Image& shade = ui::Panel(root, "VocRecRoot", ui::Fill(), kShade);  // catches taps behind it
    ctrl.VocRecRoot = &shade.gameObject();
    Image& card =
        ui::Panel(shade.gameObject(), "VocRecCard", {{0.5f, 0.5f}, {0, -20}, {640, 900}}, kCard);
    GameObject& c = card.gameObject();
    // Kept because RecordStarted hides the button during a take and GetStarResult brings it back
    // with the stars.
    ctrl.VocRecClose = &ui::IconButton(
                            c, "VocRecClose", {{1, 1}, {-50, -50}, {70, 70}}, icons::kClose,
                            "VocListCtrl.CloseRecUI", [&ctrl] { ctrl.CloseRecUI(); }, kMuted)
                            .gameObject();
    Text& hint = ui::Label(c, "VocRecHint", {{0.5f, 0.5f}, {0, 360}, {480, 90}},
                           ui::T("點擊錄音按鈕\r\n大聲念出單字", "点击录音按钮\r\n大声念出单字"),
                           28, TextAnchor::MiddleCenter, kMuted);
    ctrl.VocRecTxtCht = &ui::Label(c, "VocRecTxtCht", {{0.5f, 0.5f}, {0, 255}, {600, 80}}, "", 56,
                                   TextAnchor::MiddleCenter, kInk);
    ctrl.VocRecTxtEn = &ui::Label(c, "VocRecTxtEn", {{0.5f, 0.5f}, {0, 175}, {600, 64}}, "", 44,
                                  TextAnchor::MiddleCenter, kAccent);
    recorder.WaveLineRoot = &BuildWaveLines(c);
    Text& timeTitle =
        ui::Label(c, "VocRecTimeTitle", {{0.5f, 0.5f}, {0, -105}, {300, 40}},
                  ui::T("錄音時間", "录音时间"), 26, TextAnchor::MiddleCenter, kMuted);
    recorder.TimeText = &ui::Label(c, "VocRecTime", {{0.5f, 0.5f}, {0, -150}, {300, 56}}, "00:00",
                                   44, TextAnchor::MiddleCenter, kInk);
    recorder.RecordBtn = &ui::IconButton(
        c, "VocRecBtn", {{0.5f, 0.5f}, {0, -255}, {150, 150}}, icons::kMic,
        "VocListCtrl.RecordMyVoc", [&ctrl] { ctrl.RecordMyVoc(); }, kRecord);
    Text& scoring = ui::Label(c, "VocRecStateText", {{0.5f, 0.5f}, {0, -395}, {600, 50}},
                              ui::T("系統正在分析您的錄音檔案...", "系统正在分析您的录音档案..."),
                              28, TextAnchor::MiddleCenter, kAccent);
    ctrl.VocRecStateText = &scoring.gameObject();
    // The stars occupy the same place as the scoring text, so the controller shows one or the
    // other: GetStarResult hides the text before it turns the stars on.
    GameObject& starRoot = ui::Node(c, "VocRecStarRoot", {{0.5f, 0.5f}, {0, -395}, {300, 80}});
    ctrl.VocRecStar = StarRow(starRoot, "VocRecStar", 0, 72);
    ctrl.VocRecStarRoot = &starRoot;
    recorder.RecordScreen = &root;
    // The recorder shares the English label that SetRecUI fills, so the label must be built before
    // this line.
    recorder.SentenceText = ctrl.VocRecTxtEn;
    recorder.MessageText = &hint;
    if (lang) {
        lang->VocRecHint = &hint;
        lang->VocRecStateText = &scoring;
        lang->VocRecTimeTitle = &timeTitle;
    }
    // These two are switched off on their own as well as through the panel, otherwise both would
    // appear as soon as the panel opens.
    ctrl.VocRecStateText->SetActive(false);
    starRoot.SetActive(false);
    ctrl.VocRecRoot->SetActive(false);
}

}  // namespace

VocListCtrl& BuildVocListScreen(GameObject& canvas, MainLanguage* lang) {
    // The components sit on a separate holder, which stays active while VocListRoot is hidden, so
    // SetUI can run its loading task before the screen appears.
    GameObject& holder = canvas.AddChild("VocListCtrl");
    auto& ctrl = holder.AddComponent<VocListCtrl>();
    auto& recorder = holder.AddComponent<VoiceRecorder>();
    ctrl.MyRecorder = &recorder;
    recorder.MyOwner = &ctrl;
    recorder.RecState = {icons::kMic, icons::kStop};
    // The controller indexes these pairs with 0 or 1: an outline or a filled star, a resting or a
    // playing listen button.
    ctrl.StarState = {icons::kStarBorder, icons::kStar};
    ctrl.ListenState = {icons::kVolumeUp, icons::kGraphicEq};
    ctrl.PassSound = PassChime();
    ctrl.MyAudio = &BuildAudioRoot(holder, "VocAudioRoot");

    Image& root = ui::Panel(canvas, "VocListRoot", ui::Fill(), kPaper);
    ctrl.VocListRoot = &root.gameObject();
    BuildHeader(root.gameObject(), ctrl, lang);
    BuildWordCard(root.gameObject(), ctrl);
    BuildControls(root.gameObject(), ctrl);
    BuildRecordPanel(root.gameObject(), ctrl, recorder, lang);
    // Hidden last, once everything is wired; GenUI turns it on when loading has ended.
    root.gameObject().SetActive(false);
    return ctrl;
}

}  // namespace app
