// The tracker layer: data sets in our format, the runtime, status callbacks from the simulated
// source, the standard content handler and the camera picture.
#include "engine/ar/tracker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "engine/ar/camera_view.h"
#include "engine/ar/content_visibility.h"
#include "engine/ar/simulated_source.h"
#include "engine/ar/tracker_automation.h"
#include "engine/assets/model.h"
#include "engine/automation/automation.h"
#include "tests/engine/render/reference_images.h"
#include "tests/engine/render/render_fixture.h"
#include "tests/support/ar_test_data.h"
#include "tests/support/peak_memory.h"

using namespace engine;
using namespace engine::ar;
using testsupport::TestTarget;
namespace fs = std::filesystem;

namespace {

using Changes = std::vector<std::pair<int, int>>;

// Records every status change it hears, into a list that outlives it.
struct Recorder : Component, StatusHandler {
    // Holds the list by reference, so a test can still read it after the engine has destroyed the
    // component, as secondHeard is read below.
    explicit Recorder(Changes& into) : changes(into) {}
    Changes& changes;
    void OnTrackableStateChanged(int previous, int now) override {
        // Statuses arrive as plain ints. The tests below tie 0 to NoPose, 2 to Detected, 3 to
        // Tracked and 4 to ExtendedTracked, so {0, 3} means a target went straight from unseen to
        // tracked.
        changes.push_back({previous, now});
    }
};

struct TrackerTest : engine::testing::RenderTest {
    // The process id keeps test processes running side by side out of each other's files. Tests
    // within one process share the path, which is why the folder is removed both before and after
    // a test.
    fs::path folder = fs::temp_directory_path() / ("sorvanta-ar-" + std::to_string(getpid()));
    Tracker& tracker = Tracker::Get();

    TrackerTest() { fs::remove_all(folder); }
    ~TrackerTest() override { fs::remove_all(folder); }
    // Advances the engine in steps of a thirtieth of a second. What a test tells the simulated
    // source reaches the targets and their handlers during these frames, so checks come after a
    // Tick.
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Tick(1.0f / 30);
    }
    // Starting only puts the runtime into Initializing; the frame that follows completes it, hence
    // the Tick before the check. A failed ASSERT here returns from this helper alone, and the
    // calling test carries on.
    void Initialize() {
        tracker.Initialize();
        Tick();
        ASSERT_EQ(tracker.state(), RuntimeState::Initialized);
    }
    // A loaded, activated set with the camera running and the object tracker started.
    DataSet& Running(const std::vector<TestTarget>& targets) {
        // The order matters: files must exist before Load, and CreateDataSet gives null until the
        // runtime is initialized. Activation then creates the target objects that Target()
        // searches.
        testsupport::WriteDataSet(folder, "set", targets);
        Initialize();
        DataSet* set = tracker.CreateDataSet();
        // EXPECT is used because gtest's ASSERT macros return without a value, which does not
        // compile in a function returning a reference.
        EXPECT_TRUE(set->Load((folder / "set.xml").string(), PathStorage::Absolute))
            << set->error();
        EXPECT_TRUE(tracker.ActivateDataSet(*set));
        EXPECT_TRUE(tracker.StartCamera());
        EXPECT_TRUE(tracker.StartTracking());
        return *set;
    }
    // Searches by the name from the data set, since the objects themselves are still called "New
    // Game Object". An unknown name throws, which gtest reports as a failure of that test, so
    // callers need no null check.
    TargetComponent& Target(const std::string& name) {
        for (TargetComponent* t : tracker.Targets())
            if (t->TargetName() == name) return *t;
        throw std::runtime_error("no target " + name);
    }
    // Only changes what the simulated source will report; the target follows at the next Tick.
    // With no pose given, the source places the picture itself, and a pose from an earlier call is
    // not kept.
    void See(const std::string& name, TargetStatus status, std::optional<Pose> pose = {}) {
        tracker.simulated()->SetTarget(name, status, pose);
    }
};

TEST_F(TrackerTest, ADataSetLoadsItsTargetsNamesSizesAndPictures) {
    testsupport::WriteDataSet(folder, "shapes", {{"leaf", {200, 150}}, {"clock", {240.5f, 180}}});
    Initialize();
    DataSet* set = tracker.CreateDataSet();
    // ASSERT rather than EXPECT here and on the count, because the lines after them index into
    // targets().
    ASSERT_TRUE(set->Load((folder / "shapes.xml").string(), PathStorage::Absolute)) << set->error();
    ASSERT_EQ(set->targets().size(), 2u);
    EXPECT_EQ(set->targets()[0].name, "leaf");
    // 240.5 has an exact float form, so the size read from the text can be compared for equality.
    EXPECT_EQ(set->targets()[1].size.x, 240.5f);
    EXPECT_EQ(set->targets()[1].size.y, 180);
    ASSERT_TRUE(set->targets()[0].picture);
    // The width in pixels belongs to the stored picture and is independent of the target's size of
    // 200 by 150.
    EXPECT_EQ(set->targets()[0].picture->width(), 32);
    // No objects until the set is activated; then one per target, not yet renamed.
    EXPECT_TRUE(tracker.Targets().empty());
    ASSERT_TRUE(tracker.ActivateDataSet(*set));
    ASSERT_EQ(tracker.Targets().size(), 2u);
    EXPECT_EQ(tracker.Targets()[0]->gameObject().name, "New Game Object");
    EXPECT_EQ(tracker.Targets()[1]->TargetName(), "clock");
}

TEST_F(TrackerTest, BrokenDataSetsAreRefusedWithTheReason) {
    const std::string good =
        "<DataSet database=\"set.dat\"><ImageTarget name=\"leaf\" size=\"200 150\"/></DataSet>";
    // Each case pairs the XML with a fragment the error must contain. An empty xml stands for a
    // file that does not exist. The size cases show the format is strict: two spaces between the
    // numbers are refused just like a missing, non-numeric or negative one.
    struct Case {
        std::string xml;
        std::string why;
    } cases[] = {
        {"", "cannot read"},
        {"<Other/>", "no DataSet element"},
        {"<DataSet><ImageTarget name=\"leaf\" size=\"200\"/></DataSet>", "two positive numbers"},
        {"<DataSet><ImageTarget name=\"leaf\" size=\"200  150\"/></DataSet>",
         "two positive numbers"},
        {"<DataSet><ImageTarget name=\"leaf\" size=\"wide 150\"/></DataSet>",
         "two positive numbers"},
        {"<DataSet><ImageTarget name=\"leaf\" size=\"-2 150\"/></DataSet>", "two positive numbers"},
        {"<DataSet><ImageTarget size=\"200 150\"/></DataSet>", "needs a name"},
        {"<DataSet><ImageTarget name=\"a\" size=\"1 1\"/><ImageTarget name=\"a\" size=\"1 "
         "1\"/></DataSet>",
         "twice"},
        {"<DataSet database=\"../set.dat\"/>", "outside its folder"},
        {"<DataSet database=\"missing.dat\"/>", "cannot read the target database"},
        {"<DataSet><ImageTarget name=\"ghost\" size=\"1 1\"/></DataSet>", "no picture of ghost"},
    };
    Initialize();
    for (const auto& c : cases) {
        // Writes a good set first and then replaces only its XML, so the database beside it stays
        // valid and the XML is the sole reason for refusal. It holds a picture for "leaf" alone,
        // which is what leaves "ghost" without one.
        testsupport::WriteDataSet(folder, "set", {{"leaf"}});
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before Load opens it.
        std::ofstream(folder / "set.xml", std::ios::trunc) << c.xml;
        if (c.xml.empty()) fs::remove(folder / "set.xml");
        DataSet* set = tracker.CreateDataSet();
        EXPECT_FALSE(set->Load((folder / "set.xml").string(), PathStorage::Absolute)) << c.xml;
        EXPECT_NE(set->error().find(c.why), std::string::npos) << c.xml << " gave " << set->error();
        // A set whose load failed must also be refused by activation, so it can never put targets
        // into the scene.
        EXPECT_FALSE(tracker.ActivateDataSet(*set));
    }
    // The database itself. A large file is refused from its header or its size alone, without
    // being read whole (a sparse file: its zeros cost no disk).
    std::ofstream(folder / "set.xml", std::ios::trunc) << good;
    // Entry 1 of the generated files is the database and second holds its bytes. The cases below
    // damage copies of it.
    const auto database = testsupport::DataSetFiles("set", {{"leaf"}})[1].second;
    // Returns a writer that stretches the file to the given size. The size is captured by value
    // because the returned function runs later, in the loop, after this call has ended.
    auto sparse = [](uint64_t size) {
        return [size](const fs::path& file) { fs::resize_file(file, size); };
    };
    auto bytes = [](testsupport::Bytes b) {
        return [b](const fs::path& file) { testsupport::WriteFile(file, b); };
    };
    // write receives the path of an empty file and gives it the damaged content; why is the
    // fragment expected in the error.
    struct DatabaseCase {
        std::string what;
        std::function<void(const fs::path&)> write;
        std::string why;
    } databases[] = {
        {"cut short", bytes({database.begin(), database.end() - 5}), "truncated"},
        {"bytes after its last record", bytes([&] {
             // One extra zero byte after a complete database is enough to be refused.
             auto b = database;
             b.push_back(0);
             return b;
         }()),
         "bytes after"},
        {"200 MB without a header", sparse(200 << 20), "no SVTD header"},
        {"larger than any database", sparse(kMaxTargetDatabaseBytes + 1), "larger than"},
    };
    for (const auto& c : databases) {
        // Starts each case from a new, empty file. resize_file needs an existing file, and
        // starting empty means the sparse cases contain zeros only, with nothing left from the
        // case before.
        fs::remove(folder / "set.dat");
        testsupport::WriteFile(folder / "set.dat", {});
        c.write(folder / "set.dat");
        DataSet* set = tracker.CreateDataSet();
        // Must be created right before Load, since growth is counted from here.
        testsupport::PeakMemoryWatch memory;
        EXPECT_FALSE(set->Load((folder / "set.xml").string(), PathStorage::Absolute)) << c.what;
        // The limit is 33,554,432 bytes, while the 200 MB case is a file of 209,715,200. Reading
        // that file whole would exceed the limit even if the error text were right.
        EXPECT_LT(memory.GrowthBytes(), 32 << 20) << c.what;
        EXPECT_NE(set->error().find(c.why), std::string::npos)
            << c.what << " gave " << set->error();
    }
}

TEST_F(TrackerTest, TheRuntimeIsReadyFromTheNextFrameAndASecondStartChangesNothing) {
    EXPECT_EQ(tracker.CreateDataSet(), nullptr);  // nothing works before the runtime
    EXPECT_FALSE(tracker.StartCamera());
    tracker.Initialize();
    // Initialize returns before the runtime is usable; the state moves on only when a frame runs.
    EXPECT_EQ(tracker.state(), RuntimeState::Initializing);
    Tick();
    EXPECT_EQ(tracker.state(), RuntimeState::Initialized);
    DataSet& set = Running({{"leaf"}});  // initialises again on a running runtime
    EXPECT_EQ(tracker.state(), RuntimeState::Initialized);
    // A repeated start, even with a frame after it, must keep the active set, the running camera
    // and the single target object rather than reset or duplicate them.
    tracker.Initialize();
    Tick();
    EXPECT_TRUE(set.active());
    EXPECT_TRUE(tracker.cameraRunning());
    EXPECT_EQ(tracker.Targets().size(), 1u);
    // Takes effect at once, without a frame. The tracker lets go of its data sets here, so the set
    // reference above is not used afterwards.
    tracker.Deinitialize();
    EXPECT_EQ(tracker.state(), RuntimeState::NotInitialized);
    EXPECT_FALSE(tracker.cameraRunning());
    EXPECT_TRUE(tracker.DataSets().empty());
}

TEST_F(TrackerTest, ADisabledTargetIsNotTrackedAndIsFoundAgainOnceEnabled) {
    Running({{"leaf"}});
    TargetComponent& leaf = Target("leaf");
    Changes heard;
    leaf.RegisterHandler(&leaf.gameObject().AddComponent<Recorder>(heard));
    See("leaf", TargetStatus::Tracked);
    Tick();
    leaf.SetEnabled(false);  // an activity suspends tracking, the picture still in view
    Tick(3);
    // The simulated source still reports the picture as tracked; the disabled component alone
    // brings the status to NoPose.
    EXPECT_EQ(leaf.status(), TargetStatus::NoPose);
    leaf.SetEnabled(true);
    Tick();
    // Found, lost on disabling, found again on enabling. The three disabled frames give one
    // change, and the second find needs no new See call because the source never stopped reporting
    // the picture.
    EXPECT_EQ(heard, (Changes{{0, 3}, {3, 0}, {0, 3}}));
}

TEST_F(TrackerTest, StatusChangesReachEveryHandlerOnceInOrderAndNeverAfterItIsDestroyed) {
    Running({{"leaf"}, {"clock"}});
    TargetComponent& leaf = Target("leaf");
    Changes firstHeard, secondHeard;
    auto& first = leaf.gameObject().AddComponent<Recorder>(firstHeard);
    auto& second = leaf.gameObject().AddComponent<Recorder>(secondHeard);
    leaf.RegisterHandler(&first);
    leaf.RegisterHandler(&first);  // once only
    leaf.RegisterHandler(&second);

    See("leaf", TargetStatus::Detected);
    Tick();
    See("leaf", TargetStatus::Tracked);
    Tick(3);  // no change, no call
    See("leaf", TargetStatus::ExtendedTracked);
    Tick();
    // Unseen to detected, to tracked, to extended. The three frames spent in Tracked and the
    // double registration of first add no entries.
    const Changes heard = {{0, 2}, {2, 3}, {3, 4}};
    EXPECT_EQ(firstHeard, heard);
    EXPECT_EQ(secondHeard, heard);
    EXPECT_EQ(Target("clock").status(), TargetStatus::NoPose);

    // A stopped camera sees nothing; a destroyed handler hears nothing more.
    engine.Destroy(second);
    tracker.StopCamera();
    Tick();
    EXPECT_EQ(firstHeard.back(), std::make_pair(4, 0));
    // Still the three entries from before, whereas first has a fourth for the loss of the target.
    EXPECT_EQ(secondHeard.size(), 3u);
    EXPECT_EQ(leaf.handlerCount(), 1u);
    // A destroyed target is dropped by the tracker, its handlers with it.
    engine.Destroy(leaf.gameObject());
    // The source still holds leaf as ExtendedTracked, so a tracker that kept the destroyed target
    // would report 0 to 4 once the camera runs again. firstHeard staying at four entries shows it
    // does not.
    tracker.StartCamera();
    Tick(2);
    EXPECT_EQ(tracker.Targets().size(), 1u);
    EXPECT_EQ(firstHeard.size(), 4u);
}

TEST_F(TrackerTest, TheTrackerWritesEachTrackedTargetsPoseIntoItsObject) {
    Running({{"leaf", {200, 150}}});
    const Pose pose{{10, -20, 600}, Quaternion::Euler(-30, 0, 0)};
    See("leaf", TargetStatus::Tracked, pose);
    Tick();
    const GameObject& object = Target("leaf").gameObject();
    EXPECT_EQ(object.transform.localPosition, pose.position);
    EXPECT_EQ(object.transform.localRotation, pose.rotation);
    // Without a pose of its own, a target faces the camera upright, ahead of it.
    See("leaf", TargetStatus::Tracked);
    Tick();
    // The three checks fix the axes: the picture lies in its object's XZ plane with +Y as the
    // face. The camera looks along +Z, so a face turned to (0, 0, -1) looks back at it.
    const Pose placed = Target("leaf").pose();
    EXPECT_GT(placed.position.z, 0);
    EXPECT_TRUE(Vec3::ApproxEqual(placed.rotation * Vec3{0, 1, 0}, {0, 0, -1}));  // face
    EXPECT_TRUE(Vec3::ApproxEqual(placed.rotation * Vec3{0, 0, 1}, {0, 1, 0}));   // top edge
    EXPECT_TRUE(Vec3::ApproxEqual(placed.rotation * Vec3{1, 0, 0}, {1, 0, 0}));   // right edge
}

TEST_F(TrackerTest, TheStandardHandlerShowsTheMeshesUnderAFoundTargetOnly) {
    Running({{"leaf"}});
    GameObject& target = Target("leaf").gameObject();
    target.AddComponent<ContentVisibility>();
    GameObject& model = target.AddChild("Model");
    // One part sits on a grandchild of the target and the other on the model object itself, so the
    // handler has to reach parts at more than one depth.
    auto& body = model.AddChild("Body").AddComponent<ModelPart>();
    auto& head = model.AddComponent<ModelPart>();
    Tick();  // the handler starts and registers
    // The order alternates shown and hidden, so a handler that ignored a change would be caught by
    // the following check. Limited counts as not found, while ExtendedTracked keeps the content
    // visible.
    struct Step {
        TargetStatus status;
        bool shown;
    } steps[] = {{TargetStatus::Detected, true},
                 {TargetStatus::Limited, false},
                 {TargetStatus::Tracked, true},
                 {TargetStatus::ExtendedTracked, true},
                 {TargetStatus::NoPose, false}};
    for (const Step& s : steps) {
        See("leaf", s.status);
        Tick();
        EXPECT_EQ(body.enabled(), s.shown) << static_cast<int>(s.status);
        EXPECT_EQ(head.enabled(), s.shown) << static_cast<int>(s.status);
        EXPECT_TRUE(model.activeSelf());  // objects' own flags stay the activities'
    }
}

TEST_F(TrackerTest, TheCameraViewShowsTrackedPicturesWhereTheProjectionPutsThem) {
    Running({{"red", {200, 150}}, {"green", {200, 150}}});
    auto& camera = engine.CreateObject("ARCamera").AddComponent<TrackerCamera>();
    auto& view = canvas->AddChild("ARCameraView");
    // Stretching the view over its parent lets the camera picture fill the frame, which the
    // projection onto the whole 360 by 640 rectangle below relies on.
    view.rect.SetStretch();
    view.AddComponent<CameraView>();
    // Only the rotation of the default pose is used. It is applied first and turns the picture to
    // face the camera; the tilt on the left is applied on top of it.
    const Pose tilted{
        {-40, -260, 800},
        Quaternion::Euler(-35, 20, 0) * SimulatedSource::DefaultPose({1, 1}, 0, 1).rotation};
    See("red", TargetStatus::Tracked, tilted);
    See("green", TargetStatus::Detected);
    Tick();
    Frame frame = Render(360, 640);
    EXPECT_TRUE(engine::testing::MatchesReference(frame, "ar_camera"));

    // The centre of each picture lands where the camera model projects it; its left half is
    // the darker one, so the picture is not mirrored.
    const Rect screen{0, 0, 360, 640};
    // Projected y and frame rows run in opposite directions, so the row is flipped: a y of 0 reads
    // row 639, the last one.
    auto pixelAt = [&](Vec3 cameraPoint) {
        Vec2 p = camera.model.Project(cameraPoint, screen);
        return frame.At(static_cast<int>(p.x), 640 - 1 - static_cast<int>(p.y));
    };
    const Pose green = Target("green").pose();
    // x is measured from the picture's centre along its width. At a width of 200, the points at 50
    // and -50 fall in the middle of the right and left halves, well away from the edges.
    auto onGreen = [&](float x) { return green.position + green.rotation * Vec3{x, 0, 0}; };
    EXPECT_EQ(pixelAt(onGreen(50)), (Rgba8{40, 160, 60, 255}));
    EXPECT_EQ(pixelAt(onGreen(-50)), (Rgba8{20, 80, 30, 255}));
    // The tilted picture is checked only for a strong red channel, not for an exact colour.
    EXPECT_GT(pixelAt(tilted.position + tilted.rotation * Vec3{50, 0, 0}).r, 200);

    // A closed camera shows nothing of its own.
    tracker.StopCamera();
    Frame closed = Render(360, 640);
    EXPECT_EQ(closed.At(180, 320), (Rgba8{0, 0, 0, 255}));
}

TEST_F(TrackerTest, TheTrackerCommandSetsWhatTheSimulatedCameraSees) {
    HeadlessBackend backend(engine);
    Automation automation(engine, backend);
    AddTrackerCommands(automation);
    Running({{"leaf"}, {"clock"}});
    automation.Run("tracker leaf tracked");
    // Status may be a word or a number. Here 2 is followed by the position 10, 20, 900 and three
    // further numbers that complete the pose.
    automation.Run("tracker clock 2 10 20 900 -30 0 0");
    // The commands change only the source; this frame carries the statuses to the targets before
    // they are listed.
    automation.Run("frames 1");
    EXPECT_EQ(automation.Run("tracker"), "leaf 3\nclock 2");
    EXPECT_EQ(Target("clock").pose().position, (Vec3{10, 20, 900}));
    // why is a fragment of the expected message. 5 is the first number past the valid range, and
    // "3 1 2" stops partway through a pose.
    struct Refused {
        const char* line;
        const char* why;
    } refused[] = {{"tracker ghost 3", "no loaded data set has a target named ghost"},
                   {"tracker leaf 5", "STATUS must be 0-4"},
                   {"tracker leaf found", "STATUS must be 0-4"},
                   {"tracker leaf 3 1 2", "usage: tracker"},
                   {"tracker leaf 3 1 2 z", "Z must be a number"}};
    for (const auto& r : refused) {
        try {
            automation.Run(r.line);
            // Reached only when the command did not throw. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << r.line << " was taken";
        } catch (const AutomationError& e) {
            EXPECT_NE(std::string(e.what()).find(r.why), std::string::npos) << e.what();
        }
    }
}

}  // namespace
