// The illustrated dictionary's screens: the word screen "VocListRoot" (top bar, position, the
// word's picture between the paging arrows, the word, its stars and sentence, and the listen,
// record and compare buttons) and over it the recording panel "VocRecRoot". Both are hidden
// until VocListCtrl::SetUI has loaded the course.
#include <cmath>

#include "app/core/main_language.h"
#include "app/dictionary/voc_list_ctrl.h"
#include "app/scenes/audio_panel.h"
#include "app/scenes/content_panel.h"
#include "app/scenes/icons.h"
#include "app/scenes/main/main_screens.h"
#include "app/scenes/main/theme.h"
#include "app/scenes/media_widgets.h"

namespace app {

using namespace engine;

namespace {

// Used for the record button on the word screen and for the wave lines and button of the recording
// panel, so a change here recolours all of them.
constexpr Color kRecord{0.86f, 0.27f, 0.27f, 1};
constexpr Color kStarGold{0.98f, 0.72f, 0.1f, 1};
constexpr Color kCompare{0.2f, 0.62f, 0.45f, 1};
constexpr Color kArrow{0.16f, 0.5f, 0.86f, 0.85f};

// Half a second of two rising notes with a soft decay: the sound of stars arriving.
std::shared_ptr<AudioClip> PassChime() {
    // The clip is computed rather than loaded: one channel of 22050 / 2 = 11025 samples.
    constexpr int kRate = 22050;
    auto clip = AudioClip::Create("PassSound", kRate / 2, 1, kRate);
    for (int i = 0; i < clip->samples(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The pitch steps up at 0.15 s, and `since` restarts there so that the second note begins
        // at full strength. By then the first has decayed to exp(-1.35), about 0.26 of its start;
        // the second ends near 0.04.
        const float hz = t < 0.15f ? 784.0f : 1046.5f;
        const float since = t < 0.15f ? t : t - 0.15f;
        // The factor 0.35 is the peak level, well inside the -1 to 1 range. The sine runs on `t`,
        // not `since`: at 0.15 s the old note stands near -0.053 and the new one near -0.055, so
        // they join almost without a jump. Other pitches or another split time would lose that.
        clip->data[i] = 0.35f * std::exp(-since * 9) * std::sin(2 * 3.14159265f * hz * t);
    }
    return clip;
}

// Three star labels side by side, centred on `y`.
std::array<Text*, 3> StarRow(GameObject& parent, const std::string& prefix, float y, float size) {
    // The centres lie 1.25 sizes apart around the middle, so a size of 60 gives x of -75, 0 and 75
    // with gaps of 15. The stars start as outlines, and their index runs from left to right.
    std::array<Text*, 3> stars{};
    for (int k = 0; k < 3; ++k)
        stars[k] = &ui::Label(parent, prefix + std::to_string(k),
                              {{0.5f, 0.5f}, {(k - 1) * size * 1.25f, y}, {size, size}},
                              icons::kStarBorder, static_cast<int>(size * 0.9f),
                              TextAnchor::MiddleCenter, kStarGold);
    return stars;
}

// Anchored to the top edge and moved down by half its height, the bar ends flush with the screen's
// top. The literal height 168 has to stay equal to kTopBarHeight, or the bar shifts off that edge.
void BuildTopBar(GameObject& root, VocListCtrl& ctrl, MainLanguage& lang) {
    GameObject& bar =
        ui::Panel(root, "VocListBar", {{0.5f, 1}, {0, -theme::kTopBarHeight / 2}, {720, 168}},
                  theme::kBar)
            .gameObject();
    Button& back =
        ui::ButtonWith(bar, "VocListBack", {{0, 0.5f}, {100, 0}, {160, 80}}, ui::T("返回", "返回"),
                       "VocListCtrl.CloseUI", [&ctrl] { ctrl.CloseUI(); }, {1, 1, 1, 0.16f});
    // The language object gets the caption inside the button, since it changes text and has no use
    // for the button itself.
    lang.VocListBackText = &NamedCaption(back, "VocListBackText");
    // The title box covers 200 to 700 of the bar's 720, clear of the back button, which ends at
    // 180.
    ctrl.VocListTitle = &ui::Label(bar, "VocListTitle", {{0.5f, 0.5f}, {90, 0}, {500, 60}}, "",
                                   theme::kHeadingSize, TextAnchor::MiddleLeft, theme::kOnColour);
}

// Everything here is placed from the screen's centre, with no layout group to push pieces apart.
// The picture frame spans 20 to 390, the Chinese word -82 to 2 and the English word -147 to -83,
// so making one taller means moving its neighbours.
void BuildWordCard(GameObject& root, VocListCtrl& ctrl) {
    ctrl.VocListCountTxt =
        &ui::Label(root, "VocListCountTxt", {{0.5f, 0.5f}, {0, 430}, {300, 60}}, "",
                   theme::kTitleSize, TextAnchor::MiddleCenter, theme::kTextSoft);
    Image& frame =
        ui::Panel(root, "VocListPicFrame", {{0.5f, 0.5f}, {0, 205}, {520, 370}}, theme::kCard);
    frame.raycastTarget = false;
    // The picture is 500 by 350 inside a frame of 520 by 370, which shows as a border of 10 on all
    // sides.
    GameObject& pic =
        ui::Node(frame.gameObject(), "VocListPic", {{0.5f, 0.5f}, {0, 0}, {500, 350}});
    ctrl.VocListPic = &pic.AddComponent<RawImage>();
    ctrl.VocListPic->raycastTarget = false;
    ctrl.VocListCht = &ui::Label(root, "VocListCht", {{0.5f, 0.5f}, {0, -40}, {640, 84}}, "", 64,
                                 TextAnchor::MiddleCenter, theme::kText);
    ctrl.VocListEn = &ui::Label(root, "VocListEn", {{0.5f, 0.5f}, {0, -115}, {640, 64}}, "", 46,
                                TextAnchor::MiddleCenter, theme::kAccent);
    ctrl.VocListStars = StarRow(root, "VocListStar", -190, 60);
    Image& box =
        ui::Panel(root, "VocListSentenceBox", {{0.5f, 0.5f}, {0, -305}, {640, 120}}, theme::kCard);
    box.raycastTarget = false;
    ctrl.VocListSentence =
        &ui::Label(box.gameObject(), "VocListSentence", {{0.5f, 0.5f}, {0, 0}, {600, 104}}, "", 28,
                   TextAnchor::MiddleCenter, theme::kText);
}

void BuildControls(GameObject& root, VocListCtrl& ctrl) {
    // The five buttons share one parent that fills the screen, so the controller can switch them
    // together through VocListControls while the word and picture stay visible.
    GameObject& controls = ui::Node(root, "VocListControls", ui::Fill());
    ctrl.VocListControls = &controls;
    // The arrows share the picture's height of 205. Centred at 315 and 70 wide, they begin at 280,
    // which is 20 outside the frame's edge at 260.
    ui::IconButton(
        controls, "VocListLast", {{0.5f, 0.5f}, {-315, 205}, {70, 140}}, icons::kChevronLeft,
        "VocListCtrl.LastVoc", [&ctrl] { ctrl.LastVoc(); }, kArrow);
    ui::IconButton(
        controls, "VocListNext", {{0.5f, 0.5f}, {315, 205}, {70, 140}}, icons::kChevronRight,
        "VocListCtrl.NextVoc", [&ctrl] { ctrl.NextVoc(); }, kArrow);
    // The controller keeps the nodes of the listen and compare buttons, to alter them later. The
    // record button needs no handle, as its click handler is all that ties it to the controller.
    ctrl.VocListListen = &mainui::RoundButton(
                              controls, "VocListListen", {{0.5f, 0.5f}, {-210, -455}, {116, 116}},
                              icons::kVolumeUp, ui::T("聆聽", "聆听"), "VocListCtrl.PlayVoc",
                              [&ctrl] { ctrl.PlayVoc(); }, theme::kAccent)
                              .gameObject();
    mainui::RoundButton(
        controls, "VocListRecord", {{0.5f, 0.5f}, {0, -445}, {136, 136}}, icons::kMic,
        ui::T("錄音", "录音"), "VocListCtrl.SetRecUI", [&ctrl] { ctrl.SetRecUI(); }, kRecord);
    ctrl.VocListCompare = &mainui::RoundButton(
                               controls, "VocListCompare", {{0.5f, 0.5f}, {210, -455}, {116, 116}},
                               icons::kHearing, ui::T("比一比", "比一比"),
                               "VocListCtrl.PlayCompare", [&ctrl] { ctrl.PlayCompare(); }, kCompare)
                               .gameObject();
    // Compare starts hidden, and its place at the right stays empty because the positions are
    // fixed.
    ctrl.VocListCompare->SetActive(false);
}

// The panel's widgets are split between two owners: the controller holds the panel, words, stars
// and state text, and the recorder holds the waves, time and button. `ctrl` and `recorder` must
// therefore exist before this runs.
void BuildRecordPanel(GameObject& root, VocListCtrl& ctrl, VoiceRecorder& recorder,
                      MainLanguage& lang) {
    GameObject& c =
        mainui::ModalCard(root, "VocRecRoot", "VocRecCard", {{0.5f, 0.5f}, {0, -20}, {640, 900}});
    // The parent of the card is kept, so the backdrop opens and closes along with it.
    ctrl.VocRecRoot = c.parent();
    ctrl.VocRecClose =
        &mainui::IconButton(c, "VocRecClose", {{1, 1}, {-50, -50}, {72, 72}}, icons::kClose,
                            theme::kIconSize, theme::kQuiet, Color::Clear(),
                            "VocListCtrl.CloseRecUI", [&ctrl] { ctrl.CloseRecUI(); })
             .gameObject();
    Text& hint = ui::Label(c, "VocRecHint", {{0.5f, 0.5f}, {0, 360}, {480, 90}},
                           ui::T("點擊錄音按鈕\r\n大聲念出單字", "点击录音按钮\r\n大声念出单字"),
                           theme::kSmallSize + 2, TextAnchor::MiddleCenter, theme::kTextSoft);
    ctrl.VocRecTxtCht = &ui::Label(c, "VocRecTxtCht", {{0.5f, 0.5f}, {0, 255}, {600, 80}}, "", 56,
                                   TextAnchor::MiddleCenter, theme::kText);
    ctrl.VocRecTxtEn = &ui::Label(c, "VocRecTxtEn", {{0.5f, 0.5f}, {0, 175}, {600, 64}}, "", 44,
                                  TextAnchor::MiddleCenter, theme::kAccent);
    recorder.WaveLineRoot = &mainui::WaveLines(c, kRecord);
    Text& timeTitle = ui::Label(c, "VocRecTimeTitle", {{0.5f, 0.5f}, {0, -105}, {300, 40}},
                                ui::T("錄音時間", "录音时间"), theme::kSmallSize,
                                TextAnchor::MiddleCenter, theme::kTextSoft);
    recorder.TimeText = &ui::Label(c, "VocRecTime", {{0.5f, 0.5f}, {0, -150}, {300, 56}}, "00:00",
                                   44, TextAnchor::MiddleCenter, theme::kText);
    // The button is the recorder's to redraw, but a tap goes to the controller's RecordMyVoc, not
    // straight to the recorder.
    recorder.RecordBtn = &mainui::RoundButton(
        c, "VocRecBtn", {{0.5f, 0.5f}, {0, -265}, {150, 150}}, icons::kMic, "",
        "VocListCtrl.RecordMyVoc", [&ctrl] { ctrl.RecordMyVoc(); }, kRecord);
    Text& scoring = ui::Label(c, "VocRecStateText", {{0.5f, 0.5f}, {0, -395}, {600, 50}},
                              ui::T("系統正在分析您的錄音檔案...", "系统正在分析您的录音档案..."),
                              28, TextAnchor::MiddleCenter, theme::kAccent);
    ctrl.VocRecStateText = &scoring.gameObject();
    // The stars take the same spot as the analysing text, at -395, so the two are meant to take
    // turns; both visible at once would overlap.
    GameObject& starRoot = ui::Node(c, "VocRecStarRoot", {{0.5f, 0.5f}, {0, -395}, {300, 80}});
    // The height is 0 because starRoot already carries the offset. A size of 72 puts the stars at
    // -90, 0 and 90, a row 252 wide within the root's 300.
    ctrl.VocRecStar = StarRow(starRoot, "VocRecStar", 0, 72);
    ctrl.VocRecStarRoot = &starRoot;
    // The recorder is given the whole word screen here, not just the recording panel.
    recorder.RecordScreen = &root;
    // This copies a pointer, so it has to come after VocRecTxtEn is set above. From here the
    // controller and the recorder write to the same label.
    recorder.SentenceText = ctrl.VocRecTxtEn;
    // The hint also has two users: the recorder puts its messages there, and the language object
    // sets its standard wording.
    recorder.MessageText = &hint;
    lang.VocRecHint = &hint;
    lang.VocRecStateText = &scoring;
    lang.VocRecTimeTitle = &timeTitle;
    ctrl.VocRecStateText->SetActive(false);
    starRoot.SetActive(false);
    // The panel has its own switch besides the screen's, so showing the word screen does not open
    // the recorder with it.
    ctrl.VocRecRoot->SetActive(false);
}

}  // namespace

// The controller, recorder and audio sit on a holder outside VocListRoot. Hiding the screen thus
// leaves them active, and the controller can still load a course and show the screen again.
VocListCtrl& BuildVocListScreen(GameObject& canvas, MainLanguage& lang) {
    GameObject& holder = canvas.AddChild("VocListCtrl");
    auto& ctrl = holder.AddComponent<VocListCtrl>();
    auto& recorder = holder.AddComponent<VoiceRecorder>();
    // Controller and recorder point at each other; both links must be set before a button can
    // start a recording.
    ctrl.MyRecorder = &recorder;
    recorder.MyOwner = &ctrl;
    // In these three pairs the first icon is the resting one, and it matches what the builders
    // draw at first: microphone, outlined star, loudspeaker. Swapping a pair would make the first
    // redraw show the wrong state.
    recorder.RecState = {icons::kMic, icons::kStop};
    ctrl.StarState = {icons::kStarBorder, icons::kStar};
    ctrl.ListenState = {icons::kVolumeUp, icons::kGraphicEq};
    ctrl.PassSound = PassChime();
    ctrl.MyAudio = &BuildAudioRoot(holder, "VocAudioRoot");

    GameObject& root =
        ui::Panel(canvas, "VocListRoot", ui::Fill(), theme::kBackground).gameObject();
    ctrl.VocListRoot = &root;
    BuildTopBar(root, ctrl, lang);
    BuildWordCard(root, ctrl);
    BuildControls(root, ctrl);
    // Built last, so the recording panel is the last child of the root and draws over the word and
    // its controls.
    BuildRecordPanel(root, ctrl, recorder, lang);
    root.SetActive(false);
    return ctrl;
}

}  // namespace app
