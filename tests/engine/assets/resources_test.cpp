/*
 * Loads textures and audio clips from a bundle and from files, then checks when they are freed.
 * Two things are told apart throughout: how many assets are alive, and how many the engine itself
 * keeps a reference to. Most tests run with an engine and a small bundle built in memory, while
 * the last runs without an engine. The live counts come from static calls, so tests note them
 * first and compare differences.
 */
#include "engine/assets/resources.h"

#include <gtest/gtest.h>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/asset_files.h"
#include "engine/audio/audio_codecs.h"
#include "tests/engine/audio/media_test_support.h"

using namespace engine;

namespace {
struct ResourcesTest : ::testing::Test {
    Engine engine;
    // Declared after the engine and so destroyed before it.
    std::shared_ptr<AssetBundle> bundle;
    void SetUp() override {
        AssetBundleWriter writer("pack");
        for (const char* name : {"a", "b", "c"}) writer.AddTexture(name, Texture2D(2, 2));
        writer.AddAudio("beep", *AudioClip::Create("beep", 10, 1, 8000));
        bundle = AssetBundle::LoadFromMemory(writer.Build());
        ASSERT_NE(bundle, nullptr);
    }
};
}  // namespace

TEST_F(ResourcesTest, UnusedAssetsAreFreedAndUsedOnesStay) {
    const int texturesBefore = Resources::LiveTextureCount();
    const int clipsBefore = Resources::LiveAudioClipCount();
    auto kept = bundle->LoadAsset<Texture2D>("a");
    // The returned pointers are dropped at once, which leaves these assets to the engine's own
    // reference.
    bundle->LoadAsset<Texture2D>("b");
    bundle->LoadAsset<Texture2D>("c");
    bundle->LoadAsset<AudioClip>("beep");
    bundle->Unload(false);
    // Nothing but the engine holds b, c and the clip now; unloading the bundle kept them alive.
    EXPECT_EQ(Resources::LiveTextureCount(), texturesBefore + 3);
    EXPECT_EQ(Resources::LiveAudioClipCount(), clipsBefore + 1);
    EXPECT_EQ(Resources::HeldAssetCount(), 4);

    // Frees b, c and the clip. The engine lets go of a as well, so it holds 0, yet a stays alive
    // through `kept` and is not counted among the 3.
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 3);
    EXPECT_EQ(Resources::LiveTextureCount(), texturesBefore + 1);
    EXPECT_EQ(Resources::LiveAudioClipCount(), clipsBefore);
    EXPECT_EQ(Resources::HeldAssetCount(), 0);
    EXPECT_EQ(Resources::LiveAssetNames(), std::vector<std::string>{"texture:a"});
    EXPECT_EQ(kept->width(), 2);  // still whole for whoever holds it

    // With the engine's reference gone, dropping the last pointer frees the texture without
    // another unload.
    kept.reset();
    EXPECT_EQ(Resources::LiveTextureCount(), texturesBefore);
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 0);
    EXPECT_TRUE(Resources::LiveAssetNames().empty());
}

TEST_F(ResourcesTest, DestroyAssetEmptiesItAtOnceAndTheEngineLetsGo) {
    auto texture = bundle->LoadAsset<Texture2D>("a");
    auto clip = bundle->LoadAsset<AudioClip>("beep");
    // The test still holds both pointers, so the objects remain and can be asked for their size;
    // it is their contents that go.
    Resources::DestroyAsset(texture);
    Resources::DestroyAsset(clip);
    EXPECT_EQ(texture->width(), 0);
    EXPECT_TRUE(texture->pixels().empty());
    EXPECT_EQ(clip->samples(), 0);
    EXPECT_EQ(Resources::HeldAssetCount(), 0);
}

TEST_F(ResourcesTest, FileLoadsAreHeldUntilReleased) {
    media_test::TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.File("pic.png"), Texture2D(3, 3).EncodeToPNG()));
    ASSERT_TRUE(
        WriteFileBytes(dir.File("say.wav"), EncodeWAV(*AudioClip::Create("s", 5, 1, 8000))));
    const int textures = Resources::LiveTextureCount();
    const int clips = Resources::LiveAudioClipCount();
    // The result lives just until the end of the statement, so the extra live texture counted
    // below is there because the engine holds it.
    EXPECT_NE(LoadTextureFile(dir.File("pic.png")), nullptr);
    EXPECT_NE(LoadAudioFile(dir.File("say.wav")), nullptr);
    EXPECT_EQ(Resources::LiveTextureCount(), textures + 1);
    EXPECT_EQ(Resources::LiveAudioClipCount(), clips + 1);
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 2);
    EXPECT_EQ(Resources::LiveTextureCount(), textures);
    EXPECT_EQ(Resources::LiveAudioClipCount(), clips);
}

// A plain TEST, so no engine exists: Track counts the texture but keeps no reference, and the
// count falls as soon as the block ends.
TEST(ResourcesWithoutEngine, NothingIsHeldAndReleasingIsHarmless) {
    const int textures = Resources::LiveTextureCount();
    {
        auto t = std::make_shared<Texture2D>(1, 1);
        Resources::Track(t, "texture");
        EXPECT_EQ(Resources::LiveTextureCount(), textures + 1);
    }
    EXPECT_EQ(Resources::LiveTextureCount(), textures);
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 0);
}
