// The demo school's 3D models: how they look on a printed picture and in front of the photo
// camera, and that "play" visibly moves them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/ar/ar_content_view.h"
#include "engine/ar/camera_view.h"
#include "engine/ar/simulated_source.h"
#include "engine/assets/asset_bundle.h"
#include "engine/render/view3d.h"
#include "engine/ui/widgets.h"
#include "tests/engine/render/reference_images.h"
#include "tests/engine/render/render_fixture.h"
#include "tools/democontent/models.h"
#include "tools/democontent/package.h"
#include "tools/democontent/pictures.h"

namespace democontent {
namespace {
using namespace engine;

constexpr Rgba8 kBackground{40, 44, 52, 255};

std::shared_ptr<Texture2D> targetPicture(const std::string& path) {
    for (const PictureRecipe& r : pictureRecipes())
        if (r.path == path) {
            auto t = std::make_shared<Texture2D>();
            EXPECT_TRUE(t->LoadImage(renderPicture(r)));
            return t;
        }
    return nullptr;
}

struct DemoModels : ::testing::Test {
    Engine engine;
    GameObject* target = nullptr;

    GameObject& instantiate(const std::string& name) {
        const ModelRecipe recipe{name};
        auto bundle = AssetBundle::LoadFromMemory(makeModelBundle(recipe), recipe.path());
        EXPECT_NE(bundle, nullptr);
        auto tmpl = bundle->LoadAsset<GameObject>(name);
        EXPECT_NE(tmpl, nullptr);
        GameObject& copy = engine.Instantiate(*tmpl, nullptr);
        bundle->Unload(false);
        return copy;
    }

    // A printed 200 x 150 mm picture (the flower target) lying at the origin, with the model
    // put on it as the AR stages do: local position zero, scale 0.5, turned (0, 180, 0).
    GameObject& onTarget(const std::string& name) {
        target = &engine.CreateObject("flower");
        auto& picture = target->AddChild("Picture");
        picture.transform.localScale = {20, 1, 15};
        AddPicturePlane(picture, targetPicture("targets/flower.jpg"));
        GameObject& model = instantiate(name);
        model.SetParent(target);
        model.transform.localPosition = {};
        model.transform.localScale = {0.5f, 0.5f, 0.5f};
        model.transform.localRotation = Quaternion::Euler(0, 180, 0);
        return model;
    }

    // The pupil's view: the phone held above the picture's near edge, looking down at it.
    Frame pupilView() {
        Camera3D camera;
        camera.position = {0, 420, -460};
        camera.rotation = Quaternion::LookRotation(Vec3(0, 40, 0) - camera.position);
        Frame f(360, 640);
        f.Clear(kBackground);
        Rasterizer raster(f, f.Bounds());
        raster.SetCamera(camera);
        DrawTree(raster, *target);
        return f;
    }

    static int rowsDrawn(const Frame& f) {
        int rows = 0;
        for (int y = 0; y < f.height(); ++y)
            for (int x = 0; x < f.width(); ++x)
                if (!(f.At(x, y) == kBackground)) {
                    ++rows;
                    break;
                }
        return rows;
    }
};

TEST_F(DemoModels, TheCatOnItsPictureBeforeAndDuringPlay) {
    GameObject& cat = onTarget("cat");
    Frame rest = pupilView();
    EXPECT_TRUE(engine::testing::MatchesReference(rest, "model_cat_on_target"));
    cat.GetComponent<Animator>()->Play("play");  // what ModelAni.PlayAni does
    engine.Tick(0.35f);                          // the top of the first hop, head turned
    Frame playing = pupilView();
    EXPECT_TRUE(engine::testing::MatchesReference(playing, "model_cat_playing"));
    EXPECT_GT(engine::testing::Compare(rest, playing, 40).differing, 2000);
}

TEST_F(DemoModels, TheClockRingsOnItsPicture) {
    GameObject& clock = onTarget("clock");
    clock.GetComponent<Animator>()->Play("play");
    engine.Tick(0.55f);
    EXPECT_TRUE(engine::testing::MatchesReference(pupilView(), "model_clock_playing"));
}

TEST_F(DemoModels, InFrontOfThePhotoCameraTheyStandFromAThirdOfTheViewToAboutAllOfIt) {
    // The photo anchor 0.25 ahead of the camera in the design's metres (under a parent that
    // makes them millimetres), scaled 0.01 and turned to face the camera, so the posing scales
    // 0.0225 to 0.06 show a model made for targets at a posing size.
    for (const std::string name : {"cat", "clock"}) {
        SCOPED_TRACE(name);
        auto& metres = engine.CreateObject("ARCameraSpace");
        metres.transform.localScale = {1000, 1000, 1000};
        auto& anchor = metres.AddChild("ARCameraPoint");
        anchor.transform.localPosition = {0, 0, 0.25f};
        anchor.transform.localScale = {0.01f, 0.01f, 0.01f};
        anchor.transform.localRotation = Quaternion::Euler(0, 180, 0);
        GameObject& model = instantiate(name);
        model.SetParent(&anchor);
        for (auto [scale, least, most] : {std::tuple{0.0225f, 0.3f, 0.6f}, {0.06f, 0.8f, 1.4f}}) {
            model.transform.localScale = {scale, scale, scale};
            // The default 33-degree camera at the origin, over a 640-row view with room above
            // and below it, so what leaves the view still counts.
            Frame f(360, 1920);
            f.Clear(kBackground);
            Rasterizer raster(f.pixels().data(), 360, 1920, {0, 640, 360, 1280}, f.Bounds());
            DrawTree(raster, metres);
            float share = rowsDrawn(f) / 640.0f;
            EXPECT_GE(share, least) << scale;
            EXPECT_LE(share, most) << scale;
        }
        engine.Destroy(metres);
        engine.Tick(0.01f);
    }
}

// The whole AR view as a pupil sees it: the camera picture with the printed flower card held
// at a slant, and the cat standing on it, drawn by the tracker's camera model.
struct DemoModelInTheARView : engine::testing::RenderTest {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("sorvanta-ar-model-" + std::to_string(getpid()));
    ~DemoModelInTheARView() override { std::filesystem::remove_all(folder); }

    // The mission's real package, unpacked, loaded and tracked.
    ar::TargetComponent& flowerTarget() {
        std::filesystem::create_directories(folder);
        writePackage(folder / "mission.zip", "mission", demoTargets());
        std::ifstream in(folder / "mission.zip", std::ios::binary);
        const Bytes zip((std::istreambuf_iterator<char>(in)), {});
        std::string error;
        const auto entries = readZip(zip, &error);
        EXPECT_TRUE(entries) << error;
        for (const auto& [name, bytes] : entries.value())
            std::ofstream(folder / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        ar::Tracker& tracker = ar::Tracker::Get();
        tracker.Initialize();
        engine.Tick(1.0f / 30);
        ar::DataSet* set = tracker.CreateDataSet();
        EXPECT_TRUE(set->Load((folder / "mission.xml").string(), ar::PathStorage::Absolute));
        EXPECT_TRUE(tracker.ActivateDataSet(*set));
        EXPECT_TRUE(tracker.StartCamera());
        EXPECT_TRUE(tracker.StartTracking());
        for (ar::TargetComponent* t : tracker.Targets())
            if (t->TargetName() == "flower") return *t;
        throw std::runtime_error("no flower target");
    }
};

TEST_F(DemoModelInTheARView, TheCatStandsOnTheFlowerCardOverTheCameraPicture) {
    ar::TargetComponent& flower = flowerTarget();
    engine.CreateObject("ARCamera").AddComponent<ar::TrackerCamera>();
    auto& picture = canvas->AddChild("ARCameraView");
    picture.rect.SetStretch();
    picture.AddComponent<ar::CameraView>();
    auto& content = canvas->AddChild("ARContentView");
    content.rect.SetStretch();
    content.AddComponent<ar::ARContentView>().content = &flower.gameObject();

    const ModelRecipe recipe{"cat"};
    auto bundle = AssetBundle::LoadFromMemory(makeModelBundle(recipe), recipe.path());
    GameObject& cat = engine.Instantiate(*bundle->LoadAsset<GameObject>("cat"), nullptr);
    bundle->Unload(false);
    cat.SetParent(&flower.gameObject());
    cat.transform.localScale = {0.5f, 0.5f, 0.5f};
    cat.transform.localRotation = Quaternion::Euler(0, 180, 0);

    // The card on a desk below the phone, its near edge towards the pupil.
    const ar::Pose onTheDesk{
        {0, -120, 520},
        Quaternion::Euler(50, 0, 0) * ar::SimulatedSource::DefaultPose({1, 1}, 0, 1).rotation};
    ar::Tracker::Get().simulated()->SetTarget("flower", ar::TargetStatus::Tracked, onTheDesk);
    engine.Tick(1.0f / 30);
    Frame seen = Render(360, 640);
    EXPECT_TRUE(engine::testing::MatchesReference(seen, "ar_cat_on_flower"));
    // The cat's orange stripes show where the card's centre projects, a little above it.
    const Vec2 centre =
        ar::TrackerCamera::Current()->model.Project(onTheDesk.position, {0, 0, 360, 640});
    int orange = 0;
    for (int y = 0; y < 640; ++y)
        for (int x = 0; x < 360; ++x) {
            Rgba8 c = seen.At(x, y);
            orange += c.r > 150 && c.g > 60 && c.g < 170 && c.b < 80 &&
                      std::abs(x - centre.x) < 120 && 640 - y > centre.y - 40;
        }
    EXPECT_GT(orange, 2000);

    ar::Tracker::Get().simulated()->SetTarget("flower", ar::TargetStatus::NoPose);
    engine.Tick(1.0f / 30);
    EXPECT_GT(engine::testing::Compare(seen, Render(360, 640), 40).differing, 2000);
}

}  // namespace
}  // namespace democontent
