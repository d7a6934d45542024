// glTF models in bundles: what is read, what is refused, how clips play, what is freed.
#include <gtest/gtest.h>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/resources.h"
#include "engine/render/view3d.h"
#include "engine/ui/widgets.h"
#include "tests/engine/assets/model_fixtures.h"
#include "tests/engine/assets/zip_fixture.h"
#include "tests/engine/audio/media_test_support.h"

using namespace engine;
using namespace media_test;
using namespace model_test;

namespace {

// Has no state of its own: a test only asks whether it turned up on a model's root, which shows
// that a component name stored in the file was matched with a registered adder.
struct Waver : Component {};

// The bundle is named "android_" plus the asset's name and holds that one model. The writer is
// checked with EXPECT because ASSERT returns without a value, which a function returning bytes
// cannot do.
std::vector<uint8_t> BundleOf(const std::string& assetName, const std::vector<uint8_t>& glb) {
    AssetBundleWriter writer("android_" + assetName);
    EXPECT_TRUE(writer.AddFile(assetName, AssetType::Model, glb));
    return writer.Build();
}

struct GltfModelTest : ::testing::Test {
    Engine engine;
    GltfModelTest() {
        // This runs anew for each test, before any model is loaded, so registering the same name
        // again has to be harmless.
        ModelAsset::RegisterComponent("Waver",
                                      [](GameObject& root) { root.AddComponent<Waver>(); });
    }
    // Unloads the bundle before handing back the copy, so each test built on this also relies on a
    // copy working without its bundle. The asset name must be the one given to BundleOf.
    GameObject& Instantiate(const std::vector<uint8_t>& glb) {
        auto bundle = AssetBundle::LoadFromMemory(BundleOf("totem", glb));
        auto tmpl = bundle->LoadAsset<GameObject>("totem");
        EXPECT_NE(tmpl, nullptr);
        GameObject& copy = engine.Instantiate(*tmpl, nullptr);
        bundle->Unload(false);
        return copy;
    }
};

}  // namespace

// The copy's root is an extra object named after the asset. The file's own top node "Body" is a
// child of it, and the animator and the named components sit on that root.
TEST_F(GltfModelTest, TheNodeTreeBecomesObjectsWithMeshesTexturesAndStates) {
    GameObject& totem = Instantiate(TotemGlb(true, {"Waver"}));
    EXPECT_EQ(totem.name, "totem");
    GameObject* body = totem.FindChild("Body");
    GameObject* head = totem.FindChild("Body/Head");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(head, nullptr);
    // Placements come back in the engine's space as they were written.
    EXPECT_TRUE(Vec3::ApproxEqual(body->transform.localPosition, {0.5f, 0, 0}));
    EXPECT_TRUE(Vec3::ApproxEqual(head->transform.localPosition, {0, 0.3f, 0}));
    auto* bodyMesh = body->GetComponent<MeshRenderer>();
    ASSERT_NE(bodyMesh, nullptr);
    ASSERT_EQ(bodyMesh->parts.size(), 1u);
    // Only counts are compared, so a unit box serves although the model's box is 0.2 a side. Its
    // 12 triangles are two for each of six faces.
    EXPECT_EQ(bodyMesh->parts[0].mesh->vertices.size(), Mesh::Box({1, 1, 1})->vertices.size());
    EXPECT_EQ(bodyMesh->parts[0].mesh->triangleCount(), 12u);
    ASSERT_NE(bodyMesh->parts[0].material.texture, nullptr);
    // Compared byte for byte with a freshly made picture, so the texture must pass through the
    // file without loss.
    EXPECT_EQ(bodyMesh->parts[0].material.texture->pixels(), FourColours()->pixels());
    EXPECT_EQ(head->GetComponent<MeshRenderer>()->parts[0].material.color, Color(1, 0, 0, 1));
    EXPECT_EQ(totem.GetComponent<ModelRoot>()->animations,
              (std::vector<std::string>{"play", "spin"}));
    EXPECT_NE(totem.GetComponent<Animator>(), nullptr);
    EXPECT_NE(totem.GetComponent<Waver>(), nullptr);  // named in the file, added on the root
}

TEST_F(GltfModelTest, RightHandedFilesAreMirroredIntoTheEnginesSpace) {
    RawTriangle raw;
    // A quaternion holds the sine and cosine of half the angle: for 90 degrees both are sin 45 =
    // 0.7071068.
    raw.gltf["nodes"][0]["rotation"] = {0, 0.7071068, 0, 0.7071068};  // 90 degrees about +y
    std::string why;
    auto scene = ReadGlb(raw.Glb(), why);
    ASSERT_TRUE(scene) << why;
    const ModelNode& node = scene->nodes[0];
    // The file's translation is (1, 2, 3): mirroring negates x and leaves y and z alone.
    EXPECT_TRUE(Vec3::ApproxEqual(node.position, {-1, 2, 3}));
    // glTF's +90 about y turns forward (+z) to +x in its space, which is our -x.
    EXPECT_NEAR((node.rotation * Vec3(0, 0, 1)).x, -1, 1e-5f);
    const Mesh& mesh = *node.parts[0].mesh;
    ASSERT_EQ(mesh.triangleCount(), 1u);
    // Corners mirrored, and taken in clockwise order: the last two swap places.
    EXPECT_TRUE(Vec3::ApproxEqual(mesh.vertices[mesh.indices[1]].position, {0, 1, 0}));
    // The file lists (0, 0, 0), (1, 0, 0), (0, 1, 0). Negating x reverses the winding, so the
    // corner that was second, now (-1, 0, 0), has to come third to keep the same side in front.
    EXPECT_TRUE(Vec3::ApproxEqual(mesh.vertices[mesh.indices[2]].position, {-1, 0, 0}));
    // No normals in the file: flat ones, out of the front (glTF's anticlockwise side, +z).
    EXPECT_TRUE(Vec3::ApproxEqual(mesh.vertices[0].normal, {0, 0, 1}));
}

// Each case goes through two doors, ReadGlb and the bundle writer, and both must give the same
// reason.
TEST_F(GltfModelTest, DamagedOrOversizedModelsGiveALogLineAndNoModel) {
    auto glb = TotemGlb();
    auto truncated = glb;
    // The length in the file's header still states the full size, twice what is left.
    truncated.resize(glb.size() / 2);
    auto mangled = glb;
    // The JSON text starts at byte 20, after a 12-byte file header and an 8-byte chunk header.
    // Both headers stay intact here, so it is the JSON parser that must object.
    for (size_t i = 20; i < 60 && i < mangled.size(); ++i) mangled[i] = '#';

    struct Case {
        std::string what;
        std::vector<uint8_t> bytes;
        std::string logged;
    };
    std::vector<Case> cases = {
        {"truncated file", truncated, "damaged glTF"},
        {"mangled JSON", mangled, "damaged glTF"},
    };
    // Each edit gets a RawTriangle of its own, so a case differs from a good file in its one fault
    // and faults never add up.
    auto edited = [&](const std::string& what, auto edit, const std::string& logged) {
        RawTriangle raw;
        edit(raw);
        cases.push_back({what, raw.Glb(), logged});
    };
    // The 16-bit indices start at byte 36, so byte 38 is the low byte of the second one. It turns
    // from 1 into 9 while the mesh has three vertices.
    edited(
        "index past the vertices", [](RawTriangle& r) { r.bin[38] = 9; },
        "index past its vertices");
    // Thirty positions of 12 bytes need 360 bytes, but their buffer view has 36.
    edited(
        "accessor past its data", [](RawTriangle& r) { r.gltf["accessors"][0]["count"] = 30; },
        "runs past the end");
    edited(
        "texture in an external file",
        [](RawTriangle& r) {
            r.Textured({{"uri", "skin.png"}});
        },
        "texture");
    edited(
        "texture image that names nothing",
        [](RawTriangle& r) {
            r.Textured({{"uri", "skin.png"}});
            // Textured leaves a single image, so index 5 is past the end of the list.
            r.gltf["textures"][0]["source"] = 5;
        },
        "missing");
    edited(
        "texture that is not a picture",
        [](RawTriangle& r) {
            // The new view is number 2, after the two the triangle has. It covers the positions,
            // whose bytes are no PNG whatever the mime type says.
            r.gltf["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}});
            r.Textured({{"bufferView", 2}, {"mimeType", "image/png"}});
        },
        "does not decode");
    // Node 0 leads to node 1 and node 1 back to node 0, so a walk down from the scene's root would
    // never end without a check for nodes already seen.
    edited(
        "nodes in a cycle",
        [](RawTriangle& r) {
            r.gltf["nodes"].push_back({{"name", "Loop"}, {"children", {0}}});
            r.gltf["nodes"][0]["children"] = {1};
        },
        "reached twice");
    // A uri on the buffer would take the mesh's bytes from outside the .glb.
    edited(
        "buffer in an external file",
        [](RawTriangle& r) { r.gltf["buffers"][0]["uri"] = "../../etc/passwd"; }, "damaged");
    // A mesh of n vertices at the origin, drawn without indices.
    auto plainMesh = [](RawTriangle& r, size_t n) {
        // A position is three 4-byte floats, hence 12 bytes a vertex. The buffer, its view and the
        // accessor must all agree on n, or the file would be refused for a different reason than
        // its size.
        r.bin.assign(n * 12, 0);
        r.gltf["buffers"][0]["byteLength"] = n * 12;
        r.gltf["bufferViews"] = {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", n * 12}}};
        r.gltf["accessors"] = {{{"bufferView", 0},
                                {"componentType", 5126},
                                {"count", n},
                                {"type", "VEC3"},
                                {"min", {0, 0, 0}},
                                {"max", {0, 0, 0}}}};
        // The accessor list now has one entry, so the old reference to accessor 1 would point at
        // nothing.
        r.gltf["meshes"][0]["primitives"][0].erase("indices");
    };
    edited(
        "a mesh far too large", [&](RawTriangle& r) { plainMesh(r, 600'000); }, "too large a mesh");
    // Node 0 draws the mesh already and three more nodes join it: 4 x 150'000 is 600'000 vertices,
    // the count refused above for one mesh. Uses have to be added up, not just stored meshes.
    edited(
        "a mesh within the limit reused by four nodes",
        [&](RawTriangle& r) {
            plainMesh(r, 150'000);
            for (int i = 1; i <= 3; ++i) {
                // The new nodes get the numbers 1 to 3. Node 0 has no children yet, and the first
                // push_back turns the missing value into an array.
                r.gltf["nodes"].push_back({{"mesh", 0}});
                r.gltf["nodes"][0]["children"].push_back(i);
            }
        },
        "too large a mesh");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_FALSE(ReadGlb(c.bytes, why).has_value());
        EXPECT_NE(why.find(c.logged), std::string::npos) << why;
        // Through a bundle: the writer refuses it, and a bundle holding it gives no model.
        {
            LogWatch log;
            AssetBundleWriter writer;
            EXPECT_FALSE(writer.AddFile("bad", AssetType::Model, c.bytes));
            EXPECT_TRUE(log.Saw(c.logged));
        }
    }
}

TEST_F(GltfModelTest, ABundleWithADamagedModelOrAMissingTextureGivesNoModel) {
    RawTriangle missingTexture;
    missingTexture.Textured({{"uri", "skin.png"}});
    auto truncated = TotemGlb();
    // Only the tail is cut, so the JSON chunk may still be read, but the file is 40 bytes shorter
    // than its header says.
    truncated.resize(truncated.size() - 40);
    for (const auto& [what, glb] : std::vector<std::pair<std::string, std::vector<uint8_t>>>{
             {"missing texture", missingTexture.Glb()}, {"damaged", truncated}}) {
        SCOPED_TRACE(what);
        // The manifest is written by hand because AssetBundleWriter refuses such models. The
        // bundle itself opens, and the fault shows only when the asset is asked for.
        const std::string manifest =
            R"({"format":"sorvanta-bundle","version":1,"assets":[{"name":"cat","type":"model","file":"assets/0.glb"}]})";
        auto bundle = AssetBundle::LoadFromMemory(
            ZipOf({{"manifest.json", manifest},
                   {"assets/0.glb", std::string(glb.begin(), glb.end())}}),
            "android_cat");
        ASSERT_NE(bundle, nullptr);
        LogWatch log;
        EXPECT_EQ(bundle->LoadAsset<GameObject>("cat"), nullptr);
        EXPECT_TRUE(log.Saw("AssetBundle: 'android_cat' asset 'cat': the model")) << what;
        // A bundle without the named template logs and gives no model as well.
        EXPECT_EQ(bundle->LoadAsset<GameObject>("dog"), nullptr);
        EXPECT_TRUE(log.Saw("no such model"));
    }
}

TEST_F(GltfModelTest, PlayStartsAClipFromItsFirstFrameEveryTimeAndHoldsItsEnd) {
    GameObject& totem = Instantiate(TotemGlb());
    GameObject& head = *totem.FindChild("Body/Head");
    GameObject& body = *totem.FindChild("Body");
    auto& animator = *totem.GetComponent<Animator>();
    auto headY = [&] { return head.transform.localPosition.y; };
    // The x of the body's forward direction: 0 at rest and 1 after the full 90 degrees.
    auto bodyTurn = [&] { return (body.transform.localRotation * Vec3(0, 0, 1)).x; };

    engine.Tick(0.25f);
    EXPECT_FLOAT_EQ(headY(), 0.3f);  // the rest pose until a state is played
    animator.Play("play");
    EXPECT_FLOAT_EQ(headY(), 0.3f);
    engine.Tick(0.5f);
    // Halfway through the one-second clip: 0.3 + 0.5 x (0.5 - 0.3) = 0.4.
    EXPECT_NEAR(headY(), 0.4f, 1e-5f);
    EXPECT_NEAR(bodyTurn(), std::sin(3.14159265f / 4), 1e-4f);  // half of 90 degrees
    // Another 2.5 seconds, well past the clip's end, so a looping clip would be caught.
    for (int i = 0; i < 10; ++i) engine.Tick(0.25f);
    EXPECT_NEAR(headY(), 0.5f, 1e-5f);  // played once, holding its last frame
    EXPECT_TRUE(totem.GetComponent<ModelAnimation>()->finished());
    animator.Play("play");  // re-finding a target: from the first frame again
    // No Tick comes between, so Play itself has to set the first frame's pose.
    EXPECT_NEAR(headY(), 0.3f, 1e-5f);
    engine.Tick(0.5f);
    animator.Play("play");  // even in the middle of playing
    EXPECT_NEAR(headY(), 0.3f, 1e-5f);
    engine.Tick(0.25f);
    animator.Play("wave");  // no such clip: nothing changes
    engine.Tick(0.25f);
    // 0.25 s before the unknown name and 0.25 s after it make 0.5 s, so 0.4. Had the call stopped
    // or restarted the clip, the head would be at 0.35.
    EXPECT_NEAR(headY(), 0.4f, 1e-5f);
}

// The file still holds "spin", which turns the body. Watching the body shows that no other clip is
// played in place of the missing one.
TEST_F(GltfModelTest, AModelWithoutAPlayClipDoesNothingOnPlay) {
    GameObject& totem = Instantiate(TotemGlb(false));
    GameObject& body = *totem.FindChild("Body");
    Quaternion rest = body.transform.localRotation;
    totem.GetComponent<Animator>()->Play("play");
    engine.Tick(0.5f);
    EXPECT_EQ(body.transform.localRotation, rest);
    EXPECT_FALSE(totem.GetComponent<ModelAnimation>()->Play("play"));
}

TEST_F(GltfModelTest, KeysAreInterpolatedAsTheirSamplerSays) {
    // The scene is put together in memory, with one node and no file, so that only the sampling is
    // tested.
    auto asset = std::make_shared<ModelAsset>();
    asset->scene.emplace();
    asset->scene->nodes.push_back({"N"});
    asset->scene->roots = {0};
    using I = AnimationInterpolation;
    // The values are one flat list: three floats a key for Linear and Step, nine for CubicSpline.
    // Linear at 0.5 s of 2 is a quarter of the way, 4 x 0.25 = 1. The spline there gives 3 x 0.25²
    // - 2 x 0.25³ = 0.15625 of the way.
    struct Case {
        I interpolation;
        std::vector<float> values;  // two keys at 0 and 2 s
        float at, expected;
    } cases[] = {
        {I::Linear, {0, 0, 0, 4, 0, 0}, 0.5f, 1},
        {I::Step, {0, 0, 0, 4, 0, 0}, 1.9f, 0},
        {I::Step, {0, 0, 0, 4, 0, 0}, 2.0f, 4},
        // in-tangent, value, out-tangent per key; flat tangents ease in and out.
        {I::CubicSpline,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0},
         0.5f,
         4 * 0.15625f},
        {I::Linear, {0, 0, 0, 4, 0, 0}, -1, 0},  // before the first key
        {I::Linear, {0, 0, 0, 4, 0, 0}, 9, 4},   // after the last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        asset->scene->clips = {
            {"c", 2, {{0, AnimationPath::Translation, c.interpolation, {0, 2}, c.values}}}};
        auto& obj = engine.Instantiate(*ModelAsset::MakeTemplate(asset), nullptr);
        auto* player = obj.GetComponent<ModelAnimation>();
        // Sampled directly instead of by Tick, which allows exact times and ones outside the clip.
        player->Sample(asset->scene->clips[0], c.at);
        EXPECT_NEAR(obj.child(0).transform.localPosition.x, c.expected, 1e-5f);
    }
}

TEST_F(GltfModelTest, CopiesDrawAfterTheBundleIsUnloadedAndTwentyOpeningsFreeEverything) {
    auto bundleBytes = BundleOf("totem", TotemGlb());
    auto& viewObject = engine.CreateObject("View");
    auto& view = viewObject.AddComponent<View3D>();
    view.camera.position = {0.5f, 0, -1};  // the body's textured front, straight ahead
    view.camera.fieldOfView = 20;
    auto opening = [&] {
        auto bundle = AssetBundle::LoadFromMemory(bundleBytes);
        auto tmpl = bundle->LoadAsset<GameObject>("totem");
        GameObject& copy = engine.Instantiate(*tmpl, nullptr);
        // The bundle and the template are let go before drawing, so the picture must come from
        // what the copy itself keeps alive.
        bundle->Unload(false);
        tmpl.reset();
        bundle.reset();
        view.content = &copy;
        Frame f(64, 64);
        // Black everywhere first, so red at the probed pixel can only come from the model.
        f.Clear({0, 0, 0, 255});
        view.DrawInto(f, f.Bounds());
        // Upper left of the box's front is the texture's red, shaded by the light.
        Rgba8 seen = f.At(20, 20);
        EXPECT_GT(seen.r, 100);
        EXPECT_EQ(seen.g, 0);
        engine.Destroy(copy);
        // The view must not be left pointing at a destroyed object when the next Tick runs. Unused
        // assets are dropped after that Tick, once the copy is gone.
        view.content = nullptr;
        engine.Tick(0.01f);
        Resources::UnloadUnusedAssets();
    };
    // One opening comes before the counts are taken, so anything made once and kept does not look
    // like a leak. Growth over the next twenty would be one.
    opening();
    const int meshes = Mesh::LiveCount(), textures = Texture2D::LiveCount();
    for (int i = 0; i < 20; ++i) opening();
    EXPECT_EQ(Mesh::LiveCount(), meshes);
    EXPECT_EQ(Texture2D::LiveCount(), textures);
    EXPECT_EQ(Resources::HeldAssetCount(), 0);
    // Nothing of a model outlives its copies: no meshes are left at all.
    EXPECT_EQ(Mesh::LiveCount(), 0);
}

// The opposite of Unload(false): meshes and textures lose their contents, but the objects holding
// them stay, so pointers in live copies remain valid and simply find nothing to draw.
TEST_F(GltfModelTest, UnloadingWithItsObjectsEmptiesEvenLiveCopies) {
    auto bundle = AssetBundle::LoadFromMemory(BundleOf("totem", TotemGlb()));
    auto tmpl = bundle->LoadAsset<GameObject>("totem");
    GameObject& copy = engine.Instantiate(*tmpl, nullptr);
    auto* part = &copy.FindChild("Body")->GetComponent<MeshRenderer>()->parts[0];
    bundle->Unload(true);
    EXPECT_TRUE(part->mesh->vertices.empty());
    EXPECT_EQ(part->material.texture->width(), 0);
    // The template can still be instantiated and gives a bare root.
    EXPECT_EQ(engine.Instantiate(*tmpl, nullptr).childCount(), 0u);
}

TEST_F(GltfModelTest, CorruptingAnyByteGivesAModelOrAReasonNeverACrash) {
    const auto glb = TotemGlb();
    int refused = 0;
    // Every eleventh byte is tried, which reaches headers, JSON and binary data without a run for
    // each byte.
    for (size_t i = 0; i < glb.size(); i += 11) {
        // Flipping 0x20 changes the case of an ASCII letter, so JSON can stay well formed while a
        // key is no longer recognised. A value may equal the byte already there or fall on
        // harmless data, which is why a model is an accepted outcome.
        for (uint8_t value : {uint8_t{0}, uint8_t{0xff}, static_cast<uint8_t>(glb[i] ^ 0x20)}) {
            auto bytes = glb;
            bytes[i] = value;
            std::string why;
            auto scene = ReadGlb(bytes, why);
            if (!scene) {
                ++refused;
                EXPECT_FALSE(why.empty()) << "byte " << i;
            }
        }
    }
    // Guards the loop itself: if nothing was refused, the check on reasons above never ran.
    EXPECT_GT(refused, 0);
}
