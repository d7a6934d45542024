/*
 * Packs textures, sounds and a model into a bundle in memory, then checks what comes back when it
 * is opened, read, instantiated and unloaded. The fixture writes one bundle before each of its
 * tests, and a test opens its own copy from those bytes, so loaded assets and unloading do not
 * carry over between tests. Broken bundles are put together by hand as ZIP archives with a JSON
 * manifest. Failures are expected to show up twice, as a null or false result and as a log line,
 * so a log watch has to exist before the call it observes. The last two tests use the writer and
 * the model description directly, without the fixture.
 */
#include "engine/assets/asset_bundle.h"

#include <gtest/gtest.h>

#include "engine/assets/asset_files.h"
#include "engine/audio/audio_codecs.h"
#include "engine/ui/widgets.h"
#include "tests/engine/assets/zip_fixture.h"
#include "tests/engine/audio/media_test_support.h"
#include "tests/support/peak_memory.h"

using namespace engine;
using namespace media_test;

namespace {
// A pixel takes four bytes, so i / 4 is the pixel's index. Even pixels are 0 in all four channels
// and odd ones 255: bytes 0 to 3 are 0, bytes 4 to 7 are 255, and so on through the rows.
std::shared_ptr<Texture2D> Checker(int w, int h) {
    auto t = std::make_shared<Texture2D>(w, h);
    for (size_t i = 0; i < t->pixels().size(); ++i) t->pixels()[i] = (i / 4) % 2 ? 255 : 0;
    return t;
}

// Builds a fresh description on each call, so tests can compare results against a new Robot()
// without sharing state. The tree is Body with Head inside it, and Pivot beside Body.
ModelDescription Robot() {
    ModelDescription m;
    m.name = "Robot";
    m.texture = "robot_skin";
    m.animations = {"idle", "play"};
    // Must match the name under which the fixture registers its component, or the model would have
    // nothing to attach.
    m.components = {"Waver"};
    ModelPartDescription head;
    head.name = "Head";
    head.shape = "sphere";
    head.size = {0.5f, 0.5f, 0.5f};
    head.position = {0, 1.5f, 0};
    ModelPartDescription body;
    body.name = "Body";
    body.shape = "box";
    body.size = {1, 2, 1};
    body.color = {1, 0, 0, 1};
    // A quarter turn about Y carries +Z onto +X, which the instantiation test checks.
    body.rotation = {0, 90, 0};
    // Parts are copied into the list, so head has to be complete before this line; the same holds
    // for body and pivot below.
    body.parts = {head};
    ModelPartDescription pivot;  // groups, draws nothing
    pivot.name = "Pivot";
    pivot.scale = {2, 2, 2};
    m.parts = {body, pivot};
    return m;
}

// Game code's component for models, registered by name as the app registers its own.
struct Waver : Component {
    // Filled when the component is attached, which lets a test see whether the Animator was
    // already on the object at that moment.
    Animator* animator = nullptr;
};

// Registers the component, then writes five assets of three types. The textures and sounds come
// both from raw data and from encoded files, so both ways into the writer are covered.
struct AssetBundleTest : ::testing::Test {
    Engine engine;
    std::vector<uint8_t> bundleBytes;
    void SetUp() override {
        ModelAsset::RegisterComponent("Waver", [](GameObject& root) {
            // Looks up the Animator on the root while attaching, so the model must add its
            // Animator before its named components. Otherwise the pointer would stay null.
            root.AddComponent<Waver>().animator = root.GetComponent<Animator>();
        });
        AssetBundleWriter writer("android_robot");
        // The order of the add calls is the order in which the names are listed later.
        EXPECT_TRUE(writer.AddTexture("robot_skin", *Checker(4, 2)));
        EXPECT_TRUE(writer.AddFile("red", AssetType::Texture, ReadFixture("red_16x8.jpg")));
        // 800 samples on one channel at 8000 Hz, a tenth of a second. One sample is set to 0.5 so
        // that the content, not just the length, can be compared.
        auto beep = AudioClip::Create("beep", 800, 1, 8000);
        beep->data[0] = 0.5f;
        EXPECT_TRUE(writer.AddAudio("beep", *beep));
        EXPECT_TRUE(
            writer.AddFile("tone", AssetType::Audio, ReadFixture("tone_440hz_stereo_44100.mp3")));
        EXPECT_TRUE(writer.AddModel("robot", Robot()));
        bundleBytes = writer.Build();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on an empty
        // bundle.
        ASSERT_FALSE(bundleBytes.empty());
    }
    std::shared_ptr<AssetBundle> Open() { return AssetBundle::LoadFromMemory(bundleBytes); }
};
}  // namespace

TEST_F(AssetBundleTest, WhatIsWrittenReadsBackByNameAndType) {
    auto bundle = Open();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->name, "android_robot");
    EXPECT_EQ(bundle->GetAllAssetNames(),
              (std::vector<std::string>{"robot_skin", "red", "beep", "tone", "robot"}));
    auto skin = bundle->LoadAsset<Texture2D>("robot_skin");
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->name, "robot_skin");
    // Pixels must survive byte for byte, while the sound sample below only has to agree within
    // 0.001.
    EXPECT_EQ(skin->pixels(), Checker(4, 2)->pixels());
    auto red = bundle->LoadAsset<Texture2D>("red");
    ASSERT_NE(red, nullptr);
    // The width comes from decoding the stored JPEG, which was added as a file and not as pixels.
    EXPECT_EQ(red->width(), 16);
    auto beep = bundle->LoadAsset<AudioClip>("beep");
    ASSERT_NE(beep, nullptr);
    EXPECT_EQ(beep->frequency, 8000);
    EXPECT_EQ(beep->samples(), 800);
    EXPECT_NEAR(beep->data[0], 0.5f, 1e-3f);
    auto tone = bundle->LoadAsset<AudioClip>("tone");
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(tone->channels, 2);
    auto robot = bundle->LoadAsset<ModelAsset>("robot");
    ASSERT_NE(robot, nullptr);
    EXPECT_EQ(robot->description.animations, (std::vector<std::string>{"idle", "play"}));
    EXPECT_EQ(robot->texture, skin);  // the same loaded texture, not a second copy
}

TEST_F(AssetBundleTest, NamesMatchWithoutCaseAndLoadsAreCached) {
    auto bundle = Open();
    auto a = bundle->LoadAsset<Texture2D>("Robot_Skin");
    EXPECT_NE(a, nullptr);
    // The same pointer for two spellings shows that the cache ignores case as well, so a second
    // spelling does not load a second copy.
    EXPECT_EQ(bundle->LoadAsset<Texture2D>("robot_skin"), a);
    EXPECT_TRUE(bundle->Contains("BEEP"));
}

TEST_F(AssetBundleTest, AMissingNameOrWrongTypeGivesNothingAndALogLine) {
    auto bundle = Open();
    // The plus turns each lambda into a plain function pointer. Without it the three would have
    // three different types and could not share one list. The first two ask for an existing name
    // as the wrong type, the last for a name that is not there.
    for (auto load :
         {+[](AssetBundle& b) { return b.LoadAsset<Texture2D>("beep") != nullptr; },
          +[](AssetBundle& b) { return b.LoadAsset<AudioClip>("robot") != nullptr; },
          +[](AssetBundle& b) { return b.LoadAsset<ModelAsset>("nobody") != nullptr; }}) {
        // A new watch per load, so a line logged by an earlier case cannot satisfy this one.
        LogWatch log;
        EXPECT_FALSE(load(*bundle));
        EXPECT_TRUE(log.Saw("AssetBundle: 'android_robot' asset"));
    }
}

TEST_F(AssetBundleTest, AModelInstantiatesAsAnObjectTree) {
    auto bundle = Open();
    auto tmpl = bundle->LoadAsset<GameObject>("robot");
    ASSERT_NE(tmpl, nullptr);
    // Without a parent the copy becomes an object of its own in the scene. Find must return this
    // copy, not the template it was made from.
    GameObject& robot = engine.Instantiate(*tmpl, nullptr);
    // Moves only the root. Head's local position is checked afterwards and must still be the one
    // from the description.
    robot.transform.localPosition = {1000, 1000, 1000};
    EXPECT_EQ(robot.name, "Robot");
    EXPECT_TRUE(robot.activeInHierarchy());
    EXPECT_EQ(engine.Find("Robot"), &robot);

    GameObject* body = robot.FindChild("Body");
    GameObject* head = robot.FindChild("Body/Head");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(head, nullptr);
    ASSERT_NE(robot.FindChild("Pivot"), nullptr);
    // A part without a shape becomes a plain object: it carries its transform but no ModelPart.
    EXPECT_EQ(robot.FindChild("Pivot")->GetComponent<ModelPart>(), nullptr);
    EXPECT_EQ(robot.FindChild("Pivot")->transform.localScale, Vec3(2, 2, 2));
    EXPECT_EQ(head->transform.localPosition, Vec3(0, 1.5f, 0));
    EXPECT_TRUE(Vec3::ApproxEqual(body->transform.localRotation * Vec3(0, 0, 1), Vec3(1, 0, 0)));
    auto* bodyPart = body->GetComponent<ModelPart>();
    ASSERT_NE(bodyPart, nullptr);
    EXPECT_EQ(bodyPart->shape, "box");
    EXPECT_EQ(bodyPart->size, Vec3(1, 2, 1));
    EXPECT_EQ(bodyPart->color, Color(1, 0, 0, 1));
    // Body names no texture itself; it gets the model's, and the cache makes it the very object a
    // direct load returns.
    EXPECT_EQ(bodyPart->texture, bundle->LoadAsset<Texture2D>("robot_skin"));

    auto* animator = robot.GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->currentState(), "idle");  // the first state is where it starts
    auto* waver = robot.GetComponent<Waver>();
    ASSERT_NE(waver, nullptr);
    // Holds only if the Animator existed when the registered function ran.
    EXPECT_EQ(waver->animator, animator);
    EXPECT_EQ(robot.GetComponent<ModelRoot>()->animations, Robot().animations);

    // Placed under Body of the first copy, so a template must be reusable and accept a parent. The
    // path lookup then has to work within the nested copy.
    GameObject& second = engine.Instantiate(*tmpl, body);  // templates make any number of copies
    EXPECT_EQ(second.parent(), body);
    EXPECT_NE(second.FindChild("Body/Head"), nullptr);
}

TEST_F(AssetBundleTest, ModelsLoadAsynchronouslyForTasks) {
    auto bundle = Open();
    // An empty component whose only role is to own the task.
    struct Loader : Component {};
    auto& owner = engine.CreateObject("Loader").AddComponent<Loader>();
    GameObject* made = nullptr;
    // The bundle and the result are passed as parameters, not captured. Parameters live in the
    // coroutine's own frame, whereas captures belong to the lambda, a temporary that is gone when
    // this statement ends and before the task resumes. out refers to made, which must therefore
    // outlive the task.
    owner.StartTask([](std::shared_ptr<AssetBundle> b, GameObject*& out) -> Task {
        auto request = b->LoadAssetAsync<GameObject>("robot");
        co_await request;
        out = &Engine::Get().Instantiate(*request.asset, nullptr);
        // Runs after the copy has been made. Passing false keeps loaded assets intact, so the copy
        // is unaffected.
        b->Unload(false);
    }(bundle, made));
    // The task is still waiting on its request here; the single Tick below both completes the load
    // and runs the rest of the task.
    EXPECT_EQ(made, nullptr);
    engine.Tick(0.1f);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name, "Robot");
    EXPECT_TRUE(bundle->unloaded());
}

TEST_F(AssetBundleTest, UnloadKeepsOrDestroysWhatWasLoaded) {
    // false releases only the bundle, true also the assets loaded from it.
    for (bool all : {false, true}) {
        auto bundle = Open();
        auto skin = bundle->LoadAsset<Texture2D>("robot_skin");
        auto beep = bundle->LoadAsset<AudioClip>("beep");
        auto tmpl = bundle->LoadAsset<GameObject>("robot");
        bundle->Unload(all);
        EXPECT_TRUE(bundle->unloaded());
        // The shared pointers stay valid after a full unload, but what they point to is emptied:
        // width 4 becomes 0, and 800 samples become 0.
        EXPECT_EQ(skin->width(), all ? 0 : 4) << all;
        EXPECT_EQ(beep->samples(), all ? 0 : 800) << all;
        // An emptied template can still be instantiated and gives an object without children.
        // Otherwise the copy has two, Body and Pivot; Head is a grandchild and is not counted.
        GameObject& copy = engine.Instantiate(*tmpl, nullptr);
        EXPECT_EQ(copy.childCount(), all ? 0u : 2u) << all;
        LogWatch log;
        // New loads are refused in both modes, even for an asset that had been loaded before.
        EXPECT_EQ(bundle->LoadAsset<Texture2D>("robot_skin"), nullptr);
        EXPECT_TRUE(log.Saw("was unloaded"));
    }
}

TEST_F(AssetBundleTest, BundlesLoadFromFiles) {
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.File("android_robot"), bundleBytes));
    auto bundle = AssetBundle::LoadFromFile(dir.File("android_robot"));
    ASSERT_NE(bundle, nullptr);
    EXPECT_NE(bundle->LoadAsset<ModelAsset>("robot"), nullptr);
    // Starts after the good load, so the line it sees comes from the missing file.
    LogWatch log;
    EXPECT_EQ(AssetBundle::LoadFromFile(dir.File("android_missing")), nullptr);
    EXPECT_TRUE(log.Saw("android_missing"));
}

TEST_F(AssetBundleTest, BytesThatAreNotABundleOfOursGiveNothingAndALogLine) {
    auto truncated = bundleBytes;
    // Half the bytes are cut away. A ZIP archive keeps its directory at the end, so the reader
    // loses the list of entries and not just some content.
    truncated.resize(truncated.size() / 2);
    // A valid manifest with no assets. It is loaded at the end of the test as a control, showing
    // that an empty bundle is accepted and that hand-built archives are not refused as such.
    const std::string manifest = R"({"format":"sorvanta-bundle","version":1,"assets":[]})";
    // The cases go from bytes that are no archive to a manifest that is wrong in one respect. An
    // entry lacking its file field spoils the whole bundle, unlike one naming an absent file,
    // which the next test lets open.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"text", Bytes("404 Not Found")},
        {"truncated", truncated},
        {"no manifest", ZipOf({{"robot.json", "{}"}})},
        {"manifest not json", ZipOf({{"manifest.json", "{nope"}})},
        {"another format",
         ZipOf({{"manifest.json", R"({"format":"other","version":1,"assets":[]})"}})},
        {"newer version",
         ZipOf({{"manifest.json", R"({"format":"sorvanta-bundle","version":2,"assets":[]})"}})},
        {"entry without file",
         ZipOf(
             {{"manifest.json",
               R"({"format":"sorvanta-bundle","version":1,"assets":[{"name":"a","type":"model"}]})"}})},
    };
    for (const auto& [what, bytes] : cases) {
        LogWatch log;
        // The second argument is the name used in log lines, since bytes in memory have no file
        // name to report.
        EXPECT_EQ(AssetBundle::LoadFromMemory(bytes, "bad"), nullptr) << what;
        EXPECT_TRUE(log.Saw("AssetBundle: 'bad'")) << what;
    }
    EXPECT_NE(AssetBundle::LoadFromMemory(ZipOf({{"manifest.json", manifest}})), nullptr);
}

TEST_F(AssetBundleTest, DamagedEntriesFailOnTheirOwn) {
    // Only "later" is dropped on opening, because of its type. The other four are listed although
    // their content is bad or absent, as content is examined when an asset is loaded.
    const std::string manifest = R"({"format":"sorvanta-bundle","version":1,"assets":[
        {"name":"pic","type":"texture","file":"pic.png"},
        {"name":"gone","type":"texture","file":"nowhere.png"},
        {"name":"song","type":"audio","file":"song.mp3"},
        {"name":"shape","type":"model","file":"shape.json"},
        {"name":"later","type":"video","file":"later.mp4"}]})";
    // Has to exist before the bundle is opened, because the skipped asset is reported then and not
    // at a later load.
    LogWatch openLog;
    auto bundle = AssetBundle::LoadFromMemory(
        ZipOf({{"manifest.json", manifest},
               {"pic.png", "garbage"},
               {"song.mp3", "garbage"},
               {"shape.json", R"({"name":"s","parts":[{"size":"big"}]})"}}),
        "damaged");
    ASSERT_NE(bundle, nullptr);
    EXPECT_TRUE(openLog.Saw("skips asset 'later'"));
    EXPECT_EQ(bundle->GetAllAssetNames(),
              (std::vector<std::string>{"pic", "gone", "song", "shape"}));
    // The text is what the log must mention for that load. For "gone" it is the absent file, and
    // for "shape" the path to the bad field, counted from 0.
    const std::vector<std::pair<std::string, std::function<bool()>>> loads = {
        {"pic", [&] { return bundle->LoadAsset<Texture2D>("pic") != nullptr; }},
        {"nowhere.png", [&] { return bundle->LoadAsset<Texture2D>("gone") != nullptr; }},
        {"song", [&] { return bundle->LoadAsset<AudioClip>("song") != nullptr; }},
        {"parts[0].size", [&] { return bundle->LoadAsset<GameObject>("shape") != nullptr; }},
    };
    for (const auto& [mentioned, load] : loads) {
        LogWatch log;
        EXPECT_FALSE(load()) << mentioned;
        EXPECT_TRUE(log.Saw(mentioned)) << mentioned;
    }
}

TEST_F(AssetBundleTest, AnEntryUnpackingFarPastItsBundlesSizeIsRefusedBeforeItIsRead) {
    // 64 MB of zeros in a bundle of some 64 KB: a picture that would cost 64 MB to hold.
    const std::string manifest =
        R"({"format":"sorvanta-bundle","version":1,"assets":[{"name":"pic","type":"texture","file":"pic.png"}]})";
    // 64 << 20 is 67,108,864 bytes, the number expected in the log line. Zeros compress about a
    // thousandfold, which makes the archive so small.
    const auto bytes =
        ZipOf({{"manifest.json", manifest}, {"pic.png", std::string(64 << 20, '\0')}});
    // Opening succeeds, since the size of an entry matters only once that entry is loaded.
    auto bundle = AssetBundle::LoadFromMemory(bytes, "bomb");
    ASSERT_NE(bundle, nullptr);
    LogWatch log;
    // Created after the archive has been built, so the 64 MB string used to make it does not count
    // as growth.
    testsupport::PeakMemoryWatch memory;
    EXPECT_EQ(bundle->LoadAsset<Texture2D>("pic"), nullptr);
    // The limit is half the unpacked size, so unpacking the entry in full before refusing it would
    // fail here.
    EXPECT_LT(memory.GrowthBytes(), 32 << 20);
    EXPECT_TRUE(log.Saw("entry 'pic.png' claims 67108864 bytes"));
}

TEST(AssetBundleWriter, RefusesDuplicatesAndContentOfTheWrongType) {
    AssetBundleWriter writer;
    EXPECT_TRUE(writer.AddTexture("a", *Checker(2, 2)));
    // The calls are wrapped in functions so that each runs in the loop under its own log watch.
    // "A" is refused because "a" is already taken and names ignore case.
    const std::vector<std::pair<const char*, std::function<bool()>>> refused = {
        {"same name and type", [&] { return writer.AddTexture("A", *Checker(2, 2)); }},
        {"texture that is no picture",
         [&] { return writer.AddFile("b", AssetType::Texture, Bytes("hello")); }},
        {"empty audio", [&] { return writer.AddFile("c", AssetType::Audio, {}); }},
        {"model that is not one",
         [&] { return writer.AddFile("d", AssetType::Model, Bytes("[1,2]")); }},
        {"texture without pixels", [&] { return writer.AddTexture("e", Texture2D()); }},
    };
    for (const auto& [what, add] : refused) {
        LogWatch log;
        EXPECT_FALSE(add()) << what;
        // Any log line will do here; its wording is not checked.
        EXPECT_GT(log.Count(), 0u) << what;
    }
    // Names are unique per type, so a sound may share its name with the texture added above.
    auto clip = AudioClip::Create("a", 1, 1, 8000);
    EXPECT_TRUE(writer.AddAudio("a", *clip));  // the same name for another type is fine
}

TEST(ModelDescription, JsonRoundTripAndFieldErrors) {
    std::string why;
    auto back = ModelDescription::FromJson(Robot().ToJson(), why);
    ASSERT_TRUE(back.has_value()) << why;
    // Compares the two JSON texts, which covers the fields ToJson writes. The next line checks a
    // nested value against a literal, independently of that text.
    EXPECT_EQ(back->ToJson(), Robot().ToJson());
    EXPECT_EQ(back->parts[0].parts[0].position, Vec3(0, 1.5f, 0));
    // Each bad text is paired with what the error must mention. Nested errors carry the full path,
    // so a colour with a string in it two levels down is reported as parts[0].parts[0].color. A
    // position needs three numbers, so [1,2] is refused.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"[]", "JSON object"},
        {R"({"texture":"x"})", "name"},
        {R"({"name":"m","animations":"play"})", "animations"},
        {R"({"name":"m","parts":[{"position":[1,2]}]})", "parts[0].position"},
        {R"({"name":"m","parts":[{"parts":[{"color":[1,"x",1]}]}]})", "parts[0].parts[0].color"},
    };
    for (const auto& [text, mentioned] : bad) {
        // Cleared so that a message left by the previous case cannot pass for this one.
        why.clear();
        EXPECT_FALSE(ModelDescription::FromJson(text, why).has_value()) << text;
        EXPECT_NE(why.find(mentioned), std::string::npos) << text << ": " << why;
    }
}
