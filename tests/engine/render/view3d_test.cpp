// The 3D view: perspective, depth, culling, texturing, light, hidden meshes, render textures.
#include "engine/render/view3d.h"

#include <gtest/gtest.h>

#include "engine/backends/headless.h"
#include "engine/video/video_player.h"
#include "tests/engine/render/render_fixture.h"
#include "tests/support/video_clips.h"

using namespace engine;
using namespace engine::testing;

namespace {

constexpr Rgba8 kBlack{0, 0, 0, 255};

struct View3DTest : RenderTest {
    View3D* view = nullptr;
    GameObject* world = nullptr;

    View3DTest() {
        auto& holder = Box(*canvas, "View", {0, 0}, {720, 1280});
        view = &holder.AddComponent<View3D>();
        view->camera.fieldOfView = 60;
        world = &engine.CreateObject("World");
        view->content = world;
    }

    // A quad facing the camera (its front towards -z) at `position`.
    MeshRenderer& AddQuad(const std::string& name, Vec3 position, float size, Color color,
                          Quaternion rotation = {}, bool lit = false) {
        auto& obj = world->AddChild(name);
        obj.transform.localPosition = position;
        obj.transform.localRotation = rotation;
        auto& r = obj.AddComponent<MeshRenderer>();
        MeshMaterial m;
        m.color = color;
        m.lit = lit;
        r.parts.push_back({Mesh::Quad({size, size}), m});
        return r;
    }

    // Columns of the middle row that are not the background.
    static int DrawnWidth(const Frame& f) {
        int n = 0;
        for (int x = 0; x < f.width(); ++x) n += !(f.At(x, f.height() / 2) == kBlack);
        return n;
    }
    static Rgba8 Centre(const Frame& f) { return f.At(f.width() / 2, f.height() / 2); }
};

TEST_F(View3DTest, TwiceAsFarIsHalfAsWide) {
    auto& quad = AddQuad("Quad", {0, 0, 2}, 1, {1, 0, 0});
    int near = DrawnWidth(Render());
    quad.gameObject().transform.localPosition = {0, 0, 4};
    int far = DrawnWidth(Render());
    // 60 degrees vertically over 640 pixels: a focal length of 554 pixels.
    EXPECT_NEAR(near, 554.0 / 2, 2);
    EXPECT_NEAR(far, 554.0 / 4, 2);
}

TEST_F(View3DTest, NearerSurfacesHideFartherOnesWhateverTheOrder) {
    for (bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst);
        for (auto& c : world->children()) engine.Destroy(*c);
        engine.Tick(0.01f);
        if (nearFirst) AddQuad("Near", {0, 0, 2}, 0.5f, {0, 0, 1});
        AddQuad("Far", {0, 0, 3}, 3, {1, 0, 0});
        if (!nearFirst) AddQuad("Near", {0, 0, 2}, 0.5f, {0, 0, 1});
        Frame f = Render();
        EXPECT_EQ(Centre(f), (Rgba8{0, 0, 255, 255}));
        EXPECT_EQ(f.At(10, 320), (Rgba8{255, 0, 0, 255}));  // the far one around it
    }
}

TEST_F(View3DTest, BackFacesAreCulledUnlessTheMaterialIsDoubleSided) {
    struct Case {
        const char* what;
        float turn;
        bool doubleSided;
        bool drawn;
    } cases[] = {
        {"front", 0, false, true},
        {"back", 180, false, false},
        {"back of a double-sided quad", 180, true, true},
        {"edge on", 90, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& quad = AddQuad(c.what, {0, 0, 2}, 1, {1, 1, 1}, Quaternion::Euler(0, c.turn, 0));
        quad.parts[0].material.doubleSided = c.doubleSided;
        EXPECT_EQ(!(Centre(Render()) == kBlack), c.drawn);
        engine.Destroy(quad.gameObject());
        engine.Tick(0.01f);
    }
}

TEST_F(View3DTest, TexturesFollowThePerspectiveNotTheScreen) {
    // A quad turned 60 degrees: its middle (u = 0.5) is not half-way across it on screen.
    auto& quad = AddQuad("Quad", {0, 0, 2}, 2, {1, 1, 1}, Quaternion::Euler(0, 60, 0));
    quad.parts[0].material.texture = QuadrantTexture(16);
    Frame f = Render();
    // The quad's centre projects onto the view's centre; left of it is red (the texture's
    // left half), right of it green, in the upper half of the quad.
    const int y = 300;
    EXPECT_EQ(f.At(176, y).r, 255);
    EXPECT_EQ(f.At(176, y).g, 0);
    EXPECT_EQ(f.At(184, y).g, 255);
    EXPECT_EQ(f.At(184, y).r, 0);
    // An affine mapping would put the boundary at the middle of the drawn span instead.
    int left = 0, right = f.width() - 1;
    while (left < f.width() && f.At(left, y) == kBlack) ++left;
    while (right > 0 && f.At(right, y) == kBlack) --right;
    EXPECT_GT(std::abs((left + right) / 2 - 180), 10);
}

TEST_F(View3DTest, TextureCoordinatesBeyondOneRepeatTheTexture) {
    // Columns red, green, blue (and black): a size that is no power of two, and one that is.
    for (int width : {3, 4}) {
        SCOPED_TRACE(width);
        auto tex = std::make_shared<Texture2D>(width, 1);
        for (int x = 0; x < width; ++x) {
            uint8_t* p = tex->pixels().data() + x * 4;
            p[0] = x == 0 ? 255 : 0, p[1] = x == 1 ? 255 : 0, p[2] = x == 2 ? 255 : 0;
            p[3] = 255;
        }
        auto& quad = AddQuad("Tiled", {0, 0, 2}, 1, {1, 1, 1});
        Mesh& mesh = *quad.parts[0].mesh;
        for (auto& v : mesh.vertices) v.uv.x = v.uv.x * 2 - 1;  // from -1 to 1: twice across
        quad.parts[0].material.texture = tex;
        Frame f = Render();
        const int left = 180 - 554 / 4, quarter = 554 / 4;
        // Both halves start with the first column: red just right of the left edge and of
        // the middle.
        EXPECT_EQ(f.At(left + 3, 320), (Rgba8{255, 0, 0, 255}));
        EXPECT_EQ(f.At(left + quarter + 3, 320), (Rgba8{255, 0, 0, 255}));
        EXPECT_EQ(f.At(left + quarter - 3, 320).r, 0);  // the last column of the first copy
        engine.Destroy(quad.gameObject());
        engine.Tick(0.01f);
    }
}

TEST_F(View3DTest, FacesTurnedTowardsTheLightAreBrighter) {
    view->light.direction = {0, 0, 1};  // from behind the camera, straight ahead
    auto& facing = AddQuad("Facing", {-0.6f, 0, 3}, 1, {1, 1, 1}, {}, true);
    auto& turned = AddQuad("Turned", {0.6f, 0, 3}, 1, {1, 1, 1}, Quaternion::Euler(0, 70, 0), true);
    (void)facing;
    (void)turned;
    Frame f = Render();
    int lit = f.At(180 - 110, 320).r, grazing = f.At(180 + 110, 320).r;
    EXPECT_EQ(lit, 255);  // ambient and diffuse together reach full colour head on
    EXPECT_LT(grazing, 200);
    EXPECT_GT(grazing, 100);  // ambient light keeps it visible
}

TEST_F(View3DTest, HiddenObjectsAndMeshesTurnedOffAreNotDrawn) {
    auto& quad = AddQuad("Content", {0, 0, 2}, 1, {1, 0, 0});
    GameObject& obj = quad.gameObject();
    SetMeshesEnabled(*world, false);  // a lost target's content
    EXPECT_EQ(Centre(Render()), kBlack);
    SetMeshesEnabled(*world, true);
    EXPECT_EQ(Centre(Render()), (Rgba8{255, 0, 0, 255}));
    obj.SetActive(false);
    EXPECT_EQ(Centre(Render()), kBlack);
    obj.SetActive(true);
    world->SetActive(false);
    EXPECT_EQ(Centre(Render()), kBlack);
}

TEST_F(View3DTest, SurfacesReachingBehindTheCameraAreCutAtTheNearPlane) {
    // A floor from behind the camera to far ahead: the lower half of the view.
    auto& floor = world->AddChild("Floor");
    floor.transform.localPosition = {0, -1, 2};
    floor.transform.localScale = {1, 1, 1};
    MeshMaterial m;
    m.color = {0, 1, 0};
    m.lit = false;
    floor.AddComponent<MeshRenderer>().parts.push_back({Mesh::Plane(), m});
    Frame f = Render();
    EXPECT_EQ(f.At(180, 630), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(f.At(5, 630), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(f.At(180, 300), kBlack);  // above the horizon
}

// Fills a texture with one colour: the backdrop of a render texture, the frames of a video.
struct Flat : CustomDraw {
    Rgba8 colour;
    void Draw(Frame& frame, const Rect&) override { frame.FillBox(frame.Bounds(), colour); }
};

TEST_F(View3DTest, ARenderTextureHoldsTheBackdropAndTheSameView) {
    AddQuad("Quad", {0, 0, 2}, 1, {1, 0, 0});
    Frame onScreen = Render(360, 640);
    auto texture = std::make_shared<Texture2D>(360, 640);
    auto& backdrop = world->AddComponent<Flat>();
    backdrop.colour = {0, 0, 255, 255};
    view->backdrop = &backdrop;
    view->targetTexture = texture;
    Frame withTexture = Render(360, 640);
    EXPECT_EQ(Centre(withTexture), kBlack);  // drawn into the texture, not on screen
    auto at = [&](int x, int y) {
        const uint8_t* p = texture->pixels().data() + (static_cast<size_t>(y) * 360 + x) * 4;
        return Rgba8{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(at(180, 320), onScreen.At(180, 320));
    EXPECT_EQ(at(180, 320), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(at(5, 5), (Rgba8{0, 0, 255, 255}));
}

TEST_F(View3DTest, AVideoPlaneShowsItsTexturesCurrentPicture) {
    auto video = std::make_shared<Texture2D>(4, 4);
    auto paint = [&](uint8_t r, uint8_t g, uint8_t b) {
        for (size_t i = 0; i < video->pixels().size(); i += 4) {
            video->pixels()[i] = r, video->pixels()[i + 1] = g, video->pixels()[i + 2] = b;
            video->pixels()[i + 3] = 255;
        }
    };
    auto& quad = AddQuad("VideoPlane", {0, 0, 2}, 1, {1, 1, 1});
    quad.parts[0].material.texture = video;
    paint(255, 0, 0);
    EXPECT_EQ(Centre(Render()), (Rgba8{255, 0, 0, 255}));
    paint(0, 255, 0);  // the player's next frame, written into the same texture
    EXPECT_EQ(Centre(Render()), (Rgba8{0, 255, 0, 255}));
}

TEST_F(View3DTest, APlayingVideoShowsOnItsPlane) {
    HeadlessBackend backend{engine};
    auto& player = engine.CreateObject("Video").AddComponent<VideoPlayer>();
    const std::string clip = testsupport::MakeClip(testsupport::Clip(2, false));
    ASSERT_FALSE(clip.empty());
    player.Load("file://" + clip);
    auto& plane = world->AddChild("VideoPlane");  // facing the camera, filling the view
    plane.transform.localPosition = {0, 0, 1};
    plane.transform.localRotation = Quaternion::Euler(-90, 0, 0);
    plane.transform.localScale = {0.3f, 1, 0.3f};
    AddPicturePlane(plane, player.texture());
    // The middle of the view shows the texel at the middle of the current picture.
    auto texelAtCentre = [&] {
        const Texture2D& t = *player.texture();
        const uint8_t* p = t.pixels().data() +
                           (static_cast<size_t>(t.height() / 2) * t.width() + t.width() / 2) * 4;
        return Rgba8{p[0], p[1], p[2], 255};
    };
    std::vector<Rgba8> seen;
    for (int i = 0; i < 4; ++i) {
        backend.Frames(3);
        Frame f = Render();
        EXPECT_EQ(Centre(f), texelAtCentre()) << i;
        seen.push_back(Centre(f));
    }
    EXPECT_FALSE(seen.front() == seen.back() && seen[1] == seen[2]) << "the picture moves on";
}

TEST_F(View3DTest, ContentIsDrawnAtATargetPoseInTheCamerasSpace) {
    // The seam for the tracker: a pose in camera space, the camera at the origin.
    auto& content = engine.CreateObject("TargetContent");
    AddPicturePlane(content, nullptr).parts[0].material.color = {1, 1, 0};
    content.transform.localScale = {0.02f, 1, 0.015f};  // a 0.2 x 0.15 picture
    Frame f(360, 640);
    f.Clear(kBlack);
    Rasterizer raster(f, f.Bounds());
    // The picture 0.5 away, facing the camera (its +y towards -z).
    DrawAtTargetPose(raster, content, {0, 0, 0.5f}, Quaternion::Euler(-90, 0, 0));
    EXPECT_EQ(Centre(f), (Rgba8{255, 255, 0, 255}));
    // 33 degrees over 640 pixels at 0.5 away: 0.2 wide is about 431 pixels, wider than the
    // view; 0.15 tall is about 323 pixels.
    int top = 320, bottom = 320;
    while (top > 0 && !(f.At(180, top - 1) == kBlack)) --top;
    while (bottom < 639 && !(f.At(180, bottom + 1) == kBlack)) ++bottom;
    EXPECT_NEAR(bottom - top + 1, 323, 3);
}

// A fine mesh (a sphere of 20,000 triangles, most a few pixels across) crossing every edge of
// a clip box at odd columns, in a frame whose width is no multiple of four: each pixel of its
// outline is written once, none is left out between triangles, and nothing lands outside.
TEST(RasterizerTest, AFineMeshLeavesNoGapsAndWritesEachPixelOnceUpToTheClipBox) {
    Frame frame(359, 640);
    frame.Clear({0, 0, 0, 0});
    const PixelBox clip{3, 5, 357, 634};
    Rasterizer raster(frame.pixels().data(), frame.width(), frame.height(), frame.Bounds(), clip);
    Camera3D camera;
    camera.fieldOfView = 60;
    raster.SetCamera(camera);
    MeshMaterial white;
    white.lit = false;
    raster.DrawMesh(*Mesh::Sphere({1, 1, 1}, 100, 100),
                    Matrix4x4::TRS({0, -0.5f, 1.2f}, Quaternion::Euler(20, 30, 0), {1, 1, 1}),
                    white);
    int drawn = 0, outside = 0, gaps = 0;
    for (int y = 0; y < frame.height(); ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < frame.width(); ++x) {
            if (frame.At(x, y).a == 0) continue;
            ++drawn;
            const bool inClip = x >= clip.x0 && x < clip.x1 && y >= clip.y0 && y < clip.y1;
            outside += !inClip;
            if (first < 0) first = x;
            last = x;
        }
        // The outline is convex: a row of it has no background between its ends.
        for (int x = first; first >= 0 && x <= last; ++x) gaps += frame.At(x, y).a == 0;
    }
    EXPECT_GT(drawn, 100000);  // the sphere fills most of the clip box
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(gaps, 0);
    EXPECT_EQ(raster.stats().pixelsWritten, drawn);  // no pixel written twice
    EXPECT_EQ(frame.At(clip.x0, 560).a, 255);        // up to the clip box's edges
    EXPECT_EQ(frame.At(clip.x1 - 1, 560).a, 255);
    EXPECT_EQ(frame.At(180, clip.y1 - 1).a, 255);
}

}  // namespace
