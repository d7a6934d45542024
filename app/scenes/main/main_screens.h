// The screens of the main scene, one builder each. A builder makes its screen's objects, names
// them after the controller fields, wires those fields and binds the buttons to the
// controller's operations; main_scene.cpp calls them in drawing order and wires what crosses
// screens.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/scenes/ui_builder.h"

namespace app {

class MainLanguage;
class MainInitial;
class MapCtrl;
class LocMenuCtrl;
class NewsCtrl;
class VocListCtrl;
class ARMediaCtrl;
class ARShowFullScreen;
class ARPhotoCtrl;
class VideoRoot;
class ARGameCtrl;
class MissionCtrl;
class DynamicDataSetLoader;
class SurMainCtrl;
class TitleMenuCtrl;
class ExtCtrl;
class ShowRecCtrl;
class FileDownLoad;
class AudioRoot;
class MissionChooseCtrl;
class MissionSpellCtrl;
class MissionReadCtrl;
class MissionCombineCtrl;
class MissionLinkCtrl;

// The campus map with its top bar, markers and the map list.
MapCtrl& BuildMapScreen(engine::GameObject& canvas, MainLanguage& lang);
// The course menu of a point, its info panel and its start panel.
LocMenuCtrl& BuildLocMenu(engine::GameObject& canvas, MainLanguage& lang);
// The activities' roots, drawn over the map and the course menu; the matching game's is built
// by BuildARGameScreen (app/scenes/ar_game_screen.h), AR multimedia's by BuildARMediaScreen,
// and both are filled in by the main scene.
struct Activities {
    VocListCtrl* voc;
    ARMediaCtrl* media;
    ARGameCtrl* game;
    MissionCtrl* mission;
    SurMainCtrl* sur;
};
Activities BuildActivityRoots(engine::GameObject& canvas, MainLanguage& lang);
// The exploration mission with its stages, dialogs and panels; its AR stage draws the targets of
// `loader`.
MissionCtrl& BuildMissionScreen(engine::GameObject& canvas, MainLanguage& lang,
                                DynamicDataSetLoader& loader);
// The mission's choice and spelling stages over `area` of the mission root, playing their sounds
// on the mission's audio player.
MissionChooseCtrl& BuildChooseStage(engine::GameObject& root, const ui::Place& area,
                                    MissionCtrl& mission, AudioRoot& audio);
MissionSpellCtrl& BuildSpellStage(engine::GameObject& root, const ui::Place& area,
                                  MissionCtrl& mission, AudioRoot& audio);
// The read-aloud stage (its recording panel over it) and the sentence-order stage, likewise.
MissionReadCtrl& BuildReadStage(engine::GameObject& root, const ui::Place& area,
                                MissionCtrl& mission, AudioRoot& audio, MainLanguage& lang);
MissionCombineCtrl& BuildCombineStage(engine::GameObject& root, const ui::Place& area,
                                      MissionCtrl& mission, AudioRoot& audio);
MissionLinkCtrl& BuildLinkStage(engine::GameObject& root, const ui::Place& area,
                                MissionCtrl& mission, AudioRoot& audio);
// AR multimedia: the screen "ARShowRoot" over the camera picture, drawing the targets of
// `loader`, with its controller "ARMediaCtrl", audio player and video panel.
ARMediaCtrl& BuildARMediaScreen(engine::GameObject& canvas, MainLanguage& lang,
                                DynamicDataSetLoader& loader);
// AR multimedia's companions, over its screen: the full-screen video view "ARShowFullScreenBG"
// of `video` (controller "ARShowFullScreen") and photo capture "ARPhotoRoot" (controller
// "ARPhotoCtrl"), which poses a copy of a model in front of the camera of `loader`.
ARShowFullScreen& BuildARFullScreen(engine::GameObject& canvas, ARMediaCtrl& media,
                                    VideoRoot& video);
ARPhotoCtrl& BuildARPhotoScreen(engine::GameObject& canvas, MainLanguage& lang,
                                DynamicDataSetLoader& loader, AudioRoot& audio);
// The illustrated dictionary: the word screen "VocListRoot" with its recording panel
// "VocRecRoot", the controller "VocListCtrl" with its recorder and audio player "VocAudioRoot".
VocListCtrl& BuildVocListScreen(engine::GameObject& canvas, MainLanguage& lang);
// The title menu's page (news, extensions, records, the resource download and logout), its
// three screens, and over them the title button.
TitleMenuCtrl& BuildTitleMenu(engine::GameObject& canvas, FileDownLoad& download,
                              MainLanguage& lang);
NewsCtrl& BuildNewsScreen(engine::GameObject& canvas, MainLanguage& lang);
ExtCtrl& BuildExtScreen(engine::GameObject& canvas, MainLanguage& lang);
ShowRecCtrl& BuildRecordScreen(engine::GameObject& canvas, MainLanguage& lang);
void BuildTitleButton(engine::GameObject& canvas, TitleMenuCtrl& title);
// The records' detail panel, over the title button (it has its own close controls).
void BuildRecordDetail(engine::GameObject& canvas, ShowRecCtrl& records, MainLanguage& lang);
// What greets the pupil: the top news and, over it, the AR safety warning.
void BuildTopNews(engine::GameObject& canvas, NewsCtrl& news, MainLanguage& lang);
void BuildARWarning(engine::GameObject& canvas, MainInitial& initial, MainLanguage& lang);

// Pieces the main scene's builders share.
namespace mainui {
// A full-screen dim backdrop named `rootName` that swallows taps, holding a white card at
// `card`; returns the card (its parent is the backdrop).
engine::GameObject& ModalCard(engine::GameObject& canvas, const std::string& rootName,
                              const std::string& cardName, const ui::Place& card);
// A label of the icon font.
engine::Text& Icon(engine::GameObject& parent, const std::string& name, const ui::Place& place,
                   const char* glyph, int size, engine::Color color);
// A button showing one icon, with no background of its own when `fill` is clear.
engine::Button& IconButton(engine::GameObject& parent, const std::string& name,
                           const ui::Place& place, const char* glyph, int size,
                           engine::Color glyphColor, engine::Color fill,
                           const std::string& operation, std::function<void()> onClick);
// Panels over the camera picture of the AR screens.
inline constexpr engine::Color kOverCamera{0.07f, 0.2f, 0.36f, 0.85f};
// The top bar of an AR screen, `barName`: the way back `backName` at the left, bound to
// `operation`, and the title label `titleName` showing `title`.
struct CameraBar {
    engine::Button* back = nullptr;
    engine::Text* title = nullptr;
};
CameraBar CameraTopBar(engine::GameObject& root, const std::string& barName,
                       const std::string& backName, const std::string& titleName,
                       const std::string& title, const std::string& operation,
                       std::function<void()> onBack);
// A full-screen page named `rootName` on the app's background, with a top bar like the map's
// holding the title label `titleName` (its text `title`); `body` fills the rest, its top edge
// under the bar.
struct Page {
    engine::GameObject* root = nullptr;
    engine::Text* title = nullptr;
    engine::GameObject* body = nullptr;
};
Page FullPage(engine::GameObject& canvas, const std::string& rootName, const std::string& titleName,
              const std::string& title);
// Where a page's scrolling list sits in its body: clear of the corners' version label.
inline const ui::Place kPageListPlace{{0.5f, 0.5f}, {0, 18}, {720 - 2 * 24, 1112 - 24 - 60}};
// A message with an icon above it, centred in `parent`, for a screen with nothing to show.
engine::GameObject& EmptyState(engine::GameObject& parent, const std::string& name,
                               const char* glyph, const std::string& text);
// A bar of `size` filled from the left by the returned image (its fill amount, from 0 to 1).
engine::Image& ProgressBar(engine::GameObject& parent, const std::string& name,
                           const ui::Place& place, engine::Color fill);
// A 1 x 1 picture of one colour (for sprites that differ only in colour).
std::shared_ptr<engine::Sprite> ColourSprite(engine::Color color, const std::string& name);
// A white disc with a soft edge, to be tinted by an image's colour.
std::shared_ptr<engine::Sprite> DiscSprite();
// A round icon button with a caption under it (none when `caption` is empty).
engine::Button& RoundButton(engine::GameObject& parent, const std::string& name, ui::Place place,
                            const char* icon, const std::string& caption,
                            const std::string& operation, std::function<void()> onClick,
                            engine::Color color);
// The wave bars of a recording panel, "WaveLineRoot" with one child per bar.
engine::GameObject& WaveLines(engine::GameObject& parent, engine::Color color);
}  // namespace mainui

}  // namespace app
