/*
 * Assembles sound objects from an AudioSource and the component that drives it. BuildAudioPanel
 * puts one AudioRoot on the panel and gives it to both the play button's and the time line's
 * component, so the two act on the same sound. BuildAudioRoot makes that wrapper without controls,
 * and BuildButtonSound pairs a source with a generated click.
 */
#include "app/scenes/audio_panel.h"

#include <cmath>

#include "app/scenes/icons.h"
#include "app/scenes/media_widgets.h"

namespace app {

using namespace engine;

namespace {

engine::AudioSource& QuietSource(GameObject& obj) {
    auto& s = obj.AddComponent<AudioSource>();
    s.playOnAwake = false;
    return s;
}

// 40 ms of a decaying 1.5 kHz tone: a soft click.
std::shared_ptr<AudioClip> Tick() {
    // A 25th of the rate is 882 samples; by the last one the decay has brought the tone down to
    // about 3%.
    constexpr int kRate = 22050;
    auto clip = AudioClip::Create("ButtonSound", kRate / 25, 1, kRate);
    for (int i = 0; i < clip->samples(); ++i) {
        float t = static_cast<float>(i) / kRate;
        clip->data[i] = 0.4f * std::exp(-t * 90) * std::sin(2 * 3.14159265f * 1500 * t);
    }
    return clip;
}

}  // namespace

AudioRoot& BuildAudioRoot(GameObject& parent, const std::string& name) {
    GameObject& obj = parent.AddChild(name);
    auto& root = obj.AddComponent<AudioRoot>();
    root.source = &QuietSource(obj);
    return root;
}

AudioPanel BuildAudioPanel(GameObject& parent, const std::string& name, ui::Place place) {
    Image& bg = ui::Panel(parent, name, place, {1, 1, 1, 0.96f});
    GameObject& panel = bg.gameObject();
    auto& root = panel.AddComponent<AudioRoot>();
    root.source = &QuietSource(panel);

    auto& play = panel.AddChild("AudioPlay").AddComponent<AudioPlay>();
    play.audioCtrl = &root;
    play.PlayBtn = icons::kPlay;
    play.PauseBtn = icons::kPause;
    const float h = place.size.y;
    // The callback keeps a reference to the play component, which lives under the same panel as
    // the button.
    Button& btn =
        ui::IconButton(panel, "PlayAudioBtn", {{0, 0.5f}, {h / 2, 0}, {h * 0.8f, h * 0.8f}},
                       icons::kPlay, "AudioPlay.playAudio", [&play] { play.playAudio(); });
    play.PlayAudioBtn = &btn.gameObject();

    auto& seek = panel.AddChild("AudioSeek").AddComponent<AudioSeek>();
    seek.audioCtrl = &root;
    // What the button and the margins leave: for a 560 x 110 panel the track is 406 wide. It runs
    // from 121 to 527, 22 past the button's right edge at 99 and 33 short of the panel's.
    const float trackWidth = place.size.x - h * 1.4f;
    ui::TimeLine line =
        ui::TimeLineWith(panel, "TimelineCtrl", "Timeline", "Playbar",
                         {{1, 0.5f}, {-trackWidth / 2 - h * 0.3f, 0}, {trackWidth, 14}},
                         ui::FillBy::Width, [&seek] { seek.seekTime(); });
    seek.TimelineCtrl = &line.dragBar->gameObject();
    seek.Timeline = line.track;
    seek.Playbar = line.fill;
    return {&root, &play, &seek};
}

BtnSound& BuildButtonSound(GameObject& parent) {
    GameObject& obj = parent.AddChild("BtnSound");
    auto& sound = obj.AddComponent<BtnSound>();
    sound.source = &QuietSource(obj);
    sound.ButtonSound = Tick();
    return sound;
}

}  // namespace app
