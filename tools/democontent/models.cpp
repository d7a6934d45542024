#include "tools/democontent/models.h"

#include <cmath>
#include <functional>
#include <memory>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/gltf_model.h"

namespace democontent {
namespace {
using namespace engine;

// A texture drawn pixel by pixel from a colour function of (x, y).
std::shared_ptr<Texture2D> paint(const std::string& name, int size,
                                 const std::function<Color(int x, int y)>& colourAt) {
    auto t = std::make_shared<Texture2D>(size, size);
    t->name = name;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Color c = colourAt(x, y);
            uint8_t* p = t->pixels().data() + (static_cast<size_t>(y) * size + x) * 4;
            p[0] = static_cast<uint8_t>(std::lround(c.r * 255));
            p[1] = static_cast<uint8_t>(std::lround(c.g * 255));
            p[2] = static_cast<uint8_t>(std::lround(c.b * 255));
            p[3] = static_cast<uint8_t>(std::lround(c.a * 255));
        }
    return t;
}

Quaternion turn(float x, float y, float z) {
    return Quaternion::Euler(x, y, z);
}

AnimationChannel rotations(int node, std::vector<float> times,
                           const std::vector<Quaternion>& keys) {
    AnimationChannel ch{
        node, AnimationPath::Rotation, AnimationInterpolation::Linear, std::move(times), {}};
    for (const Quaternion& q : keys) ch.values.insert(ch.values.end(), {q.x, q.y, q.z, q.w});
    return ch;
}

AnimationChannel positions(int node, std::vector<float> times, const std::vector<Vec3>& keys) {
    AnimationChannel ch{
        node, AnimationPath::Translation, AnimationInterpolation::Linear, std::move(times), {}};
    for (const Vec3& v : keys) ch.values.insert(ch.values.end(), {v.x, v.y, v.z});
    return ch;
}

// The models are drawn in metres and stand in the data sets' unit, millimetres: under a node
// that scales metres to millimetres, inside which clips move and turn the parts in metres.
int unitNode(GlbWriter& w, const std::string& name) {
    constexpr float kMillimetresPerMetre = 1000;
    return w.AddNode(name, -1, {}, {}, Vec3{1, 1, 1} * kMillimetresPerMetre);
}

int part(GlbWriter& w, const std::string& name, int parent, Vec3 at, std::shared_ptr<Mesh> mesh,
         MeshMaterial material, Quaternion rotation = {}) {
    int node = w.AddNode(name, parent, at, rotation);
    mesh->name = name;
    w.AddPart(node, *mesh, material);
    return node;
}

// A round-bodied cat: an egg-shaped striped body with a white chest, a round head with pointed
// ears, a muzzle, eyes and a nose, four paws and a tail curling up behind. "play": two hops
// while the head looks left and right and the tail wags.
std::vector<uint8_t> cat() {
    auto fur = paint("fur", 32, [](int, int y) {
        return (y / 3) % 3 == 0 ? Color(0.78f, 0.42f, 0.12f) : Color(0.96f, 0.62f, 0.25f);
    });
    const MeshMaterial furred{Color::White(), fur}, ginger{{0.93f, 0.58f, 0.22f}};
    const MeshMaterial white{{0.97f, 0.95f, 0.9f}}, eye{{0.12f, 0.3f, 0.1f}},
        nose{{0.95f, 0.5f, 0.6f}}, earInside{{0.98f, 0.75f, 0.78f}};
    const auto ball = [](Vec3 size) { return Mesh::Sphere(size, 10, 14); };
    // Two rings and four segments: a flat diamond, whose upper half stands out as an ear.
    const auto earShape = [](Vec3 size) { return Mesh::Sphere(size, 2, 4); };
    GlbWriter w;
    int root = w.AddNode("Hopping", unitNode(w, "Cat"));
    part(w, "Body", root, {0, 0.085f, -0.01f}, ball({0.1f, 0.1f, 0.18f}), furred);
    part(w, "Chest", root, {0, 0.09f, 0.055f}, ball({0.07f, 0.08f, 0.06f}), white);
    for (int i = 0; i < 4; ++i) {
        float x = i % 2 ? 0.03f : -0.03f, z = i < 2 ? 0.055f : -0.06f;
        part(w, "Leg" + std::to_string(i + 1), root, {x, 0.035f, z}, ball({0.03f, 0.07f, 0.03f}),
             ginger);
        part(w, "Paw" + std::to_string(i + 1), root, {x, 0.008f, z + 0.006f},
             ball({0.032f, 0.016f, 0.04f}), white);
    }
    int head = w.AddNode("Head", root, {0, 0.165f, 0.085f});
    part(w, "Face", head, {}, ball({0.1f, 0.088f, 0.085f}), furred);
    part(w, "Muzzle", head, {0, -0.018f, 0.036f}, ball({0.046f, 0.03f, 0.025f}), white);
    for (float side : {-1.0f, 1.0f}) {
        const std::string s = side < 0 ? "L" : "R";
        part(w, "Ear" + s, head, {side * 0.03f, 0.04f, -0.005f}, earShape({0.036f, 0.07f, 0.014f}),
             ginger, turn(0, 0, -side * 15));
        part(w, "EarInside" + s, head, {side * 0.03f, 0.042f, 0.0025f},
             earShape({0.022f, 0.05f, 0.004f}), earInside, turn(0, 0, -side * 15));
        part(w, "Eye" + s, head, {side * 0.021f, 0.008f, 0.036f}, ball({0.016f, 0.019f, 0.01f}),
             eye);
    }
    part(w, "Nose", head, {0, -0.006f, 0.049f}, ball({0.012f, 0.008f, 0.006f}), nose);
    int tail = w.AddNode("Tail", root, {0, 0.1f, -0.095f}, turn(-40, 0, 0));
    part(w, "TailBase", tail, {0, 0, -0.03f}, ball({0.022f, 0.022f, 0.07f}), furred);
    part(w, "TailTip", tail, {0, 0.035f, -0.06f}, ball({0.02f, 0.07f, 0.02f}), furred,
         turn(-20, 0, 0));

    const std::vector<float> t = {0, 0.35f, 0.7f, 1.05f, 1.4f};
    w.AddClip({"play",
               1.4f,
               {positions(root, t, {{0, 0, 0}, {0, 0.05f, 0}, {0, 0, 0}, {0, 0.05f, 0}, {0, 0, 0}}),
                rotations(head, t, {{}, turn(0, -30, 0), {}, turn(0, 30, 0), {}}),
                rotations(tail, t,
                          {turn(-40, 0, 0), turn(-40, 35, 0), turn(-40, 0, 0), turn(-40, -35, 0),
                           turn(-40, 0, 0)})}});
    w.SetComponents({"ModelAni"});
    return w.Build();
}

// A red alarm clock: a round body with a painted face, two bells and two hands. "play": the
// minute hand goes round once and the hour hand a twelfth while the clock shakes as it rings.
std::vector<uint8_t> alarmClock() {
    constexpr int kFace = 128;
    auto face = paint("clock_face", kFace, [](int x, int y) {
        float dx = (x + 0.5f) / kFace - 0.5f, dy = (y + 0.5f) / kFace - 0.5f;
        float r = std::sqrt(dx * dx + dy * dy);
        if (r > 0.5f) return Color(0, 0, 0, 0);  // cut out: only the disc shows
        if (r > 0.46f) return Color(0.2f, 0.2f, 0.22f);
        float angle = std::atan2(dy, dx) * 6 / 3.14159265f;  // twelfths of a turn
        bool tick = r > 0.36f && r < 0.43f && std::fabs(angle - std::round(angle)) < 0.12f;
        return tick ? Color(0.2f, 0.2f, 0.22f) : Color(0.99f, 0.96f, 0.86f);
    });
    const MeshMaterial red{{0.85f, 0.15f, 0.12f}}, metal{{0.8f, 0.8f, 0.75f}},
        dark{{0.15f, 0.15f, 0.18f}};
    MeshMaterial dial{Color::White(), face};
    GlbWriter w;
    int root = w.AddNode("Ringing", unitNode(w, "AlarmClock"));
    const Vec3 centre{0, 0.11f, 0};
    part(w, "Case", root, centre, Mesh::Sphere({0.17f, 0.17f, 0.06f}, 8, 12), red);
    // The quad faces -z as made; a half turn shows it to the front.
    part(w, "Dial", root, centre + Vec3(0, 0, 0.031f), Mesh::Quad({0.15f, 0.15f}), dial,
         turn(0, 180, 0));
    int minute = w.AddNode("MinuteHand", root, centre + Vec3(0, 0, 0.034f));
    part(w, "MinuteBar", minute, {0, 0.028f, 0}, Mesh::Box({0.008f, 0.056f, 0.003f}), dark);
    // Seen from the front, turning about +z runs clockwise: ten o'clock is -60 degrees.
    int hour = w.AddNode("HourHand", root, centre + Vec3(0, 0, 0.036f), turn(0, 0, -60));
    part(w, "HourBar", hour, {0, 0.018f, 0}, Mesh::Box({0.011f, 0.036f, 0.003f}), dark);
    part(w, "BellL", root, {-0.055f, 0.2f, 0}, Mesh::Sphere({0.055f, 0.045f, 0.055f}, 6, 10),
         metal);
    part(w, "BellR", root, {0.055f, 0.2f, 0}, Mesh::Sphere({0.055f, 0.045f, 0.055f}, 6, 10), metal);
    part(w, "Handle", root, {0, 0.215f, 0}, Mesh::Box({0.05f, 0.008f, 0.01f}), metal);
    part(w, "FootL", root, {-0.05f, 0.02f, 0}, Mesh::Box({0.02f, 0.04f, 0.02f}), dark,
         turn(0, 0, -20));
    part(w, "FootR", root, {0.05f, 0.02f, 0}, Mesh::Box({0.02f, 0.04f, 0.02f}), dark,
         turn(0, 0, 20));

    std::vector<float> quarter = {0, 0.5f, 1, 1.5f, 2};
    std::vector<Quaternion> round;
    for (int i = 0; i <= 4; ++i) round.push_back(turn(0, 0, 90.0f * i));
    std::vector<float> shakeTimes;
    std::vector<Quaternion> shake;
    for (int i = 0; i <= 20; ++i) {
        shakeTimes.push_back(i * 0.1f);
        shake.push_back(turn(0, 0, i == 0 || i == 20 ? 0 : (i % 2 ? 6.0f : -6.0f)));
    }
    w.AddClip({"play",
               2,
               {rotations(minute, quarter, round),
                rotations(hour, {0, 2}, {turn(0, 0, -60), turn(0, 0, -30)}),
                rotations(root, shakeTimes, shake)}});
    w.SetComponents({"ModelAni"});
    return w.Build();
}

}  // namespace

const std::vector<ModelRecipe>& modelRecipes() {
    static const std::vector<ModelRecipe> recipes = {{"cat"}, {"clock"}};
    return recipes;
}

std::vector<uint8_t> makeModelGlb(const ModelRecipe& recipe) {
    return recipe.name == "cat" ? cat() : alarmClock();
}

std::vector<uint8_t> makeModelBundle(const ModelRecipe& recipe) {
    AssetBundleWriter writer(recipe.path());
    if (!writer.AddFile(recipe.name, AssetType::Model, makeModelGlb(recipe))) return {};
    return writer.Build();
}

}  // namespace democontent
