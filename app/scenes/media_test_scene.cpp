// A developer scene to try the media panels: the video panel over the screen, a row of the
// content folder's demo clips to load into it, and the audio panel with a demo sound.
#include <filesystem>

#include "app/scenes/audio_panel.h"
#include "app/scenes/scenes.h"
#include "app/scenes/ui_builder.h"
#include "app/scenes/video_panel.h"
#include "engine/app/application.h"
#include "engine/assets/asset_files.h"

namespace app {

using namespace engine;

namespace {

const char* const kDemoClips[] = {"video/intro.mp4", "video/plant.mp4", "video/help.mp4"};
const char* const kDemoSound = "dict/apple.mp3";

std::string ContentFile(const std::string& name) {
    return Application::persistentDataPath() + "/" + name;
}

void BuildClipButtons(GameObject& header, VideoRoot& video) {
    float x = -250;
    for (const char* name : kDemoClips) {
        const std::string path = ContentFile(name);
        if (!std::filesystem::exists(path)) continue;
        const std::string caption = std::filesystem::path(name).stem().string();
        ui::ButtonWith(header, "Clip_" + caption, {{0.5f, 0}, {x, 45}, {160, 64}}, caption,
                       "VideoRoot.SetVideoMgn",
                       [&video, link = "file://" + path] { video.SetVideoMgn(link); });
        x += 180;
    }
}

}  // namespace

void BuildMediaTestScene() {
    GameObject& canvas = ui::Canvas("MediaTestCanvas");
    ui::Panel(canvas, "Background", ui::Fill(), {0.95f, 0.97f, 1, 1}).raycastTarget = false;
    GameObject& header = ui::Node(canvas, "MediaTestHeader", {});
    header.rect.anchorMin = {0, 1};
    header.rect.anchorMax = {1, 1};
    header.rect.pivot = {0.5f, 1};
    header.rect.SetOffsetMin({0, -165});
    header.rect.SetOffsetMax({0, 0});
    ui::Label(header, "MediaTestTitle", {{0, 1}, {130, -40}, {240, 60}}, ui::T("影音", "影音"), 40);
    AudioPanel audio =
        BuildAudioPanel(header, "MediaTestAudioRoot", {{1, 1}, {-200, -40}, {380, 70}});
    if (auto clip = LoadAudioFile(ContentFile(kDemoSound))) audio.root->SetAudio(clip);
    // After the header: in full screen the panel covers it.
    VideoPanel video = BuildVideoPanel(canvas, "MediaTestVideoRoot");
    BuildClipButtons(header, *video.root);
    BuildButtonSound(canvas);
    video.root->SetVideoMgn(VideoRoot::kBlankVideo);
}

}  // namespace app
