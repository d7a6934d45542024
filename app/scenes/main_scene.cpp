#include "app/arlearn/ar_game_ctrl.h"
#include "app/arlearn/ar_media_ctrl.h"
#include "app/content/list_refresh.h"
#include "app/content/file_download.h"
#include "app/core/main_language.h"
#include "app/dictionary/voc_list_ctrl.h"
#include "app/mission/mission_ctrl.h"
#include "app/navigation/loc_menu_ctrl.h"
#include "app/navigation/main_initial.h"
#include "app/navigation/map_ctrl.h"
#include "app/navigation/title_menu_ctrl.h"
#include "app/panorama/sur_main_ctrl.h"
#include "app/scenes/ar_camera.h"
#include "app/scenes/ar_game_screen.h"
#include "app/scenes/audio_panel.h"
#include "app/scenes/common_widgets.h"
#include "app/scenes/content_panel.h"
#include "app/scenes/main/main_screens.h"
#include "app/scenes/main/theme.h"
#include "app/scenes/scenes.h"
#include "app/scenes/ui_builder.h"
#include "app/scenes/video_panel.h"

namespace app {

using namespace engine;

namespace {

// Over the download panel while a file keeps failing to arrive.
void BuildDownloadError(GameObject& panel, FileDownLoad& download, MainLanguage& lang) {
    GameObject& card = mainui::ModalCard(panel, "FileErrorRoot", "FileErrorCard",
                                         {{0.5f, 0.5f}, {0, 0}, {620, 360}});
    lang.FileErrorMsg =
        &ui::Label(card, "FileErrorMsg", {{0.5f, 0.5f}, {0, 70}, {560, 120}}, "唉呦！連線失敗。",
                   theme::kTitleSize, TextAnchor::MiddleCenter, theme::kText);
    Button& button = ui::ButtonWith(
        card, "FileErrorBtn", {{0.5f, 0.5f}, {0, -90}, {420, 100}}, "回首頁，再試一次",
        "FileDownLoad.CloseError", [&download] { download.CloseError(); }, theme::kAccent);
    lang.FileErrorBtnText = &NamedCaption(button, "FileErrorBtnText");
    download.FileErrorRoot = card.parent();
    download.FileErrorRoot->SetActive(false);
}

// The resource download panel: the shared content panel plus a cancel button, as a card over a
// dim backdrop (it opens over the title menu's white rows).
void BuildDownloadPanel(GameObject& canvas, FileDownLoad& download, MainLanguage& lang) {
    ContentPanelLabels labels = BuildContentPanel(
        canvas, download, "FileDownLoad.DoAction", [&download] { download.DoAction(); },
        "FileCheckBtnText");
    GameObject& root = *download.FileCheckRoot;
    const Vec2 cardSize = root.rect.sizeDelta;
    root.rect.SetStretch();
    root.GetComponent<Image>()->color = theme::kDim;
    GameObject& card =
        ui::Panel(root, "FileCheckCard", {{0.5f, 0.5f}, {0, 0}, cardSize}, theme::kCard)
            .gameObject();
    card.SetSiblingIndex(0);
    lang.FileCheckDownloading = labels.downloading;
    lang.FileCheckBtnText = labels.confirmCaption;
    download.FileCheckBtn->rect.anchoredPosition.x = -120;
    Button& cancel = ui::ButtonWith(*download.FileCheckRoot, "FileCancelBtn",
                                    {{0.5f, 0.5f}, {120, -160}, {200, 80}}, ui::T("取消", "取消"),
                                    "FileDownLoad.CloseUI", [&download] { download.CloseUI(); },
                                    {0.45f, 0.5f, 0.56f, 1});
    download.FileCancelBtn = &cancel.gameObject();
    download.FileCancelBtn->SetActive(false);
    BuildDownloadError(root, download, lang);
}

// The scene's shared video panel, hidden until an activity shows it.
VideoRoot& BuildMainVideo(GameObject& canvas) {
    GameObject& holder = ui::Node(canvas, "MainVideo", ui::Fill());
    VideoRoot& root = *BuildVideoPanel(holder, "MainVideoRoot").root;
    // The holder is what gets hidden, not the VideoRoot returned, so whoever shows the video has
    // to activate "MainVideo".
    holder.SetActive(false);
    return root;
}

}  // namespace

// The main scene, bottom to top: the AR camera's view, the campus map, the course menu with its
// panels, the activities and their video panel, the title menu with its screens and the title
// button, the top news and the AR warning, the download panel and the common widgets.
void BuildMainScene() {
    GameObject& canvas = ui::Canvas("MainCanvas");
    ui::Panel(canvas, "Background", ui::Fill(), theme::kBackground).raycastTarget = false;
    DynamicDataSetLoader& loader = BuildARCamera(canvas);
    auto& download = canvas.AddChild("FileDownLoad").AddComponent<FileDownLoad>();
    canvas.AddChild("ListRefresh").AddComponent<ListRefresh>();
    auto& lang = canvas.AddChild("MainLanguage").AddComponent<MainLanguage>();
    auto& initial = canvas.AddChild("MainInitial").AddComponent<MainInitial>();

    MapCtrl& map = BuildMapScreen(canvas, lang);
    LocMenuCtrl& menu = BuildLocMenu(canvas, lang);
    Activities activities = BuildActivityRoots(canvas, lang);
    activities.mission = &BuildMissionScreen(canvas, lang, loader);
    activities.media = &BuildARMediaScreen(canvas, lang, loader);
    activities.game =
        &BuildARGameScreen(canvas, loader, BuildAudioRoot(canvas, "ARGameAudio"), &lang);
    VideoRoot& video = BuildMainVideo(canvas);
    TitleMenuCtrl& title = BuildTitleMenu(canvas, download, lang);
    NewsCtrl& news = BuildNewsScreen(canvas, lang);
    ExtCtrl& ext = BuildExtScreen(canvas, lang);
    ShowRecCtrl& records = BuildRecordScreen(canvas, lang);
    BuildTitleButton(canvas, title);
    BuildRecordDetail(canvas, records, lang);
    BuildTopNews(canvas, news, lang);
    BuildARWarning(canvas, initial, lang);
    BuildDownloadPanel(canvas, download, lang);
    // The version shows on the title menu: over the panorama and the full-screen video it
    // would cover their controls.
    BuildCommonWidgets(canvas, title.TitleMenuRoot);

    map.MyLocCtrl = &menu;
    menu.MyVocCtrl = activities.voc;
    activities.voc->MyLocCtrl = &menu;
    menu.MyMediaCtrl = activities.media;
    activities.media->MyLocCtrl = &menu;
    menu.MyGameCtrl = activities.game;
    activities.game->MyLocCtrl = &menu;
    menu.MyMissionCtrl = activities.mission;
    menu.MySurMainCtrl = activities.sur;
    activities.mission->MyLocCtrl = &menu;
    activities.sur->MainCam = canvas.FindChild("ARCameraView");
    activities.sur->MainUI = canvas.FindChild("MapArea");
    activities.sur->ARVideoRoot = canvas.FindChild("MainVideo");
    activities.sur->ARImageRoot = canvas.FindChild("ARContentView");
    activities.sur->MyLocCtrlReNewRec = [&menu] { menu.ReNewRec(); };
    title.MyNewsCtrl = &news;
    title.MyExtCtrl = &ext;
    title.MyRecCtrl = &records;
    title.LocMenuRoot = menu.LocMenuRoot;
    initial.MyMap = &map;
    initial.MyNews = &news;
    initial.MyVideo = &video;
    initial.MyLoader = &loader;
}

}  // namespace app
