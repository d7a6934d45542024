// The quiz stages of the exploration mission: a question card that folds away, the options, the
// letter tiles, the letter grid or the word buttons, the answer being built with its send and
// reset controls, and the next control that lights up once the stage is solved; and the
// read-aloud stage with its recording panel.
#include <cmath>
#include <string>

#include "app/core/main_language.h"
#include "app/mission/mission_choose_ctrl.h"
#include "app/mission/mission_combine_ctrl.h"
#include "app/mission/mission_ctrl.h"
#include "app/mission/mission_link_ctrl.h"
#include "app/mission/mission_read_ctrl.h"
#include "app/mission/mission_spell_ctrl.h"
#include "app/scenes/content_panel.h"
#include "app/scenes/icons.h"
#include "app/scenes/main/main_screens.h"
#include "app/scenes/main/theme.h"

namespace app {

using namespace engine;

namespace {

// The option rows and the tile rows are built from these two counts, and the controllers receive
// one entry per slot. With 12 tiles in 4 columns the letter tiles make 3 rows.
constexpr int kChooseSlots = 4;
constexpr int kSpellTiles = 12;
constexpr int kTileColumns = 4;
constexpr Color kNextOff{0.72f, 0.75f, 0.8f, 1};
constexpr Color kWrong{0.85f, 0.22f, 0.22f, 1};
constexpr Color kWrongFace{1, 0.86f, 0.86f, 1};
constexpr Color kRightFace{0.8f, 0.94f, 0.82f, 1};

// A short sound of sine notes, one after the other, fading out each.
std::shared_ptr<AudioClip> Notes(const std::string& name, std::initializer_list<float> notes) {
    // Integer division makes a note 22050 / 8 = 2756 samples, about an eighth of a second, so a
    // two-note sound holds 5512 samples and lasts a quarter of a second. The clip has one channel,
    // so a sample number is directly an index into its data.
    constexpr int kRate = 22050, kNoteSamples = kRate / 8;
    auto clip = AudioClip::Create(name, kNoteSamples * static_cast<int>(notes.size()), 1, kRate);
    int n = 0;
    for (float hz : notes) {
        for (int i = 0; i < kNoteSamples; ++i) {
            // The volume falls in a straight line from 1 on the first sample to 1/2756 on the
            // last. The next note starts again at phase zero, so the seam between two notes stays
            // close to silence and doesn't click.
            const float fade = 1 - static_cast<float>(i) / kNoteSamples;
            // The index is the start of note n plus the offset inside it: sample 10 of the second
            // note lands at 2756 + 10 = 2766. The factor 0.4 keeps the peak well inside the -1 to
            // 1 range.
            clip->data[static_cast<size_t>(n * kNoteSamples + i)] =
                0.4f * fade * std::sin(2 * 3.14159265f * hz * static_cast<float>(i) / kRate);
        }
        ++n;
    }
    return clip;
}

// Raw pointers that own nothing: the card and its label live in the stage's object tree. The stage
// builders hand them to their controller, which needs the root to fold the card away and the label
// to fill in the question.
struct QuestionCard {
    GameObject* root = nullptr;
    Text* text = nullptr;
};

// The question over the stage, closed by its corner control and opened again by the help
// control at the stage's top right.
QuestionCard BuildQuestionCard(GameObject& stage, const std::string& prefix,
                               const std::string& ctrlName, std::function<void()> open,
                               std::function<void()> close) {
    // The help control hangs on the stage, not on the card, so it is still there to be tapped when
    // the card is hidden. It ends 40 + 36 = 76 units below the stage top and the card starts at
    // 205 - 115 = 90, so the two don't overlap.
    mainui::IconButton(stage, prefix + "QuesOpen", {{1, 1}, {-50, -40}, {72, 72}}, navicons::kHelp,
                       64, theme::kAccent, {1, 1, 1, 0}, ctrlName + ".OpenQuesUI", std::move(open));
    GameObject& card =
        ui::Panel(stage, prefix + "QuesRoot", {{0.5f, 1}, {0, -205}, {656, 230}}, theme::kCard)
            .gameObject();
    // The label is moved 30 units left to make room for the close control. It ends 250 units right
    // of the card's centre, and the control starts at 328 - 40 - 36 = 252. Widening the text would
    // run it under the control.
    Text& text = ui::Label(card, prefix + "Ques", {{0.5f, 0.5f}, {-30, 0}, {560, 200}}, "",
                           theme::kBodySize, TextAnchor::MiddleLeft, theme::kText);
    mainui::IconButton(card, prefix + "QuesClose", {{1, 1}, {-40, -40}, {72, 72}}, navicons::kClose,
                       48, theme::kTextSoft, {1, 1, 1, 0}, ctrlName + ".CloseQuesUI",
                       std::move(close));
    return {&card, &text};
}

// Returns the button's face instead of the button, because the controllers keep that Image beside
// a pair of colours, off first and lit second. The button must carry its Image on its own object,
// as the result of GetComponent is dereferenced without a check. It starts in the off colour.
Image& BuildNext(GameObject& stage, const std::string& name, const std::string& operation,
                 std::function<void()> onClick) {
    Button& next =
        ui::ButtonWith(stage, name, {{0.5f, 0}, {0, 80}, {320, theme::kButtonHeight}},
                       ui::T("下一步", "下一步"), operation, std::move(onClick), kNextOff);
    return *next.gameObject().GetComponent<Image>();
}

// The stage's controller object, its sounds, its panel over `area` and its question card.
template <typename Ctrl>
struct StageStart {
    // References, so a StageStart can't be empty or be pointed at another stage. Copying it copies
    // no scene object.
    Ctrl& ctrl;
    GameObject& stage;
    QuestionCard question;
};
// Does the part the five quiz stages have in common. The controller is made first because the
// question card's callbacks need it. The stage is returned still active, and the calling builder
// fills it and hides it as its last step.
template <typename Ctrl>
StageStart<Ctrl> BeginStage(GameObject& root, const ui::Place& area, MissionCtrl& mission,
                            AudioRoot& audio, const std::string& prefix) {
    // The controller gets an object of its own beside the stage, so hiding the stage doesn't
    // deactivate the controller that has to open it again. Its name, prefix plus "Ctrl", is also
    // the first half of the operation names, such as "MissionLinkCtrl.OpenQuesUI".
    auto& ctrl = root.AddChild(prefix + "Ctrl").AddComponent<Ctrl>();
    ctrl.MyCtrl = &mission;
    ctrl.MyAudio = &audio;
    // The right answer goes up in pitch and the wrong one goes down. Each stage makes its own two
    // clips, though the audio root they play through is shared.
    ctrl.CorrectSound = Notes("MissionCorrectSound", {659.25f, 987.77f});
    ctrl.WrongSound = Notes("MissionWrongSound", {220, 196});
    GameObject& stage = ui::Panel(root, prefix, area, theme::kBackground).gameObject();
    // The lambdas capture the component itself through the reference, not this function's local
    // name, so they stay valid after the return for as long as the controller exists.
    const QuestionCard question = BuildQuestionCard(
        stage, prefix, prefix + "Ctrl", [&ctrl] { ctrl.OpenQuesUI(); },
        [&ctrl] { ctrl.CloseQuesUI(); });
    return {ctrl, stage, question};
}

}  // namespace

// The letter grid: 5 x 5 tiles 100 units apart across and 110 down in the grid's own units,
// the grid scaled up to fill the stage. A tile is hit on a zone smaller than its face, so that
// a finger sliding diagonally passes between the tiles beside its way.
MissionLinkCtrl& BuildLinkStage(GameObject& root, const ui::Place& area, MissionCtrl& mission,
                                AudioRoot& audio) {
    constexpr int kColumns = MissionLinkCtrl::kColumns;
    // Steps and tile sizes below are in the grid's own units, before scaling. The grid is 500 by
    // 550 units and covers 575 by 632.5 on the stage.
    constexpr float kStepX = 100, kStepY = 110, kGridScale = 1.15f;
    constexpr Color kLinking{0.96f, 0.55f, 0.13f, 0.8f};
    constexpr Color kLinkedFace{1, 0.93f, 0.78f, 1};
    const auto start = BeginStage<MissionLinkCtrl>(root, area, mission, audio, "MissionLink");
    auto& ctrl = start.ctrl;
    GameObject& stage = start.stage;
    ctrl.MissionLink = &stage;
    ctrl.MissionLinkQuesRoot = start.question.root;
    ctrl.MissionLinkQues = start.question.text;
    // No time limit: the counter stays off the screen.
    ctrl.MissionLinkTimeCount =
        &ui::Label(stage, "MissionLinkTimeCount", {{0, 1}, {110, -40}, {180, 60}}, "",
                   theme::kSmallSize, TextAnchor::MiddleLeft, theme::kTextSoft);
    ctrl.MissionLinkTimeCount->gameObject().SetActive(false);
    const Vec2 gridSize{kStepX * kColumns, kStepY * kColumns};
    GameObject& grid = ui::Node(stage, "MissionLinkGrid", {{0.5f, 0.5f}, {0, -100}, gridSize});
    // The scale applies to whatever hangs under the grid, so faces, lines and hit zones grow
    // together and keep lining up. A hit zone of 72 by 80 units measures 82.8 by 92 on the stage.
    grid.rect.localScale = {kGridScale, kGridScale, 1};
    // Faces, then the lines, then the tiles with their letters.
    GameObject& faces = ui::Node(grid, "MissionLinkFaces", ui::Fill());
    ctrl.MissionLinkLines = &ui::Node(grid, "MissionLinkLines", ui::Fill());
    ctrl.AlphRoot = &ui::Node(grid, "MissionLinkAlphRoot", ui::Fill());
    for (int k = 0; k < kColumns * kColumns; ++k) {
        // Tiles run row by row from the top left, with the middle tile at the origin. Tile 0 is at
        // (-200, 220). Tile 7 has column 2 and row 1, so it sits at (0, 110). Both divisions must
        // stay integer divisions.
        const float x = kStepX * static_cast<float>(k % kColumns - kColumns / 2);
        const float y = kStepY * static_cast<float>(kColumns / 2 - k / kColumns);
        const std::string name = "MissionLinkAlpha" + std::to_string(k);
        Image& face =
            ui::Panel(faces, name + "Face", {{0.5f, 0.5f}, {x, y}, {90, 100}}, theme::kCard);
        // The 90 by 100 face must not take touches, or the gaps between the smaller hit zones
        // would close.
        face.raycastTarget = false;
        // Fully transparent, yet still the part that is touched. On the diagonal from one tile to
        // the next, the finger is 70.4 units up when it reaches the side neighbour's zone at 64
        // units across. That zone ends 40 units up, so the neighbour isn't hit.
        Image& zone =
            ui::Panel(*ctrl.AlphRoot, name, {{0.5f, 0.5f}, {x, y}, {72, 80}}, {1, 1, 1, 0});
        // The tag goes on the hit zone, the one part of a tile that takes raycasts. A face or a
        // letter found under the finger would not carry it.
        zone.gameObject().tag = MissionLinkCtrl::kLinkTag;
        auto& tile = zone.gameObject().AddComponent<MissionLinkAlpha>();
        tile.MyCtrl = &ctrl;
        // The face hangs under another parent, so the tile can't find it among its own children
        // and is given it here. The two face colours that follow are the plain one, then the
        // linked one.
        tile.MyFace = &face;
        tile.FaceColor = {theme::kCard, kLinkedFace};
        tile.MyAlpha = &ui::Label(zone.gameObject(), "Text", {{0.5f, 0.5f}, {}, {90, 100}}, "",
                                  theme::kTitleSize, TextAnchor::MiddleCenter, theme::kText);
        // The letter's box is as large as the face and reaches beyond the zone, so it would widen
        // the touch area if it took raycasts.
        tile.MyAlpha->raycastTarget = false;
    }
    // The line is kept as a template, in the grid's units and with no length yet. Its layer is set
    // by hand because no ui helper builds it.
    ctrl.LinkLine = &grid.AddTemplate("MissionLinkLine", [kLinking](GameObject& line) {
        line.layer = ui::kUiLayer;
        line.rect.SetFixed({0.5f, 0.5f}, {}, {0, 10});
        // With the pivot at the middle of the left end, setting a width makes the line grow away
        // from its starting point, and a rotation turns it around that point. A centred pivot
        // would shift the start with each change of length.
        line.rect.pivot = {0, 0.5f};
        auto& image = line.AddComponent<Image>();
        image.color = kLinking;
        image.raycastTarget = false;
    });
    // Index 0 is wrong and index 1 is right, the same order as IsRightIcon and IsRightColor below.
    // The alpha of 0.7 lets the faces show through the line.
    ctrl.LineColor = {Color{kWrong.r, kWrong.g, kWrong.b, 0.7f},
                      Color{theme::kDone.r, theme::kDone.g, theme::kDone.b, 0.7f}};
    // The mask hangs on the stage and not on the grid, so it must multiply the size by the grid's
    // scale itself. Built after the grid, it lies over the tiles; it must keep the grid's centre
    // of -100 to cover them exactly.
    GameObject& mask = ui::Panel(stage, "MissionLinkIsRightMask",
                                 {{0.5f, 0.5f}, {0, -100}, gridSize * kGridScale}, {1, 1, 1, 0.35f})
                           .gameObject();
    ctrl.MissionLinkIsRightMask = &mask;
    ctrl.MissionLinkIsRight =
        &mainui::Icon(mask, "MissionLinkIsRight", {{0.5f, 0.5f}, {}, {300, 300}},
                      navicons::kCheckCircle, 260, theme::kDone);
    ctrl.IsRightIcon = {navicons::kClose, navicons::kCheckCircle};
    ctrl.IsRightColor = {kWrong, theme::kDone};
    mask.SetActive(false);
    ctrl.MissionLinkNext = &BuildNext(stage, "MissionLinkNext", "MissionLinkCtrl.CloseUI",
                                      [&ctrl] { ctrl.CloseUI(); });
    ctrl.LinkNextState = {kNextOff, theme::kAccent};
    // Hidden last, when the controller has its pointers. The mask was hidden separately, so
    // showing the stage again doesn't bring it up.
    stage.SetActive(false);
    return ctrl;
}

MissionChooseCtrl& BuildChooseStage(GameObject& root, const ui::Place& area, MissionCtrl& mission,
                                    AudioRoot& audio) {
    const auto start = BeginStage<MissionChooseCtrl>(root, area, mission, audio, "MissionChoose");
    auto& ctrl = start.ctrl;
    GameObject& stage = start.stage;
    ctrl.MissionChoose = &stage;
    ctrl.MissionChooseQuesRoot = start.question.root;
    ctrl.MissionChooseQues = start.question.text;
    for (int i = 0; i < kChooseSlots; ++i) {
        const std::string name = "MissionChooseOpt" + std::to_string(i);
        // Rows are 150 apart and 120 high, which leaves 30 units between them. The four centres
        // are at 120, -30, -180 and -330, so a fifth slot would need a smaller step to stay clear
        // of the next control.
        Image& face = ui::Panel(stage, name, {{0.5f, 0.5f}, {0, 120.0f - 150.0f * i}, {600, 120}},
                                theme::kCard);
        auto& opt = face.gameObject().AddComponent<MissionChooseOpt>();
        opt.MyCtrl = &ctrl;
        opt.OptImg = &face;
        // Three faces by index: 0 untouched, 1 wrong, 2 right. The controllers and this list must
        // agree on the order.
        opt.OptImgState = {theme::kCard, kWrongFace, kRightFace};
        opt.OptText = &ui::Label(face.gameObject(), "Text", {{0.5f, 0.5f}, {}, {560, 110}}, "",
                                 theme::kBodySize, TextAnchor::MiddleCenter, theme::kText);
        // opt is a reference to the component, so capturing it is fine after the loop ends.
        // Capturing i or name by reference here would leave the callback with a dead local.
        face.gameObject().AddComponent<Button>().Bind("MissionChooseOpt.ClickAction",
                                                      [&opt] { opt.ClickAction(); });
        // Added from top to bottom, so an index into the list is also the row on the screen.
        ctrl.ChooseOpts.push_back(&opt);
    }
    ctrl.MissionChooseNext = &BuildNext(stage, "MissionChooseNext", "MissionChooseCtrl.CloseUI",
                                        [&ctrl] { ctrl.CloseUI(); });
    ctrl.ChooseNextColor = {kNextOff, theme::kAccent};
    stage.SetActive(false);
    return ctrl;
}

MissionSpellCtrl& BuildSpellStage(GameObject& root, const ui::Place& area, MissionCtrl& mission,
                                  AudioRoot& audio) {
    const auto start = BeginStage<MissionSpellCtrl>(root, area, mission, audio, "MissionSpell");
    auto& ctrl = start.ctrl;
    GameObject& stage = start.stage;
    ctrl.MissionSpell = &stage;
    ctrl.MissionSpellQuesRoot = start.question.root;
    ctrl.MissionSpellQues = start.question.text;
    GameObject& line =
        ui::Panel(stage, "MissionSpellLine", {{0.5f, 0.5f}, {0, 170}, {600, 110}}, theme::kCard)
            .gameObject();
    ctrl.MissionSpellShow = &ui::Label(line, "MissionSpellShow", ui::Fill(), "", theme::kTitleSize,
                                       TextAnchor::MiddleCenter, theme::kText);
    // Three colours by index: the answer while it is being built, then wrong, then right. The word
    // stage's CombineShowColor keeps the same order.
    ctrl.SpellShowColor = {theme::kText, kWrong, theme::kDone};
    for (int i = 0; i < kSpellTiles; ++i) {
        // Columns stand at -225, -75, 75 and 225, and rows at 20, -130 and -280. Tile 6 has column
        // 2 and row 1, so it sits at (75, -130). Faces of 130 leave gaps of 20, and the top row
        // ends 30 units below the answer line.
        const float x = -225.0f + 150.0f * static_cast<float>(i % kTileColumns);
        const float y = 20.0f - 150.0f * static_cast<float>(i / kTileColumns);
        Image& face = ui::Panel(stage, "MissionSpellAlpha" + std::to_string(i),
                                {{0.5f, 0.5f}, {x, y}, {130, 130}}, theme::kCard);
        auto& tile = face.gameObject().AddComponent<MissionSpellAlpha>();
        tile.MyCtrl = &ctrl;
        tile.OptImg = &face;
        // Goes with OptTextColor by index: entry 0 is the plain card with full text, entry 1 the
        // duller face with soft text. Change both lists together.
        tile.OptImgState = {theme::kCard, theme::kCardLine};
        tile.OptText = &ui::Label(face.gameObject(), "Text", ui::Fill(), "", theme::kTitleSize,
                                  TextAnchor::MiddleCenter, theme::kText);
        tile.OptTextColor = {theme::kText, theme::kTextSoft};
        face.gameObject().AddComponent<Button>().Bind("MissionSpellAlpha.ClickAction",
                                                      [&tile] { tile.ClickAction(); });
        ctrl.SpellAlphas.push_back(&tile);
    }
    ui::ButtonWith(
        stage, "MissionSpellReset", {{0.5f, 0}, {-170, 210}, {300, 90}}, ui::T("重來", "重来"),
        "MissionSpellCtrl.ReSetAns", [&ctrl] { ctrl.ReSetAns(); }, theme::kQuiet);
    // The controller keeps the send button but not the reset button, which it reaches just through
    // the callback. The pair stands above the next control, 40 units apart.
    ctrl.MissionSpellSendAns = &ui::ButtonWith(
        stage, "MissionSpellSendAns", {{0.5f, 0}, {170, 210}, {300, 90}}, ui::T("送出", "送出"),
        "MissionSpellCtrl.CheckAns", [&ctrl] { ctrl.CheckAns(); }, theme::kAccentWarm);
    ctrl.MissionSpellNext = &BuildNext(stage, "MissionSpellNext", "MissionSpellCtrl.CloseUI",
                                       [&ctrl] { ctrl.CloseUI(); });
    ctrl.SpellNextColor = {kNextOff, theme::kAccent};
    stage.SetActive(false);
    return ctrl;
}

namespace {

constexpr Color kRecord{0.86f, 0.27f, 0.27f, 1};
// The height limits how many words fit: six rows take 372 of the holder's 480 units, so the five
// gaps between them may be at most 21.6 each.
constexpr float kWordWidth = 460, kWordHeight = 62;

// A word button: its face, its word and its controller, made on each copy of the template.
void BuildWordButton(GameObject& button, MissionCombineCtrl& ctrl) {
    // Sets the size for the layout group to work with; the position given here is a start value,
    // as the group places the buttons.
    button.rect.SetFixed({0.5f, 1}, {0, 0}, {kWordWidth, kWordHeight});
    auto& word = button.AddComponent<MissionCombineBtn>();
    word.MyCtrl = &ctrl;
    word.OptImg = &button.AddComponent<Image>();
    word.OptImgState = {theme::kCard, theme::kCardLine};
    word.OptText = &ui::Label(button, "Text", ui::Fill(), "", theme::kBodySize,
                              TextAnchor::MiddleCenter, theme::kText);
    word.OptTextColor = {theme::kAccent, theme::kTextSoft};
    // Bound on the copy, so the callback holds that copy's own word controller. Binding once on
    // the template would make each button act on the same word.
    button.AddComponent<Button>().Bind("MissionCombineBtn.ClickAction",
                                       [&word] { word.ClickAction(); });
}

// The recording panel over the stage: the sentence, the wave bars and the time, the record
// button, the state line and the next control; above it the test panel.
void BuildReadRecording(GameObject& stage, MissionReadCtrl& ctrl, VoiceRecorder& recorder,
                        MainLanguage& lang) {
    GameObject& c = mainui::ModalCard(stage, "MissionReadRec", "MissionReadRecCard",
                                      {{0.5f, 0.5f}, {0, -40}, {640, 900}});
    // ModalCard returns the inner card. Its parent is the cover around it, and that is what must
    // be shown and hidden: hiding just the card would leave the cover over the stage.
    GameObject& panel = *c.parent();
    ctrl.MissionReadRec = &panel;
    ctrl.MissionReadClose =
        &mainui::IconButton(c, "MissionReadClose", {{1, 1}, {-50, -50}, {72, 72}}, icons::kClose,
                            theme::kIconSize, theme::kQuiet, Color::Clear(),
                            "MissionReadCtrl.CloseRecUI", [&ctrl] { ctrl.CloseRecUI(); })
             .gameObject();
    Text& hint = ui::Label(c, "MissionReadHint", {{0.5f, 0.5f}, {0, 365}, {480, 90}},
                           "請點選下方錄音按鈕\r\n回答正確答案", theme::kSmallSize + 2,
                           TextAnchor::MiddleCenter, theme::kTextSoft);
    // One label with two users: the language setter holds it as the hint, and the recorder gets it
    // below as its message line. Whichever writes last is what the player sees.
    lang.MissionReadHint = &hint;
    ctrl.MissionReadTxtEn = &ui::Label(c, "MissionReadTxtEn", {{0.5f, 0.5f}, {0, 235}, {580, 150}},
                                       "", 40, TextAnchor::MiddleCenter, theme::kAccent);
    recorder.WaveLineRoot = &mainui::WaveLines(c, kRecord);
    // WaveLines sets its own place, so the bars are moved here, between the sentence, which ends
    // at 160, and the time caption, which starts at -5.
    recorder.WaveLineRoot->rect.anchoredPosition = {0, 75};
    lang.MissionReadTime =
        &ui::Label(c, "MissionReadTime", {{0.5f, 0.5f}, {0, -25}, {300, 40}}, "錄音時間",
                   theme::kSmallSize, TextAnchor::MiddleCenter, theme::kTextSoft);
    recorder.TimeText = &ui::Label(c, "MissionReadCount", {{0.5f, 0.5f}, {0, -70}, {300, 56}},
                                   "00:00", 44, TextAnchor::MiddleCenter, theme::kText);
    recorder.RecordBtn = &mainui::RoundButton(
        c, "MissionReadBtn", {{0.5f, 0.5f}, {0, -185}, {150, 150}}, icons::kMic, "",
        "MissionReadCtrl.RecordMyVoc", [&ctrl] { ctrl.RecordMyVoc(); }, kRecord);
    // Shared as well: the controller switches the label through its states while the language
    // setter holds the same Text.
    ctrl.MissionReadState = lang.MissionReadState =
        &ui::Label(c, "MissionReadState", {{0.5f, 0.5f}, {0, -300}, {600, 50}},
                   "系統正在分析您的錄音檔案...", 28, TextAnchor::MiddleCenter, theme::kAccent);
    // Indexed together with ReadStateColor: 0 while the recording is analysed, 1 for a reading to
    // try again, 2 for a good one. A new state needs an entry in both lists.
    ctrl.ReadStateTxt = {ui::T("系統正在分析您的錄音檔案...", "系统正在分析您的录音档案..."),
                         ui::T("還差一點，再試一次！", "还差一点，再试一次！"),
                         ui::T("念得很好！", "念得很好！")};
    ctrl.ReadStateColor = {theme::kAccent, kWrong, theme::kDone};
    Button& next = ui::ButtonWith(
        c, "MissionReadNextBtn", {{0.5f, 0}, {0, 65}, {300, 90}}, "下一步",
        "MissionReadCtrl.CloseUI", [&ctrl] { ctrl.CloseUI(); }, theme::kAccent);
    lang.MissionReadNextBtnText = &NamedCaption(next, "MissionReadNextBtnText");
    ctrl.MissionReadNextBtn = &next.gameObject();
    recorder.RecordScreen = &panel;
    recorder.SentenceText = ctrl.MissionReadTxtEn;
    recorder.MessageText = &hint;

    // Hangs on the cover and not on the card, so it sits at the top of the stage, from 14 to 110
    // units down. Its three labels span 10 to 370, 385 to 515 and 515 to 635 of its 640 units.
    GameObject& test =
        ui::Panel(panel, "MissionTest", {{0.5f, 1}, {0, -62}, {640, 96}}, {1, 1, 0.85f, 0.95f})
            .gameObject();
    ctrl.MissionTest = &test;
    ctrl.MissionTestWord = &ui::Label(test, "MissionTestWord", {{0, 0.5f}, {190, 0}, {360, 90}}, "",
                                      theme::kSmallSize - 4, TextAnchor::MiddleLeft, theme::kText);
    ctrl.MissionTestPass = &ui::Label(test, "MissionTestPass", {{1, 0.5f}, {-190, 0}, {130, 90}},
                                      "", theme::kSmallSize, TextAnchor::MiddleLeft, theme::kText);
    ctrl.MissionTestNow = &ui::Label(test, "MissionTestNow", {{1, 0.5f}, {-65, 0}, {120, 90}}, "",
                                     theme::kSmallSize, TextAnchor::MiddleLeft, theme::kText);
    // These three are hidden one by one as well as with the panel, so opening the panel doesn't
    // show a result, the next control or the test line before the controller turns them on.
    ctrl.MissionReadState->gameObject().SetActive(false);
    ctrl.MissionReadNextBtn->SetActive(false);
    test.SetActive(false);
    panel.SetActive(false);
}

}  // namespace

MissionReadCtrl& BuildReadStage(GameObject& root, const ui::Place& area, MissionCtrl& mission,
                                AudioRoot& audio, MainLanguage& lang) {
    const auto start = BeginStage<MissionReadCtrl>(root, area, mission, audio, "MissionRead");
    auto& ctrl = start.ctrl;
    GameObject& stage = start.stage;
    ctrl.MissionRead = &stage;
    ctrl.MissionReadQuesRoot = start.question.root;
    ctrl.MissionReadQues = start.question.text;
    // The recorder sits on the controller's object, outside the stage that gets hidden. It is made
    // before BuildReadRecording, which fills in its label, button and wave pointers.
    auto& recorder = ctrl.gameObject().AddComponent<VoiceRecorder>();
    ctrl.MyRecorder = &recorder;
    recorder.MyOwner = &ctrl;
    // Both glyph pairs put the idle icon first and the running one second: microphone then stop
    // here, loudspeaker then equaliser bars for listening.
    recorder.RecState = {icons::kMic, icons::kStop};
    ctrl.ListenState = {icons::kVolumeUp, icons::kGraphicEq};

    GameObject& card =
        ui::Panel(stage, "MissionReadCard", {{0.5f, 0.5f}, {0, -120}, {656, 560}}, theme::kCard)
            .gameObject();
    ui::Label(card, "MissionReadIntro", {{0.5f, 1}, {0, -80}, {580, 110}},
              ui::T("先聽一聽題目，\r\n再按「開始錄音」大聲念出句子。",
                    "先听一听题目，\r\n再按「开始录音」大声念出句子。"),
              theme::kBodySize, TextAnchor::MiddleCenter, theme::kText);
    ctrl.MissionReadListen =
        &mainui::RoundButton(
             card, "MissionReadListen", {{0.5f, 0.5f}, {0, 10}, {150, 150}}, icons::kVolumeUp,
             ui::T("聽題目", "听题目"), "MissionReadCtrl.PlayVoc", [&ctrl] { ctrl.PlayVoc(); },
             theme::kAccent)
             .gameObject();
    ui::ButtonWith(
        card, "MissionReadOpenRec", {{0.5f, 0}, {0, 80}, {320, theme::kButtonHeight}},
        ui::T("開始錄音", "开始录音"), "MissionReadCtrl.SetRecUI", [&ctrl] { ctrl.SetRecUI(); },
        kRecord);
    // Built after the card, so that the recording panel is drawn over it when the button above
    // opens it.
    BuildReadRecording(stage, ctrl, recorder, lang);
    stage.SetActive(false);
    return ctrl;
}

MissionCombineCtrl& BuildCombineStage(GameObject& root, const ui::Place& area, MissionCtrl& mission,
                                      AudioRoot& audio) {
    const auto start = BeginStage<MissionCombineCtrl>(root, area, mission, audio, "MissionCombine");
    auto& ctrl = start.ctrl;
    GameObject& stage = start.stage;
    ctrl.MissionCombine = &stage;
    ctrl.MissionCombineQuesRoot = start.question.root;
    ctrl.MissionCombineQues = start.question.text;
    GameObject& line =
        ui::Panel(stage, "MissionCombineLine", {{0.5f, 0.5f}, {0, 160}, {640, 120}}, theme::kCard)
            .gameObject();
    ctrl.MissionCombineShow =
        &ui::Label(line, "MissionCombineShow", {{0.5f, 0.5f}, {}, {600, 110}}, "",
                   theme::kBodySize + 4, TextAnchor::MiddleCenter, theme::kText);
    ctrl.CombineShowColor = {theme::kText, kWrong, theme::kDone};
    // The layout is placed from its own origin; the holder says where the words go.
    GameObject& words =
        ui::Node(stage, "MissionCombineWords", {{0.5f, 0.5f}, {0, -160}, {640, 480}});
    GameObject& opts = ui::Node(words, "MissionCombineTextOpts", ui::Fill());
    auto& layout = opts.AddComponent<VerticalLayoutGroup>();
    layout.spacing = MissionCombineCtrl::kSpacing;
    layout.childAlignment = TextAnchor::UpperCenter;
    ctrl.MissionCombineTextOpts = &opts;
    // The setup lambda is kept and runs for later copies, after this function has returned. It may
    // therefore capture the controller but no plain local of this function.
    ctrl.MissionCombineChooseOpt = &opts.AddTemplate(
        "MissionCombineChooseOpt", [&ctrl](GameObject& button) { BuildWordButton(button, ctrl); });
    // Tied to the 480-unit holder and the word height: a seventh word would already need 434 units
    // before any spacing.
    ctrl.MaxWords = 6;
    const float rowY = 100;  // clear of the version label
    ui::ButtonWith(
        stage, "MissionCombineReset", {{0.5f, 0}, {-230, rowY}, {200, theme::kButtonHeight}},
        ui::T("重來", "重来"), "MissionCombineCtrl.ReSetAns", [&ctrl] { ctrl.ReSetAns(); },
        theme::kQuiet);
    ctrl.MissionCombineSendAns = &ui::ButtonWith(
        stage, "MissionCombineSendAns", {{0.5f, 0}, {0, rowY}, {200, theme::kButtonHeight}},
        ui::T("送出", "送出"), "MissionCombineCtrl.CheckAns", [&ctrl] { ctrl.CheckAns(); },
        theme::kAccentWarm);
    // Made directly because BuildNext has a fixed place and a width of 320. Here three buttons of
    // 200 share one row at -230, 0 and 230, with 30 units between them, which leaves the height
    // above to the words.
    Button& next = ui::ButtonWith(
        stage, "MissionCombineNext", {{0.5f, 0}, {230, rowY}, {200, theme::kButtonHeight}},
        ui::T("下一步", "下一步"), "MissionCombineCtrl.CloseUI", [&ctrl] { ctrl.CloseUI(); },
        kNextOff);
    ctrl.MissionCombineNext = next.gameObject().GetComponent<Image>();
    ctrl.CombineNextColor = {kNextOff, theme::kAccent};
    stage.SetActive(false);
    return ctrl;
}

}  // namespace app
