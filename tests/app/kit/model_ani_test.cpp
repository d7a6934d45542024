// ModelAni on a model from a bundle: found through the model's own component list, it plays
// the "play" state from its first frame every time, and does nothing without one.
#include "app/kit/model_ani.h"

#include <gtest/gtest.h>

#include "engine/assets/asset_bundle.h"
#include "tests/engine/assets/model_fixtures.h"

namespace {
using namespace engine;

struct ModelAniTest : ::testing::Test {
    Engine engine;
    // The model file names its component only by the string "ModelAni", so the type has to be
    // registered before a model is instantiated.
    ModelAniTest() { app::ModelAni::Register(); }
    // Packs a model into a bundle in memory, loads it back and instantiates it in the engine. The
    // bundle is unloaded with false because the tests go on using the copy afterwards.
    GameObject& Model(bool withPlay) {
        AssetBundleWriter writer("android_totem");
        EXPECT_TRUE(writer.AddFile("totem", AssetType::Model,
                                   model_test::TotemGlb(withPlay, {"ModelAni"})));
        auto bundle = AssetBundle::LoadFromMemory(writer.Build());
        auto tmpl = bundle->LoadAsset<GameObject>("totem");
        GameObject& copy = engine.Instantiate(*tmpl, nullptr);
        bundle->Unload(false);
        return copy;
    }
};

TEST_F(ModelAniTest, PlayAniRestartsPlayFromItsFirstFrame) {
    GameObject& model = Model(true);
    auto* ani = model.GetComponent<app::ModelAni>();
    ASSERT_NE(ani, nullptr);
    EXPECT_EQ(ani->MyAni, model.GetComponent<Animator>());
    GameObject& head = *model.FindChild("Body/Head");
    ani->PlayAni();
    engine.Tick(0.5f);
    EXPECT_NEAR(head.transform.localPosition.y, 0.4f, 1e-5f);
    // The head has reached 0.4 after half a second. No tick follows this call, so the 0.3 below
    // shows that PlayAni applies the first frame at once.
    ani->PlayAni();
    EXPECT_NEAR(head.transform.localPosition.y, 0.3f, 1e-5f);
    EXPECT_EQ(ani->MyAni->currentState(), "play");
}

TEST_F(ModelAniTest, WithoutAPlayClipTheModelStaysAsItIs) {
    GameObject& model = Model(false);
    GameObject& body = *model.FindChild("Body");
    // Held by value, so the final check compares against the pose from before PlayAni.
    const Quaternion rest = body.transform.localRotation;
    model.GetComponent<app::ModelAni>()->PlayAni();
    engine.Tick(0.5f);
    EXPECT_EQ(body.transform.localRotation, rest);
}

}  // namespace
