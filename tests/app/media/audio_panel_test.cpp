/*
 * Runs the audio panel on a canvas of its own with generated clips, checking that its parts agree
 * on one audio source. Seeking moves the source's position, while the time line and the button
 * picture are brought up to date from it as frames run. That is why the tests run a frame between
 * a change and a look at the panel.
 */
#include "app/scenes/audio_panel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/media/button_picture.h"
#include "app/scenes/icons.h"
#include "engine/ui/canvas.h"
#include "tests/app/support/app_fixture.h"

using namespace app;

namespace {

// The tests use only the length: 3 seconds give 24,000 samples on one channel.
std::shared_ptr<engine::AudioClip> Silence(float seconds) {
    constexpr int kRate = 8000;
    return engine::AudioClip::Create("clip", static_cast<int>(seconds * kRate), 1, kRate);
}

// The audio panel on a canvas of its own.
struct AudioPanelTest : apptest::AppFixture {
    AudioPanelTest() {
        engine::GameObject& canvas = ui::Canvas("AudioTestCanvas");
        panel = BuildAudioPanel(canvas, "TestAudioRoot", {{0.5f, 0.5f}, {0, 0}, {560, 110}});
        Frames(1);
    }
    // There are two bars: this one takes the drag, and the one read by Shown displays the
    // position.
    engine::Scrollbar& DragBar() {
        return *panel.seek->TimelineCtrl->GetComponent<engine::Scrollbar>();
    }
    float Shown() { return panel.seek->Timeline->GetComponent<engine::Scrollbar>()->value; }
    AudioPanel panel;
};

TEST_F(AudioPanelTest, SeekingCutsToWholeSecondsOfTheClip) {
    panel.root->SetAudio(Silence(3.8f));
    // The value is multiplied by the full length and then cut: 0.99 * 3.8 = 3.76 gives 3. Cutting
    // the length to 3 first would give 2.97 and so 2.
    struct Case {
        float value, seconds;
    } cases[] = {{0.5f, 1}, {0.99f, 3}, {0.1f, 0}, {1, 3}};
    for (const auto& c : cases) {
        DragBar().SetValue(c.value);
        EXPECT_FLOAT_EQ(panel.root->source->time(), c.seconds) << c.value;
    }
}

TEST_F(AudioPanelTest, TimeLineFollowsThePositionAndIsEmptyWithoutAClip) {
    Frames(2);
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(panel.root->mediaDuration, 0);
    // Without a clip the length is 0, and dividing the position by it would give NaN, which would
    // then spread into the layout.
    EXPECT_FALSE(std::isnan(panel.seek->Playbar->rect.sizeDelta.x));
    EXPECT_EQ(panel.seek->Playbar->rect.sizeDelta.x, 0);

    // Stopping must also work while no clip is set.
    panel.root->StopAudio();
    panel.root->SetAudio(Silence(2));
    panel.root->PlayAudio();
    RunFor(1);
    Frames(1);
    // One second of two is half the bar; the tolerance of 0.04 allows 0.08 seconds either way.
    EXPECT_NEAR(Shown(), 0.5f, 0.04f);
    float trackWidth = engine::LayoutRect(*panel.seek->Timeline).width;
    EXPECT_NEAR(panel.seek->Playbar->rect.sizeDelta.x, Shown() * trackWidth, 1e-3);
    // Makes sure that the track was really laid out, since the width check above would also pass
    // with a width of 0.
    EXPECT_GT(trackWidth, 300);
}

TEST_F(AudioPanelTest, PlayButtonTogglesAndShowsTheSourceState) {
    panel.root->SetAudio(Silence(3));
    // The picture follows the source's state on the next frame, not the press itself, so it is
    // also right when StopAudio is called from elsewhere.
    Frames(1);
    EXPECT_EQ(ButtonPicture(panel.play->PlayAudioBtn), icons::kPlay);
    panel.play->playAudio();
    Frames(15);
    EXPECT_TRUE(panel.root->source->isPlaying());
    EXPECT_EQ(ButtonPicture(panel.play->PlayAudioBtn), icons::kPause);
    // Stopping pauses without a rewind; playing again carries on.
    panel.root->StopAudio();
    Frames(1);
    float at = panel.root->source->time();
    EXPECT_GT(at, 0.4f);
    EXPECT_EQ(ButtonPicture(panel.play->PlayAudioBtn), icons::kPlay);
    panel.play->playAudio();
    Frames(1);
    EXPECT_GE(panel.root->source->time(), at);
    // Setting the clip again starts it over, stopped.
    panel.root->SetAudio(panel.root->source->clip.shared());
    EXPECT_FALSE(panel.root->source->isPlaying());
    EXPECT_EQ(panel.root->source->time(), 0);
}

TEST_F(AudioPanelTest, OneShotsPlayOverTheClip) {
    engine::GameObject& canvas = *engine->Find("AudioTestCanvas");
    BtnSound& click = BuildButtonSound(canvas);
    Frames(1);
    click.PlayBtnSound();
    // The click plays on a source of its own, so it is not in the panel's count, which is 1 below
    // from the panel's own one-shot.
    EXPECT_EQ(click.source->oneShotCount(), 1);
    EXPECT_GT(click.ButtonSound->samples(), 0);
    panel.root->SetAudio(Silence(3));
    panel.root->PlayAudio();
    panel.root->AudioOneShot(click.ButtonSound);
    EXPECT_TRUE(panel.root->source->isPlaying());
    EXPECT_EQ(panel.root->source->oneShotCount(), 1);
}

}  // namespace
