// The camera tracker source: poses from what the camera sees agree with how the AR view draws a
// target at a pose, a video file's frames follow game time, and targets in a recorded clip reach
// the tracker's status callbacks and the camera picture. Pictures are drawn here with OpenCV, busy
// enough to be found; the demo targets are measured in tests/tools.
#include "engine/ar/camera_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "engine/ar/camera_view.h"
#include "engine/ar/data_set_file.h"
#include "engine/assets/image_codecs.h"
#include "tests/engine/render/render_fixture.h"

using namespace engine;
using namespace engine::ar;
namespace fs = std::filesystem;

namespace {

const cv::Size kFrame{640, 480};

// A poster of random shapes: corners everywhere, unlike any other seed's.
cv::Mat Poster(uint32_t seed, cv::Size size = {320, 240}) {
    cv::RNG rng(seed);
    cv::Mat p(size, CV_8UC3, cv::Scalar(250, 250, 250));
    for (int i = 0; i < 160; ++i) {
        const cv::Point a(rng.uniform(0, size.width), rng.uniform(0, size.height));
        const cv::Scalar c(rng.uniform(0, 230), rng.uniform(0, 230), rng.uniform(0, 230));
        const int s = rng.uniform(6, 30);
        if (i % 3 == 0)
            cv::circle(p, a, s / 2, c, cv::FILLED, cv::LINE_AA);
        else if (i % 3 == 1)
            cv::rectangle(p, cv::Rect(a.x, a.y, s, rng.uniform(4, 24)), c, cv::FILLED);
        else
            cv::line(p, a, a + cv::Point(rng.uniform(-40, 40), rng.uniform(-40, 40)), c, 3,
                     cv::LINE_AA);
    }
    cv::rectangle(p, cv::Rect({0, 0}, size), cv::Scalar(20, 20, 20), 8);
    return p;
}

std::shared_ptr<Texture2D> TextureOf(const cv::Mat& bgr) {
    auto t = std::make_shared<Texture2D>(bgr.cols, bgr.rows);
    cv::Mat rgba(bgr.rows, bgr.cols, CV_8UC4, t->pixels().data());
    cv::cvtColor(bgr, rgba, cv::COLOR_BGR2RGBA);
    return t;
}

// The AR view's own drawing of the target at the pose, over a grey desk, as BGR.
cv::Mat Seen(const TargetInfo& target, const Pose& pose) {
    Frame frame(kFrame.width, kFrame.height);
    frame.Clear({96, 104, 110, 255});
    DrawTargetInView(frame, {0, 0, float(kFrame.width), float(kFrame.height)}, CameraModel{},
                     target, pose);
    cv::Mat bgr;
    cv::cvtColor(cv::Mat(kFrame.height, kFrame.width, CV_8UC4, frame.pixels().data()), bgr,
                 cv::COLOR_RGBA2BGR);
    return bgr;
}

Pose At(Vec3 position, float pitch, float yaw, float roll) {
    // Face-on and upright first (the top edge up, the face towards the camera), then turned.
    return {position,
            Quaternion::Euler(pitch, yaw, roll) * Quaternion::LookRotation({0, 1, 0}, {0, 0, -1})};
}

float AngleBetween(Quaternion a, Quaternion b) {
    const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2 * std::acos(std::min(1.0f, dot)) * 180 / 3.14159265f;
}

TEST(CameraPose, PoseFromTheCornersAgreesWithTheViewThatDrewThem) {
    const TargetInfo target{"poster", {200, 150}, TextureOf(Poster(1))};
    TargetDetector detector;
    detector.AddReference("poster", Poster(1));
    // Turned well away, the corners fix the rotation closely; near face-on, a small error in
    // the corners is a turn of several degrees either way (and the filter steadies it).
    const struct {
        Pose truth;
        float degrees;
    } cases[] = {
        {At({0, 0, 420}, 0, 0, 0), 7},            // face on, filling most of the frame
        {At({-40, 25, 520}, 40, 0, 0), 2.5f},     // tipped back
        {At({30, -20, 480}, -25, 35, 20), 2.5f},  // turned every way
        {At({60, 40, 900}, 0, 0, 170), 12},       // far off and upside down
    };
    for (const auto& [truth, degrees] : cases) {
        const auto found = detector.Detect(Seen(target, truth));
        ASSERT_EQ(found.size(), 1u) << truth.position.z;
        const Pose pose = PoseFromCorners(found[0].placement.corners, kFrame, target.size, 60);
        EXPECT_LT((pose.position - truth.position).Magnitude(), 0.02f * truth.position.z)
            << pose.position.x << " " << pose.position.y << " " << pose.position.z;
        EXPECT_LT(AngleBetween(pose.rotation, truth.rotation), degrees) << truth.position.z;
        // And content placed by that pose lands where the view drew the picture's corner.
        const Vec3 corner = pose.position + pose.rotation * Vec3{-100, 0, 75};
        const Vec2 onScreen = CameraModel{}.Project(corner, {0, 0, 640, 480});
        EXPECT_NEAR(onScreen.x, found[0].placement.corners[0].x, 2.0f);
        EXPECT_NEAR(480 - onScreen.y, found[0].placement.corners[0].y, 2.0f);
    }
}

TEST(CameraPose, TheFilterStillsJitterButFollowsAMoveAtOnce) {
    PoseSmoother smoother;
    const Pose still = At({0, 0, 500}, 0, 0, 0);
    cv::RNG rng(4);
    float rawSpread = 0, smoothSpread = 0;
    for (int i = 0; i < 60; ++i) {
        Pose raw = still;
        raw.position.x += static_cast<float>(rng.gaussian(1.0));
        const Pose smooth = smoother.Smooth(raw);
        if (i < 10) continue;
        rawSpread += std::fabs(raw.position.x), smoothSpread += std::fabs(smooth.position.x);
    }
    EXPECT_LT(smoothSpread, 0.6f * rawSpread);
    const Pose moved = At({80, 0, 500}, 0, 30, 0);
    const Pose next = smoother.Smooth(moved);
    EXPECT_NEAR(next.position.x, 80, 1.0f);
    EXPECT_LT(AngleBetween(next.rotation, moved.rotation), 1.0f);
}

// Finding and following over a stream of frames, without a camera.
struct Following : ::testing::Test {
    TargetTracking tracking;
    std::vector<cv::Mat> posters;
    std::vector<int> all;
    Following() {
        for (uint32_t s = 1; s <= 4; ++s) {
            posters.push_back(Poster(s));
            all.push_back(tracking.Reference("poster" + std::to_string(s), posters.back()));
        }
    }
    TargetStatus Step(const cv::Mat& bgr, int target = 0) {
        cv::Mat grey;
        cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
        tracking.Process(grey, all);
        return tracking.Sighting(all[target]).status;
    }
    // The poster at its own size with its top left corner at (x, y) on a plain desk.
    cv::Mat Placed(int poster, int x, int y) {
        cv::Mat frame(kFrame, CV_8UC3, cv::Scalar(110, 104, 96));
        const cv::Rect inFrame =
            cv::Rect(x, y, posters[poster].cols, posters[poster].rows) & cv::Rect({}, kFrame);
        posters[poster](cv::Rect(inFrame.x - x, inFrame.y - y, inFrame.width, inFrame.height))
            .copyTo(frame(inFrame));
        return frame;
    }
};

TEST_F(Following, FoundThenTrackedThenExtendedAsItLeavesTheFrameThenLost) {
    std::vector<TargetStatus> seen;
    for (int x = 160; x < 640; x += 12) seen.push_back(Step(Placed(0, x, 120)));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0], TargetStatus::Detected);
    EXPECT_EQ(seen[1], TargetStatus::Tracked);
    // Tracked while most of it is in view, extended once most has left, lost at the edge.
    const auto firstExtended = std::find(seen.begin(), seen.end(), TargetStatus::ExtendedTracked);
    ASSERT_NE(firstExtended, seen.end());
    const int at = 160 + 12 * static_cast<int>(firstExtended - seen.begin());
    EXPECT_GT(640 - at, 0.3 * 320);
    EXPECT_LT(640 - at, 0.65 * 320);
    EXPECT_TRUE(std::all_of(seen.begin() + 1, firstExtended,
                            [](TargetStatus s) { return s == TargetStatus::Tracked; }));
    EXPECT_EQ(seen.back(), TargetStatus::NoPose);
    // Taken away at once from the middle of the frame: lost at once, though the desk has texture.
    cv::Mat desk(kFrame, CV_8UC3);
    cv::randu(desk, 0, 255);
    cv::GaussianBlur(desk, desk, {0, 0}, 1.5);
    EXPECT_EQ(Step(Placed(0, 160, 120)), TargetStatus::Detected);
    EXPECT_EQ(Step(Placed(0, 162, 121)), TargetStatus::Tracked);
    EXPECT_EQ(Step(desk), TargetStatus::NoPose);
}

TEST_F(Following, CoveredMoreAndMoreItStaysTrackedUntilLostAndGoneSoftItIsLimited) {
    std::vector<TargetStatus> seen;
    for (int covered = 0; covered <= 320; covered += 20) {
        cv::Mat frame = Placed(0, 160, 120);
        cv::rectangle(frame, cv::Rect(160, 120, covered, 240), cv::Scalar(110, 104, 96),
                      cv::FILLED);
        seen.push_back(Step(frame));
    }
    EXPECT_EQ(seen.front(), TargetStatus::Detected);
    const auto lost = std::find(seen.begin(), seen.end(), TargetStatus::NoPose);
    ASSERT_NE(lost, seen.end());
    EXPECT_GE(lost - seen.begin(), 10);  // still held with half of it covered and more
    EXPECT_TRUE(std::all_of(seen.begin() + 1, lost,
                            [](TargetStatus s) { return s == TargetStatus::Tracked; }));
    EXPECT_TRUE(
        std::all_of(lost, seen.end(), [](TargetStatus s) { return s == TargetStatus::NoPose; }));
    // Out of focus: the flow keeps only a few points.
    Step(Placed(0, 160, 120));
    EXPECT_EQ(Step(Placed(0, 160, 120)), TargetStatus::Tracked);
    cv::Mat soft;
    cv::GaussianBlur(Placed(0, 160, 120), soft, {0, 0}, 14);
    EXPECT_EQ(Step(soft), TargetStatus::Limited);
}

TEST_F(Following, AtMostThreeTargetsAreFollowedAtOnce) {
    cv::Mat frame(kFrame, CV_8UC3, cv::Scalar(110, 104, 96));
    for (int i = 0; i < 4; ++i) {
        cv::Mat small;
        cv::resize(posters[i], small, {300, 225}, 0, 0, cv::INTER_AREA);
        small.copyTo(frame(cv::Rect(10 + (i % 2) * 320, 10 + (i / 2) * 240, 300, 225)));
    }
    for (int round = 0; round < 6; ++round) Step(frame);
    int followed = 0;
    for (int t : all) followed += tracking.Sighting(t).status != TargetStatus::NoPose;
    EXPECT_EQ(followed, TargetTracking::kMaxFollowed);
}

// The source on a recorded clip, driven through the tracker as the app drives it.
struct CameraSourceTest : engine::testing::RenderTest {
    fs::path folder = fs::temp_directory_path() / ("sorvanta-camera-" + std::to_string(getpid()));
    Tracker& tracker = Tracker::Get();
    TargetInfo poster{"poster", {200, 150}, TextureOf(Poster(7))};
    CameraSourceTest() { fs::create_directories(folder); }
    ~CameraSourceTest() override {
        tracker.SetSource(nullptr);
        fs::remove_all(folder);
    }
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Tick(1.0f / 30);
    }
    static Pose Sway(int i) {
        return At({10.0f * std::sin(i * 0.2f), 0, 450}, 10, 5.0f * std::sin(i * 0.3f), 0);
    }
    // 10 frames of desk, 30 of the poster, 10 of desk; 30 a second.
    std::string WriteClip() {
        const std::string path = (folder / "clip.avi").string();
        cv::VideoWriter writer(path, cv::CAP_FFMPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'),
                               30, kFrame);
        EXPECT_TRUE(writer.isOpened());
        const cv::Mat desk(kFrame, CV_8UC3, cv::Scalar(110, 104, 96));
        for (int i = 0; i < 50; ++i) writer.write(i >= 10 && i < 40 ? Seen(poster, Sway(i)) : desk);
        return path;
    }
    void WriteDataSet() {
        DataSetDescription description{"set.dat", {{"poster", poster.size}}};
        std::string why;
        TargetPicture picture{"poster",
                              "poster.png",
                              320,
                              240,
                              200,
                              150,
                              EncodePNG(320, 240, poster.picture->pixels(), why)};
        std::ofstream(folder / "set.xml") << WriteDataSetXml(description);
        const auto bytes = WriteTargetDatabase({picture});
        std::ofstream(folder / "set.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
};

struct Recorder : Component, StatusHandler {
    std::vector<std::pair<int, int>> changes;
    void OnTrackableStateChanged(int previous, int now) override {
        changes.push_back({previous, now});
    }
};

TEST_F(CameraSourceTest, APosterInARecordedClipIsFoundFollowedAndLostThroughTheTracker) {
    std::string why;
    auto source = CameraSource::Open(WriteClip(), why);
    ASSERT_TRUE(source) << why;
    tracker.SetSource(std::move(source));
    WriteDataSet();
    tracker.Initialize();
    Tick();
    DataSet* set = tracker.CreateDataSet();
    ASSERT_TRUE(set->Load((folder / "set.xml").string(), PathStorage::Absolute)) << set->error();
    ASSERT_TRUE(tracker.ActivateDataSet(*set));
    TargetComponent& target = *tracker.Targets().at(0);
    auto& recorder = target.gameObject().AddComponent<Recorder>();
    target.RegisterHandler(&recorder);
    ASSERT_TRUE(tracker.StartCamera());
    ASSERT_TRUE(tracker.StartTracking());
    float worst = 0;
    for (int i = 0; i < 50; ++i) {
        Tick();
        // The clip's frame i is the one in use in the frame i ticks after the camera started.
        if (target.status() == TargetStatus::Tracked)
            worst = std::max(worst, (target.pose().position - Sway(i).position).Magnitude());
    }
    const std::vector<std::pair<int, int>> expected{{0, 2}, {2, 3}, {3, 0}};
    EXPECT_EQ(recorder.changes, expected);
    EXPECT_LT(worst, 15.0f);  // millimetres, the poster 450 away and swaying
}

TEST_F(CameraSourceTest, ADataSetLoadedAgainAndAgainIsLookedForOnce) {
    std::string why;
    auto source = CameraSource::Open(WriteClip(), why);
    ASSERT_TRUE(source) << why;
    CameraSource* camera = source.get();
    tracker.SetSource(std::move(source));
    WriteDataSet();
    tracker.Initialize();
    Tick();
    ASSERT_TRUE(tracker.StartCamera());
    Tick(10);  // to the poster's part of the clip
    for (int load = 0; load < 3; ++load) {
        DataSet* set = tracker.CreateDataSet();
        ASSERT_TRUE(set->Load((folder / "set.xml").string(), PathStorage::Absolute));
        ASSERT_TRUE(tracker.ActivateDataSet(*set));
        ASSERT_TRUE(tracker.StartTracking());
        Tick(8);  // found again each time
        EXPECT_NE(tracker.Targets().at(0)->status(), TargetStatus::NoPose) << load;
        EXPECT_EQ(camera->tracking().detector().references().size(), 1u) << load;
        tracker.StopTracking();
        tracker.DestroyDataSet(*set, true);
        Tick();
    }
}

TEST_F(CameraSourceTest, TheCameraViewShowsTheClipsFrameAcrossTheViewsHeight) {
    std::string why;
    auto source = CameraSource::Open(WriteClip(), why);
    ASSERT_TRUE(source) << why;
    CameraSource* camera = source.get();
    tracker.SetSource(std::move(source));
    tracker.Initialize();
    Tick();
    ASSERT_TRUE(tracker.StartCamera());
    Tick(20);  // into the poster's part of the clip
    Frame frame(480, 360);
    frame.Clear({0, 0, 0, 255});
    camera->DrawCameraPicture(frame, {0, 0, 480, 360}, 60, {});
    cv::Mat shown;
    cv::cvtColor(cv::Mat(360, 480, CV_8UC4, frame.pixels().data()), shown, cv::COLOR_RGBA2BGR);
    cv::Mat expected;
    cv::resize(camera->frame(), expected, {480, 360}, 0, 0, cv::INTER_AREA);
    EXPECT_LT(cv::norm(shown, expected, cv::NORM_L1) / shown.total() / 3, 6.0);
    // A portrait view keeps the frame's height and cuts its sides.
    Frame tall(200, 400);
    camera->DrawCameraPicture(tall, {0, 0, 200, 400}, 60, {});
    const Rgba8 middle = tall.At(100, 200);
    const cv::Vec3b centre = camera->frame().at<cv::Vec3b>(240, 320);
    EXPECT_NEAR(middle.r, centre[2], 40);
    EXPECT_NEAR(middle.b, centre[0], 40);
}

TEST(CameraFrames, AFilesFramesFollowTheClockAndPlayOnFromTheStart) {
    const fs::path path =
        fs::temp_directory_path() / ("sorvanta-frames-" + std::to_string(getpid()) + ".avi");
    {
        cv::VideoWriter writer(path.string(), cv::CAP_FFMPEG,
                               cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 10, {64, 48});
        for (int i = 0; i < 20; ++i)
            writer.write(cv::Mat(48, 64, CV_8UC3, cv::Scalar::all(i * 12)));
    }
    CameraFrames frames;
    std::string why;
    ASSERT_TRUE(frames.Open(path.string(), why)) << why;
    EXPECT_FALSE(frames.live());
    EXPECT_DOUBLE_EQ(frames.framesPerSecond(), 10);
    int64_t number = -1;
    auto level = [&](double seconds) {
        return static_cast<int>(frames.FrameAt(seconds, &number).at<cv::Vec3b>(24, 32)[0]);
    };
    EXPECT_NEAR(level(0), 0, 4);
    EXPECT_NEAR(level(0.55), 5 * 12, 4);
    EXPECT_EQ(number, 5);
    EXPECT_NEAR(level(1.9), 19 * 12, 4);
    EXPECT_NEAR(level(2.3), 3 * 12, 4);  // the second time through
    EXPECT_EQ(number, 23);
    fs::remove(path);

    CameraFrames missing, notVideo;
    EXPECT_FALSE(missing.Open("/nonexistent/clip.mp4", why));
    EXPECT_NE(why.find("no video file or camera device"), std::string::npos) << why;
    const fs::path text =
        fs::temp_directory_path() / ("sorvanta-frames-" + std::to_string(getpid()) + ".txt");
    std::ofstream(text) << "not a video";
    EXPECT_FALSE(notVideo.Open(text.string(), why));
    EXPECT_NE(why.find("does not decode"), std::string::npos) << why;
    fs::remove(text);
}

}  // namespace
