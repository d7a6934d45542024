// The exploration mission: a top bar with the title and the way out over the stage area, the
// information page, the AR stage (camera picture, hint picture, continue control), the card of a
// stage this build cannot open, the character video, the leave dialog and the result panel.
#include <cmath>

#include "app/core/main_language.h"
#include "app/mission/mission_ar_ctrl.h"
#include "app/mission/mission_choose_ctrl.h"
#include "app/mission/mission_combine_ctrl.h"
#include "app/mission/mission_ctrl.h"
#include "app/mission/mission_help_ctrl.h"
#include "app/mission/mission_link_ctrl.h"
#include "app/mission/mission_read_ctrl.h"
#include "app/mission/mission_spell_ctrl.h"
#include "app/scenes/ar_holders.h"
#include "app/scenes/audio_panel.h"
#include "app/scenes/content_panel.h"
#include "app/scenes/icons.h"
#include "app/scenes/main/main_screens.h"
#include "app/scenes/main/theme.h"
#include "app/scenes/video_panel.h"
#include "app/tracking/dynamic_data_set_loader.h"
#include "engine/ar/ar_content_view.h"
#include "engine/ar/camera_view.h"
#include "engine/assets/mesh.h"

namespace app {

using namespace engine;

namespace {

constexpr float kStageTop = theme::kTopBarHeight;  // the stages fill the rest of the screen

// The stage area under the top bar.
ui::Place StageArea() {
    // Moving the centre down by half the bar keeps the lower edge on the screen's lower edge. With
    // a bar of 100, the area is 1180 high and centred at -50, so it runs from 540 down to -640 on
    // a 1280-high screen.
    return {{0.5f, 0.5f}, {0, -kStageTop / 2}, {720, 1280 - kStageTop}};
}

// A rising three-note chime for the result.
std::shared_ptr<AudioClip> PassChime() {
    constexpr int kRate = 22050;
    constexpr float kNotes[] = {523.25f, 659.25f, 783.99f};
    // 22050 / 6 = 3675 samples a note, so the three notes fill 11025 samples, exactly half a
    // second. The 3 in the clip's length and in the loop must follow the size of kNotes.
    constexpr int kNoteSamples = kRate / 6;
    auto clip = AudioClip::Create("MissionPassSound", kNoteSamples * 3, 1, kRate);
    for (int n = 0; n < 3; ++n)
        for (int i = 0; i < kNoteSamples; ++i) {
            // Time is counted from the start of the note, not of the clip, so each note begins at
            // phase zero. As the fade has brought the one before it almost to silence, the change
            // of pitch makes no click.
            const float t = static_cast<float>(i) / kRate;
            const float fade = 1 - static_cast<float>(i) / kNoteSamples;
            clip->data[static_cast<size_t>(n * kNoteSamples + i)] =
                0.4f * fade * std::sin(2 * 3.14159265f * kNotes[n] * t);
        }
    return clip;
}

void BuildTopBar(GameObject& root, MissionCtrl& ctrl, MainLanguage& lang) {
    GameObject& bar = ui::Panel(root, "MissionBar",
                                {{0.5f, 1}, {0, -kStageTop / 2}, {720, kStageTop}}, theme::kBar)
                          .gameObject();
    // Replaces the fixed 720-unit width with a stretch: with anchors at both upper corners, a
    // width delta of 0 means the parent's full width. The height stays kStageTop because both
    // anchors have the same y. The offset of half a bar height set by the Place still holds.
    bar.rect.anchorMin = {0, 1};
    bar.rect.anchorMax = {1, 1};
    bar.rect.sizeDelta = {0, kStageTop};
    // Doesn't leave at once: it goes through IsCloseUIOpen, and the way out with CloseUI(false) is
    // on the leave dialog's confirm button.
    Button& leave = ui::ButtonWith(bar, "MissionLeaveBtn", {{0, 0.5f}, {100, 0}, {160, 80}},
                                   ui::T("返回", "返回"), "MissionCtrl.IsCloseUIOpen",
                                   [&ctrl] { ctrl.IsCloseUIOpen(); }, {1, 1, 1, 0.16f});
    lang.MissionBackText = &NamedCaption(leave, "MissionBackText");
    // At the design width of 720 the title runs from -160 to 340 around the bar's centre, and the
    // leave button ends at -180, so 20 units stay between them.
    ctrl.MissionTitle = &ui::Label(bar, "MissionTitle", {{0.5f, 0.5f}, {90, 0}, {500, 80}}, "",
                                   theme::kHeadingSize, TextAnchor::MiddleLeft, theme::kOnColour);
}

// A play mark over a media area, shown while its media stands still.
GameObject& PlayMark(GameObject& parent, const std::string& name) {
    GameObject& mark = mainui::Icon(parent, name, {{0.5f, 0.5f}, {0, 0}, {160, 160}},
                                    icons::kPlayCircle, 150, {1, 1, 1, 0.9f})
                           .gameObject();
    // Starts hidden, so the owner of the media has to switch it on. The callers hang it inside the
    // object that takes the tap, which keeps it over the picture and hides it along with the
    // media.
    mark.SetActive(false);
    return mark;
}

// Builds picture, video and sound as alternatives in the same upper part of the card. All three
// start hidden, so the controller must switch on the one a page needs and switch off the one
// before.
MissionHelpCtrl& BuildHelpPage(GameObject& root, MissionCtrl& mission, AudioRoot& audio,
                               MainLanguage& lang) {
    auto& help = root.AddChild("MissionHelpCtrl").AddComponent<MissionHelpCtrl>();
    help.MyCtrl = &mission;
    help.MyAudio = &audio;
    GameObject& page = ui::Panel(root, "MissionHelp", StageArea(), theme::kBackground).gameObject();
    help.MissionHelp = &page;
    GameObject& card =
        ui::Panel(page, "MissionHelpCard", {{0.5f, 0.5f}, {0, 40}, {656, 960}}, theme::kCard)
            .gameObject();
    // Shared by the picture and the sound cover, from 20 to 440 units below the card's top.
    // preserveAspect fits pictures of other shapes inside this box without stretching them.
    const ui::Place media{{0.5f, 1}, {0, -230}, {616, 420}};

    help.MissionHelpMediaPic = &ui::Panel(card, "MissionHelpMediaPic", media, Color::White());
    help.MissionHelpMediaPic->preserveAspect = true;
    help.MissionHelpMediaPic->gameObject().SetActive(false);

    // Taller than the shared media box, since it holds a whole video panel and not just the
    // picture.
    GameObject& video = ui::Node(card, "MissionHelpMediaVideo", {{0.5f, 1}, {0, -312}, {616, 585}});
    help.MissionHelpMediaVideo = &video;
    help.MyVideo = BuildVideoPanel(video, "MissionHelpVideoRoot").root;
    // The tap area is added after the video panel, so it lies on top of it. It covers 102 to 402
    // units below the card's top, and the lowest 200 units of the panel keep their own touches.
    Button& videoTap = ui::Node(video, "MissionHelpVideoTap", {{0.5f, 0.5f}, {0, 60}, {616, 300}})
                           .AddComponent<Button>();
    videoTap.Bind("MissionHelpCtrl.PlayVideo", [&help] { help.PlayVideo(); });
    help.MissionHelpMediaVideoPlay = &PlayMark(videoTap.gameObject(), "MissionHelpMediaVideoPlay");
    video.SetActive(false);

    help.MissionHelpMediaAudio = &ui::Panel(card, "MissionHelpMediaAudio", media, theme::kCardLine);
    help.MissionHelpMediaAudio->preserveAspect = true;
    // The cover picture is itself the button, so a tap anywhere on its box calls PlayAudio.
    help.MissionHelpMediaAudio->gameObject().AddComponent<Button>().Bind(
        "MissionHelpCtrl.PlayAudio", [&help] { help.PlayAudio(); });
    help.MissionHelpMediaAudioPlay =
        &PlayMark(help.MissionHelpMediaAudio->gameObject(), "MissionHelpMediaAudioPlay");
    help.MissionHelpMediaAudio->gameObject().SetActive(false);

    GameObject& txtRoot = ui::Node(card, "MissionHelpTxtRoot", {{0.5f, 0}, {0, 230}, {600, 300}});
    // The controller gets the layout group and not just its object, along with the one label built
    // in it. The group places that label, so the position in the label's Place is a start value.
    help.MissionHelpTxtRoot = &txtRoot.AddComponent<VerticalLayoutGroup>();
    help.MissionHelpTxtRoot->spacing = MissionHelpCtrl::kTxtSpacing;
    help.MissionHelpTxt = &ui::Label(txtRoot, "MissionHelpTxt", {{0.5f, 0.5f}, {}, {600, 300}}, "",
                                     theme::kBodySize, TextAnchor::UpperLeft, theme::kText);
    Button& next = ui::ButtonWith(
        page, "MissionHelpNextBtn", {{0.5f, 0}, {0, 70}, {320, theme::kButtonHeight}},
        ui::T("下一步", "下一步"), "MissionHelpCtrl.CloseUI", [&help] { help.CloseUI(); },
        theme::kAccent);
    lang.MissionHelpNextBtnText = &NamedCaption(next, "MissionHelpNextBtnText");
    page.SetActive(false);
    return help;
}

MissionARCtrl& BuildARStage(GameObject& root, MissionCtrl& mission, AudioRoot& audio,
                            DynamicDataSetLoader& loader, MainLanguage& lang) {
    auto& ar = root.AddChild("MissionARCtrl").AddComponent<MissionARCtrl>();
    ar.MyCtrl = &mission;
    ar.MyAudio = &audio;
    ar.MyLoader = &loader;
    GameObject& panel = ui::Panel(root, "MissionAR", StageArea(), Color::Black()).gameObject();
    ar.MissionAR = &panel;
    // The camera picture must come first: siblings are drawn in order, so the content view after
    // it puts the target's content over the live picture.
    ui::Node(panel, "MissionARCameraView", ui::Fill()).AddComponent<ar::CameraView>();
    // ARTargetParent is read here, once, so the loader must already have it when the mission
    // screen is built.
    ui::Node(panel, "MissionARContentView", ui::Fill()).AddComponent<ar::ARContentView>().content =
        loader.ARTargetParent;
    // The answer video plays off screen; the surface on the target shows its pictures.
    // Its player must stay active to play, so the panel waits beside the screen.
    GameObject& videoHolder =
        ui::Node(panel, "MissionARVideo", {{0.5f, 0.5f}, {2000, 0}, {720, 1112}});
    ar.MyVideo = BuildVideoPanel(videoHolder, "MissionARVideoRoot").root;

    // A 220-unit square centred 130 units in from the upper right corner, which leaves a margin of
    // 20 on both sides.
    GameObject& hint =
        ui::Panel(panel, "MissionARHint", {{1, 1}, {-130, -130}, {220, 220}}, {1, 1, 1, 0.9f})
            .gameObject();
    ar.MissionARHintPic =
        &ui::Panel(hint, "MissionARHintPic", {{0.5f, 0.5f}, {0, 12}, {196, 160}}, Color::White());
    ar.MissionARHintPic->preserveAspect = true;
    ui::Label(hint, "MissionARHintTxt", {{0.5f, 0}, {0, 22}, {210, 36}},
              ui::T("找到這張圖卡", "找到这张图卡"), theme::kSmallSize - 4,
              TextAnchor::MiddleCenter, theme::kText);
    // Hidden until the controller finds that the card can't be recognised. Its text sends the
    // player to the next control, so that button has to be shown together with it.
    ar.MissionARNoTarget =
        &ui::Panel(panel, "MissionARNoTarget", {{0.5f, 0.5f}, {0, 0}, {600, 140}}, {1, 1, 1, 0.92f})
             .gameObject();
    ui::Label(*ar.MissionARNoTarget, "MissionARNoTargetTxt", ui::Fill(),
              ui::T("這個任務找不到這張圖卡，請按下一步", "这个任务找不到这张图卡，请按下一步"),
              theme::kBodySize, TextAnchor::MiddleCenter, theme::kText);
    ar.MissionARNoTarget->SetActive(false);
    Button& next = ui::ButtonWith(
        panel, "MissionARBtn", {{0.5f, 0}, {0, 90}, {320, theme::kButtonHeight}},
        ui::T("下一步", "下一步"), "MissionARCtrl.CloseUI", [&ar] { ar.CloseUI(); },
        theme::kAccentWarm);
    lang.MissionARBtnText = &NamedCaption(next, "MissionARBtnText");
    ar.MissionARBtn = &next.gameObject();
    // Unlike the next button of the information page, this one starts hidden, so the stage can't
    // be left by it until the controller shows it.
    ar.MissionARBtn->SetActive(false);
    // Needs ar.MyVideo, so it must stay after the video panel is built. The returned roots and
    // image are handed to the controller.
    const ARHolders holders = BuildARHolders(*ar.MyVideo);
    ar.ARVideoRoot = holders.videoRoot;
    ar.ARImageRoot = holders.imageRoot;
    ar.ARImage = holders.image;
    panel.SetActive(false);
    return ar;
}

// A plain card on the root with no cover behind it. It is built before the top bar, and the bar's
// way out stays in reach while the card is up. SkipStage is the way on from here.
void BuildNoStage(GameObject& root, MissionCtrl& ctrl) {
    GameObject& card =
        ui::Panel(root, "MissionNoStage", {{0.5f, 0.5f}, {0, -40}, {620, 420}}, theme::kCard)
            .gameObject();
    mainui::Icon(card, "MissionNoStageIcon", {{0.5f, 1}, {0, -90}, {120, 120}}, navicons::kHelp,
                 100, theme::kAccent);
    ctrl.MissionNoStageTxt =
        &ui::Label(card, "MissionNoStageTxt", {{0.5f, 0.5f}, {0, 0}, {560, 100}}, "",
                   theme::kBodySize, TextAnchor::MiddleCenter, theme::kText);
    ctrl.MissionNoStageBtn =
        &ui::ButtonWith(
             card, "MissionNoStageBtn", {{0.5f, 0}, {0, 70}, {280, 90}}, ui::T("跳過", "跳过"),
             "MissionCtrl.SkipStage", [&ctrl] { ctrl.SkipStage(); }, theme::kAccent)
             .gameObject();
    ctrl.MissionNoStage = &card;
    card.SetActive(false);
}

void BuildCharacterHint(GameObject& root, MissionCtrl& ctrl, MainLanguage& lang) {
    GameObject& card = mainui::ModalCard(root, "MissionCharacterHint", "MissionCharacterHintCard",
                                         {{0.5f, 0.5f}, {0, 0}, {660, 900}});
    ctrl.MissionCharacterHintIcon =
        &mainui::Icon(card, "MissionCharacterHintIcon", {{0.5f, 1}, {0, -90}, {140, 140}},
                      navicons::kExplore, 110, theme::kAccent);
    // Under the video: seen until the video's first picture covers it.
    lang.MissionCharacterHintVideoLoading = &ui::Label(
        card, "MissionCharacterHintVideoLoading", {{0.5f, 0.5f}, {0, 30}, {600, 60}},
        "操作教學影片讀取中...", theme::kBodySize, TextAnchor::MiddleCenter, theme::kTextSoft);
    GameObject& video =
        ui::Node(card, "MissionCharacterVideo", {{0.5f, 0.5f}, {0, -30}, {620, 560}});
    ctrl.MyVideo = BuildVideoPanel(video, "MissionCharacterVideoRoot").root;
    // Added after the video panel to lie over its picture. It takes the middle part of the node,
    // from 80 units below the centre to 200 above, and leaves the strip underneath to the panel.
    Button& tap = ui::Node(video, "MissionCharacterVideoTap", {{0.5f, 0.5f}, {0, 60}, {620, 280}})
                      .AddComponent<Button>();
    tap.Bind("MissionCtrl.CharacterPlayVideo", [&ctrl] { ctrl.CharacterPlayVideo(); });
    Button& start = ui::ButtonWith(
        card, "MissionCharacterHintBtn", {{0.5f, 0}, {0, 70}, {300, 90}}, ui::T("下一步", "下一步"),
        "MissionCtrl.CloseCharacter", [&ctrl] { ctrl.CloseCharacter(); }, theme::kAccentWarm);
    lang.MissionCharacterHintBtnText = &NamedCaption(start, "MissionCharacterHintBtnText");
    // The cover around the card is what the controller shows and hides, so the dimming and the
    // card come and go together. The leave dialog and the result panel below do the same.
    ctrl.MissionCharacterHint = card.parent();
    ctrl.MissionCharacterHint->SetActive(false);
}

void BuildLeaveDialog(GameObject& root, MissionCtrl& ctrl, MainLanguage& lang) {
    GameObject& card = mainui::ModalCard(root, "MissionLeaveBG", "MissionLeaveCard",
                                         {{0.5f, 0.5f}, {0, 0}, {600, 480}});
    // The kind's name; the label setter's DetailMission is the learning record's line.
    ui::Label(card, "MissionLeaveTitle", {{0.5f, 1}, {0, -60}, {540, 60}},
              ui::T("探索任務", "探索任务"), theme::kHeadingSize, TextAnchor::MiddleCenter,
              theme::kAccent);
    lang.MissionLeaveText = &ui::Label(
        card, "MissionLeaveText", {{0.5f, 1}, {0, -190}, {540, 160}},
        ui::T("是否確定離開？\r\n所有紀錄將無法保存。", "是否确定离开？\r\n所有记录将无法保存。"),
        theme::kBodySize, TextAnchor::MiddleCenter, theme::kText);
    // Passes false, while the result panel's button calls the same method with true. The flag is
    // how CloseUI tells a mission given up from one that was finished.
    Button& yes = ui::ButtonWith(
        card, "MissionLeaveYesBtn", {{0.5f, 0}, {-140, 80}, {240, 90}},
        ui::T("確定離開", "确定离开"), "MissionCtrl.CloseUI", [&ctrl] { ctrl.CloseUI(false); },
        theme::kQuiet);
    lang.MissionLeaveYes = &NamedCaption(yes, "MissionLeaveYes");
    // Calls IsCloseUIClose, the counterpart of the top bar's IsCloseUIOpen. The two buttons are
    // 240 wide at -140 and 140, which keeps 40 units between them.
    Button& no = ui::ButtonWith(
        card, "MissionLeaveNoBtn", {{0.5f, 0}, {140, 80}, {240, 90}}, ui::T("我要留下", "我要留下"),
        "MissionCtrl.IsCloseUIClose", [&ctrl] { ctrl.IsCloseUIClose(); }, theme::kAccent);
    lang.MissionLeaveNoText = &NamedCaption(no, "MissionLeaveNoText");
    ctrl.MissionLeaveBG = card.parent();
    ctrl.MissionLeaveBG->SetActive(false);
}

void BuildResultPanel(GameObject& root, MissionCtrl& ctrl, MainLanguage& lang) {
    GameObject& card = mainui::ModalCard(root, "MissionResultBG", "MissionResultCard",
                                         {{0.5f, 0.5f}, {0, 0}, {600, 620}});
    mainui::Icon(card, "MissionResultIcon", {{0.5f, 1}, {0, -100}, {140, 140}},
                 navicons::kCheckCircle, 120, theme::kDone);
    lang.MissionResultHintSub = &ui::Label(
        card, "MissionResultHintSub", {{0.5f, 1}, {0, -210}, {540, 60}}, ui::T("恭喜!!", "恭喜!!"),
        theme::kTitleSize, TextAnchor::MiddleCenter, theme::kText);
    lang.MissionResultHint =
        &ui::Label(card, "MissionResultHint", {{0.5f, 1}, {0, -280}, {540, 50}},
                   ui::T("通關等級為", "通关等级为"), theme::kBodySize, TextAnchor::MiddleCenter,
                   theme::kTextSoft);
    ctrl.MissionLinkResultScore =
        &ui::Label(card, "MissionLinkResultScore", {{0.5f, 1}, {0, -370}, {540, 110}}, "",
                   theme::kTitleSize + 40, TextAnchor::MiddleCenter, theme::kAccentWarm);
    // Sits between the grade, which ends 425 units down, and the back button, which starts at 495.
    // It takes 435 to 475 and starts hidden, so a result without skipped stages shows no empty
    // line.
    ctrl.MissionResultSkipped =
        &ui::Label(card, "MissionResultSkipped", {{0.5f, 1}, {0, -455}, {540, 40}}, "",
                   theme::kSmallSize, TextAnchor::MiddleCenter, theme::kTextSoft);
    ctrl.MissionResultSkipped->gameObject().SetActive(false);
    // The finished way out: true here, against false from the leave dialog.
    Button& back = ui::ButtonWith(
        card, "MissionResultBtn", {{0.5f, 0}, {0, 80}, {300, 90}}, ui::T("返回", "返回"),
        "MissionCtrl.CloseUI", [&ctrl] { ctrl.CloseUI(true); }, theme::kAccent);
    lang.MissionResultBtnText = &NamedCaption(back, "MissionResultBtnText");
    ctrl.MissionResultBG = card.parent();
    ctrl.MissionResultBG->SetActive(false);
}

}  // namespace

// The order of the calls is the drawing order, as later children of the root lie over earlier
// ones: pages and stages, then the bar, then the read stage, then the three modal panels. Moving a
// call changes what covers what.
MissionCtrl& BuildMissionScreen(GameObject& canvas, MainLanguage& lang,
                                DynamicDataSetLoader& loader) {
    // The controller hangs on the canvas beside the root, so hiding the root at the end doesn't
    // deactivate it and it can open the screen later.
    auto& ctrl = canvas.AddChild("MissionCtrl").AddComponent<MissionCtrl>();
    GameObject& root =
        ui::Panel(canvas, "MissionRoot", ui::Fill(), theme::kBackground).gameObject();
    ctrl.MissionRoot = &root;
    // One audio root serves the mission and its stages, so it must exist before the builders that
    // take it.
    AudioRoot& audio = BuildAudioRoot(root, "MissionAudioRoot");
    ctrl.MyAudio = &audio;
    ctrl.PassSound = PassChime();
    ctrl.MyHelpCtrl = &BuildHelpPage(root, ctrl, audio, lang);
    ctrl.MyARCtrl = &BuildARStage(root, ctrl, audio, loader, lang);
    ctrl.MyChooseCtrl = &BuildChooseStage(root, StageArea(), ctrl, audio);
    ctrl.MySpellCtrl = &BuildSpellStage(root, StageArea(), ctrl, audio);
    // Kept in a local because the stage has to be moved once the bar exists.
    MissionReadCtrl& read = BuildReadStage(root, StageArea(), ctrl, audio, lang);
    ctrl.MyReadCtrl = &read;
    ctrl.MyCombineCtrl = &BuildCombineStage(root, StageArea(), ctrl, audio);
    ctrl.MyLinkCtrl = &BuildLinkStage(root, StageArea(), ctrl, audio);
    BuildNoStage(root, ctrl);
    BuildTopBar(root, ctrl, lang);
    // The read stage is drawn after the bar (it keeps below it): its recording panel is then
    // the top panel, which Esc closes, rather than the bar's way out of the mission.
    read.MissionRead->SetSiblingIndex(static_cast<int>(root.childCount()) - 1);
    BuildCharacterHint(root, ctrl, lang);
    // The character videos head the content list in the order of the stage kinds, modes 2 to 7.
    ctrl.HintVideoLink = {"video/hint_ar.mp4",      "video/hint_read.mp4",
                          "video/hint_link.mp4",    "video/hint_choose.mp4",
                          "video/hint_combine.mp4", "video/hint_spell.mp4"};
    // Icon font glyphs: AR, record voice over, link, check box, sort, spellcheck.
    ctrl.HintIconState = {navicons::kViewInAr, "\uE91F", "\uE157", "\uE834", "\uE164", "\uE8CE"};
    // The leave dialog comes after the character card, so it is drawn over it. The result panel is
    // built last and lies above both.
    BuildLeaveDialog(root, ctrl, lang);
    BuildResultPanel(root, ctrl, lang);
    // Done after the builders have run, so the whole tree is in place before it is hidden. The
    // children keep the active states set above.
    root.SetActive(false);
    return ctrl;
}

}  // namespace app
