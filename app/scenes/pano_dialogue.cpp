// A pin's dialogue over the dimmed panorama: the character standing at the left, and beside it
// a speech card with the character's name on a tag, the line, the sound button, and either the
// next control (more lines follow) or the finishing control (the last line), and a close control.
#include "app/scenes/audio_panel.h"
#include "app/scenes/icons.h"
#include "app/scenes/main/main_screens.h"
#include "app/scenes/main/theme.h"
#include "app/scenes/pano_panels.h"

namespace app {

using namespace engine;

namespace {

// The line's width and the card's place are both worked out from this value, so changing it
// resizes the text box along with the card.
constexpr float kCardWidth = 860;
constexpr float kCardHeight = 270;
// The centre is stepped in from the lower right corner by half the size plus a margin, here {-450,
// 175}, which leaves 20 units free at the right and 40 below.
const ui::Place kCard{
    {1, 0}, {-20 - kCardWidth / 2, 40 + kCardHeight / 2}, {kCardWidth, kCardHeight}};

// The tag rides on the card's top edge: its centre is 30 above the edge and it is 64 high, so it
// reaches from 2 below the edge to 62 above.
void BuildNameTag(GameObject& card, SurDiagCtrl& dialogue) {
    Image& tag = ui::Panel(card, "SurDiagNameBG", {{0, 1}, {230, 30}, {420, 64}}, theme::kAccent);
    tag.raycastTarget = false;
    auto& layout = tag.gameObject().AddComponent<HorizontalLayoutGroup>();
    layout.childAlignment = TextAnchor::MiddleLeft;
    layout.paddingLeft = 18;
    mainui::Icon(tag.gameObject(), "SurDiagNameIcon", {{0, 0.5f}, {0, 0}, {44, 64}}, icons::kChat,
                 32, theme::kOnColour);
    dialogue.SurDiagName =
        &ui::Label(tag.gameObject(), "SurDiagName", {{0, 0.5f}, {0, 0}, {340, 64}}, "",
                   theme::kBodySize, TextAnchor::MiddleLeft, theme::kOnColour);
    // The field takes the layout group, not the tag's image, so the icon and name can be laid out
    // again through it.
    dialogue.SurDiagNameBG = &layout;
}

void BuildControls(GameObject& card, SurDiagCtrl& dialogue) {
    dialogue.SurDiagSound =
        &mainui::IconButton(card, "SurDiagSoundBtn", {{0, 0}, {64, 56}, {84, 84}}, icons::kVolumeUp,
                            48, theme::kAccent, theme::kCardLine, "SurDiagCtrl.PlayQuesSound",
                            [&dialogue] { dialogue.PlayQuesSound(); })
             .gameObject();
    // Shared by the next and finishing controls, which therefore lie on top of each other: one
    // must be hidden while the other is shown, and the finishing one starts hidden.
    const ui::Place corner{{1, 0}, {-130, 56}, {220, 76}};
    Button& next = ui::ButtonWith(
        card, "SurDiagNextBtn", corner, ui::T("下一句", "下一句"), "SurDiagCtrl.NextQues",
        [&dialogue] { dialogue.NextQues(); }, theme::kAccent);
    mainui::Icon(next.gameObject(), "Icon", {{1, 0.5f}, {-28, 0}, {40, 40}}, icons::kChevronRight,
                 36, theme::kOnColour);
    dialogue.SurDiagNextHint = &next.gameObject();
    dialogue.SurDiagFin =
        &ui::ButtonWith(
             card, "SurDiagFinBtn", corner, ui::T("完成", "完成"), "SurDiagCtrl.CloseUI",
             [&dialogue] { dialogue.CloseUI(); }, theme::kDone)
             .gameObject();
    dialogue.SurDiagFin->SetActive(false);
    mainui::IconButton(card, "SurDiagCloseBtn", {{1, 1}, {-40, -40}, {72, 72}}, icons::kClose, 40,
                       theme::kTextSoft, Color::Clear(), "SurDiagCtrl.CloseUI",
                       [&dialogue] { dialogue.CloseUI(); });
}

}  // namespace

void BuildPanoDialogue(GameObject& root, SurDiagCtrl& dialogue) {
    // The sound goes on the controller's object, not under the panel, so hiding the panel does not
    // switch it off.
    dialogue.MyAudio = &BuildAudioRoot(dialogue.gameObject(), "SurDiagAudio");
    Image& shade = ui::Panel(root, "SurDiagRoot", ui::Fill(), {0, 0, 0, 0.45f});
    dialogue.SurDiagRoot = &shade.gameObject();
    Image& npc = ui::Panel(shade.gameObject(), "SurDiagNpc", {{0, 0}, {230, 270}, {360, 500}},
                           Color::White());
    npc.preserveAspect = true;
    npc.raycastTarget = false;
    dialogue.SurDiagNpc = &npc;

    // Built after the character, so it lies over the picture where a narrow view makes the two
    // meet.
    GameObject& card =
        ui::Panel(shade.gameObject(), "SurDiagCard", kCard, theme::kCard).gameObject();
    BuildNameTag(card, dialogue);
    // The box covers 40 to 180 below the card's top, leaving the lowest 90 units mainly to the
    // controls.
    dialogue.SurDiagText =
        &ui::Label(card, "SurDiagText", {{0.5f, 1}, {-20, -40 - 70}, {kCardWidth - 100, 140}}, "",
                   theme::kBodySize + 2, TextAnchor::UpperLeft, theme::kText);
    BuildControls(card, dialogue);
    shade.gameObject().SetActive(false);
}

}  // namespace app
