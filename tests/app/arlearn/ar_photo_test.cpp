// Photo capture from AR multimedia on the main scene: posing a copy of the model shown on the bench
// card with one and two fingers, taking the AR view, saving it into the pictures folder of a
// home made for the test, and what the pupil is told when the save fails.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "app/arlearn/ar_photo_ctrl.h"
#include "app/arlearn/ar_photo_touch.h"
#include "app/arlearn/photo_file.h"
#include "app/media/audio_root.h"
#include "engine/core/log.h"
#include "engine/render/png_file.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "tests/app/arlearn/ar_media_fixture.h"
#include "tests/support/scoped_env.h"

using namespace app;
using namespace armediatest;
using testsupport::ScopedEnv;

namespace {

constexpr const char* kSaved = "此圖片已儲存至您的裝置";
constexpr const char* kNotSaved = "無法儲存此圖片，請確認裝置的儲存空間";

std::filesystem::path TestHome() {
    return std::filesystem::temp_directory_path() /
           ("sorvanta-photo-home-" + std::to_string(::getpid()));
}

struct ARPhotoTest : ARMediaTest {
    ARPhotoCtrl* photo = nullptr;
    std::filesystem::path home = TestHome();
    ScopedEnv homeVar{"HOME", TestHome().string()};
    ScopedEnv pictures{"XDG_PICTURES_DIR", std::nullopt};
    ScopedEnv config{"XDG_CONFIG_HOME", std::nullopt};

    void SetUp() override {
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        ARMediaTest::SetUp();
        photo = media->MyPhotoCtrl;
        ASSERT_NE(photo, nullptr);
    }
    void TearDown() override { std::filesystem::remove_all(home); }

    // The model shown on the bench card, and posing started from its photo button.
    void ShowModel() {
        Course("", "post");
        Open();
        See("bench", kTracked);
        Frames(3);
    }
    void StartPosing() {
        ShowModel();
        ASSERT_TRUE(Active("ARShowPhotoBtn"));
        ASSERT_TRUE(Press("ARShowPhotoBtn"));
        ASSERT_TRUE(Active("ARPhotoRoot"));
        ASSERT_NE(photo->NowTheme, nullptr);
    }
    engine::Vec3 Anchor() const { return photo->ARCameraPoint->transform.localPosition; }
    float Scale() const { return photo->NowTheme->transform.localScale.x; }
    bool CameraRunning() const { return engine::ar::Tracker::Get().cameraRunning(); }
};

void ExpectNear(engine::Vec3 a, engine::Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(ARPhotoTest, OneFingerHeldMovesTheCopyAndTwoTurnAndScaleItWithinItsRange) {
    // A model without a sound is shown and plays its animation silently.
    ShowModel();
    engine::GameObject* model = Handler("bench").MyModel;
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->activeInHierarchy());
    const auto& played = model->GetComponent<engine::Animator>()->history();
    EXPECT_EQ(std::count(played.begin(), played.end(), "play"), 1);
    EXPECT_FALSE(media->MyAudio->source->isPlaying());
    StartPosing();
    engine::GameObject& copy = *photo->NowTheme;
    EXPECT_EQ(copy.parent(), photo->ARCameraPoint);
    EXPECT_FLOAT_EQ(Scale(), 0.0225f);
    EXPECT_EQ(copy.tag, "theme");
    // The model on the card stays where it is.
    EXPECT_EQ(Handler("bench").MyModel->parent(), &Handler("bench").gameObject());
    ExpectNear(Anchor(), {0, 0, 0.25f});

    // A tap shorter than 0.3 s leaves the model; a finger held longer takes it along.
    backend->TouchDown(0, {540, 900});
    RunFor(0.2f);
    backend->TouchUp(0, {540, 900});
    Frames(2);
    ExpectNear(Anchor(), {0, 0, 0.25f});
    backend->TouchDown(0, {540, 900});
    RunFor(0.4f);
    ExpectNear(Anchor(), {-0.0555f + 0.111f * 0.75f, -0.074f + 0.148f * 900 / 1280, 0.25f});
    backend->TouchMove(0, {180, 320});
    Frames(2);
    ExpectNear(Anchor(), {-0.0555f + 0.111f * 0.25f, -0.074f + 0.148f * 0.25f, 0.25f});
    backend->TouchUp(0, {180, 320});
    Frames(2);
    const engine::Vec3 placed = Anchor();

    // Spreading 100 pixels (beyond a tenth of the 720-pixel width) grows it 0.1 a second, to 0.06.
    backend->TouchDown(0, {260, 640});
    backend->TouchDown(1, {460, 640});
    Frames(2);
    backend->TouchMove(1, {560, 640});
    Frames(1);
    const float grown = Scale();
    RunFor(0.2f);
    EXPECT_NEAR(Scale() - grown, 0.02f, 0.004f);
    // A quarter turn of the pair, counter-clockwise, turns the model with it.
    backend->TouchMove(1, {260, 940});
    RunFor(1);
    EXPECT_FLOAT_EQ(Scale(), 0.06f);
    EXPECT_NEAR(copy.transform.localRotation.EulerAngles().z, 90, 0.5f);
    backend->TouchUp(0, {260, 640});
    backend->TouchUp(1, {260, 940});
    Frames(2);
    // Pinching 200 pixels shrinks it to 0.02 and no further; the turn stays.
    backend->TouchDown(0, {160, 640});
    backend->TouchDown(1, {560, 640});
    Frames(2);
    backend->TouchMove(1, {360, 640});
    RunFor(1.5f);
    EXPECT_FLOAT_EQ(Scale(), 0.02f);
    EXPECT_NEAR(copy.transform.localRotation.EulerAngles().z, 90, 0.5f);
    backend->TouchUp(0, {160, 640});
    backend->TouchUp(1, {360, 640});
    Frames(2);
    ExpectNear(Anchor(), placed);  // two fingers never drag

    ASSERT_TRUE(Press("ARPhotoCloseBtn"));
    EXPECT_FALSE(Active("ARPhotoRoot"));
    EXPECT_EQ(photo->NowTheme, nullptr);
    ExpectNear(Anchor(), {0, 0, 0.25f});
    EXPECT_FALSE(photo->MyTouch->enabled());
}

// The picture is the camera view with the posed model; it is saved as PNG into the pictures
// folder, announced, and "saved" shows for 2 s before posing resumes with the camera on again.
TEST_F(ARPhotoTest, TheShutterTakesTheARViewAndSavingWritesItIntoThePicturesFolder) {
    StartPosing();
    // The same view without the model, to find the model in the photo.
    photo->NowTheme->SetActive(false);
    engine::Texture2D bare(720, 1280);
    photo->ARView->RenderToTexture(bare);
    photo->NowTheme->SetActive(true);

    ASSERT_TRUE(Press("ARPhotoShutterBtn"));
    EXPECT_TRUE(Active("ARPhotoViewRoot"));
    EXPECT_FALSE(CameraRunning());
    EXPECT_FALSE(photo->MyTouch->enabled());
    const auto pic = photo->NowPic;
    ASSERT_NE(pic, nullptr);
    ASSERT_EQ(pic->width(), 720);
    ASSERT_EQ(pic->height(), 1280);
    EXPECT_EQ(photo->ARPhotoImage->texture, pic);
    size_t differing = 0;
    for (size_t i = 0; i < pic->pixels().size(); i += 4)
        differing += std::memcmp(&pic->pixels()[i], &bare.pixels()[i], 3) != 0;
    EXPECT_GT(differing, 5000u);

    ASSERT_TRUE(Press("ARPhotoSaveBtn"));
    EXPECT_TRUE(Active("ARPhotoSaveMsg"));
    EXPECT_EQ(photo->ARPhotoSaveMsgText->text, kSaved);
    const std::filesystem::path saved = photo->lastSaved;
    EXPECT_EQ(saved.parent_path(), home / "Pictures" / "ARphoto");
    EXPECT_EQ(saved.filename().string().rfind("image", 0), 0u);
    engine::Frame read;
    ASSERT_TRUE(engine::ReadPng(saved.string(), read));
    EXPECT_EQ(read.pixels(), pic->pixels());
    std::ifstream file(saved, std::ios::binary);
    char header[26] = {};
    ASSERT_TRUE(file.read(header, sizeof header));
    EXPECT_EQ(header[25], 2) << "the photo is a 24-bit RGB picture (PNG colour type 2)";
    EXPECT_TRUE(engine::Debug::Contains("media scanner: new picture " + saved.string()));

    RunFor(1.9f);
    EXPECT_TRUE(Active("ARPhotoSaveMsg"));
    RunFor(0.2f);
    EXPECT_FALSE(Active("ARPhotoSaveMsg"));
    EXPECT_FALSE(Active("ARPhotoViewRoot"));
    EXPECT_TRUE(CameraRunning());
    EXPECT_TRUE(photo->MyTouch->enabled());
    EXPECT_TRUE(photo->isCheck);
}

// Retaking while "saved" still shows: the message's timer ends with the view it was shown on, so
// the next photo's view stays until the pupil leaves it.
TEST_F(ARPhotoTest, ARetakeWhileSavedShowsKeepsTheNextPhotoOnScreen) {
    StartPosing();
    ASSERT_TRUE(Press("ARPhotoShutterBtn"));
    ASSERT_TRUE(Press("ARPhotoSaveBtn"));
    RunFor(0.5f);
    ASSERT_TRUE(Press("ARPhotoRetakeBtn"));
    EXPECT_FALSE(Active("ARPhotoSaveMsg"));
    ASSERT_TRUE(Press("ARPhotoShutterBtn"));
    RunFor(2);
    EXPECT_TRUE(Active("ARPhotoViewRoot"));
    EXPECT_FALSE(CameraRunning());
}

// A folder that cannot be formed or written: the photo stays on screen for another try, the
// pupil is told it was not saved, and the log says why.
TEST_F(ARPhotoTest, ASaveThatFailsSaysSoAndReturnsToPosing) {
    std::ofstream(home / "plain-file") << "not a folder";
    struct Case {
        const char* name;
        std::optional<std::string> homeValue;
    };
    for (const Case& c : {Case{"no home folder", std::nullopt},
                          Case{"home is a file", (home / "plain-file").string()}}) {
        SCOPED_TRACE(c.name);
        ScopedEnv broken("HOME", c.homeValue);
        engine::Debug::Clear();
        StartPosing();
        ASSERT_TRUE(Press("ARPhotoShutterBtn"));
        ASSERT_TRUE(Press("ARPhotoSaveBtn"));
        EXPECT_EQ(photo->ARPhotoSaveMsgText->text, kNotSaved);
        EXPECT_TRUE(photo->lastSaved.empty());
        EXPECT_TRUE(engine::Debug::Contains("the photo was not saved"));
        EXPECT_FALSE(engine::Debug::Contains("media scanner"));
        RunFor(2.1f);
        EXPECT_FALSE(Active("ARPhotoViewRoot"));
        EXPECT_TRUE(CameraRunning());
        ASSERT_TRUE(Press("ARPhotoCloseBtn"));
        See("bench", kNoPose);
        media->CloseUI();
        Frames(2);
    }
}

TEST(PhotoFile, NamesHaveNoLeadingZerosAndALaterPhotoOfTheSameNameGetsASuffix) {
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 1;
    t.tm_mday = 3;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 7;
    EXPECT_EQ(PhotoFileName(t), "image202423957.png");

    const std::filesystem::path pictures = TestHome() / "suffix";
    std::filesystem::remove_all(pictures);
    engine::Texture2D red(2, 2), blue(3, 1);
    for (size_t i = 0; i < red.pixels().size(); i += 4) red.pixels()[i] = red.pixels()[i + 3] = 255;
    for (size_t i = 0; i < blue.pixels().size(); i += 4)
        blue.pixels()[i + 2] = blue.pixels()[i + 3] = 255;
    const PhotoSaved first = SavePhoto(red, pictures, t);
    const PhotoSaved second = SavePhoto(blue, pictures, t);
    ASSERT_TRUE(first.ok) << first.why;
    ASSERT_TRUE(second.ok) << second.why;
    EXPECT_EQ(first.path, (pictures / "ARphoto" / "image202423957.png").string());
    EXPECT_EQ(second.path, (pictures / "ARphoto" / "image202423957-2.png").string());
    engine::Frame kept;
    ASSERT_TRUE(engine::ReadPng(first.path, kept));
    EXPECT_EQ(kept.width(), 2);  // the first photo is still the red one
    EXPECT_FALSE(SavePhoto(red, {}, t).ok);
    std::filesystem::remove_all(TestHome());
}

}  // namespace

TEST_F(ARPhotoTest, ThePosingHintLeavesTheWholeModelInSightAtItsStartingPose) {
    ASSERT_TRUE(Press("ARWarningBtn"));
    engine->FindAll("LocMenuRoot").at(0)->SetActive(true);  // as behind an activity
    StartPosing();
    Frames(2);
    engine::GameObject& hint = *engine->Find("ARPhotoHint");
    // The model's pixels: what changes on the screen when it goes.
    hint.SetActive(false);
    const engine::Frame with = engine::Renderer::Get().Render(720, 1280);
    photo->NowTheme->SetActive(false);
    const engine::Frame without = engine::Renderer::Get().Render(720, 1280);
    photo->NowTheme->SetActive(true);
    hint.SetActive(true);
    int top = 1280, bottom = -1;
    for (int y = 0; y < 1280; ++y)
        for (int x = 0; x < 720; ++x)
            if (std::memcmp(with.Row(y) + 4 * x, without.Row(y) + 4 * x, 4) != 0) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_LT(top, bottom) << "no model on the screen";
    // The hint's rows, counted from the top as the frame's are.
    const engine::Rect box = engine::ScreenRect(hint);
    const float hintTop = 1280 - (box.y + box.height), hintBottom = 1280 - box.y;
    EXPECT_TRUE(hintBottom < top || hintTop > bottom)
        << "hint rows " << hintTop << "-" << hintBottom << ", model rows " << top << "-" << bottom;
}
