// The main scene's AR view draws what is put on a target over the camera picture, at the
// target's pose, and nothing of it while the target is lost.
#include <gtest/gtest.h>

#include "engine/assets/mesh.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "tests/app/tracking/ar_fixture.h"

namespace trackingtest {
namespace {
using namespace engine;

struct ARContentViewTest : ArFixture {
    void SetUp() override {
        OpenMain();
        WriteDataSet("setA", {{"leaf"}, {"flower"}});
        loader->OpenCamera();
        loader->StartLoadAR("setA.xml");
        Frames(1);
    }
    // A red 60 mm cube standing on the picture's centre.
    void PutCube(const std::string& target) {
        GameObject* t = nullptr;
        for (GameObject* o : loader->ARTargetsObj)
            if (o->name == target) t = o;
        ASSERT_NE(t, nullptr);
        GameObject& cube = t->AddChild("Cube");
        cube.transform.localPosition = {0, 30, 0};
        MeshMaterial red{{1, 0, 0}};
        red.lit = false;
        cube.AddComponent<MeshRenderer>().parts.push_back({Mesh::Box({60, 60, 60}), red});
    }
    // Unlit pure red: nothing of the camera picture has this colour.
    // What an AR activity shows: the map and its panels out of the way, the AR view left.
    void OnlyTheARView() {
        GameObject* view = engine->Find("ARCameraView");
        ASSERT_NE(view, nullptr);
        for (GameObject* root : engine->Roots())
            if (root != view->parent() && root->GetComponent<Canvas>()) root->SetActive(false);
        for (const auto& child : view->parent()->children())
            if (child->name != "ARCameraView" && child->name != "ARContentView")
                child->SetActive(false);
    }
    static bool Red(Rgba8 c) { return c == Rgba8{255, 0, 0, 255}; }
};

TEST_F(ARContentViewTest, ContentShowsOnItsTargetWhileFoundAndGoesWhenLost) {
    OnlyTheARView();
    PutCube("leaf");
    See("leaf", 3);
    Frames(1);
    Frame found = Renderer::Get().Render(360, 640);
    // Face-on in the middle of the view: the cube's face towards the camera covers the centre.
    EXPECT_TRUE(Red(found.At(180, 320)));
    EXPECT_FALSE(Red(found.At(180, 100)));  // above the picture: the camera picture
    See("leaf", 0);
    Frames(1);
    Frame lost = Renderer::Get().Render(360, 640);
    EXPECT_FALSE(Red(lost.At(180, 320)));
    loader->CloseCamera();
    See("leaf", 3);
    Frames(1);
    EXPECT_FALSE(Red(Renderer::Get().Render(360, 640).At(180, 320))) << "no camera, no view";
}

}  // namespace
}  // namespace trackingtest
