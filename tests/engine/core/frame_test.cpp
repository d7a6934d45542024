/*
 * Exercises the engine's frame loop and object tree: the order of phases within a tick, delayed
 * waking, destruction and scene changes, lookup by name, template copies and the active state
 * inherited from parents. Recorder components append "id.Phase" strings to one shared log, so a
 * test can compare the exact order of calls. Tests clear that log once their setup is done, which
 * leaves just the calls under test. The later tests check state directly, through a random walk
 * over the tree and through plain counters.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/engine.h"

using namespace engine;

namespace {
std::vector<std::string> events;

struct Recorder : Component {
    std::string id;
    explicit Recorder(std::string i) : id(std::move(i)) {}
    void Awake() override { events.push_back(id + ".Awake"); }
    void Start() override { events.push_back(id + ".Start"); }
    void Update() override { events.push_back(id + ".Update"); }
    void LateUpdate() override { events.push_back(id + ".LateUpdate"); }
    void OnDestroy() override { events.push_back(id + ".OnDestroy"); }
};

// The log outlives the engine, so it is cleared before each test; that also drops anything logged
// while the previous test's engine was torn down.
struct FrameTest : ::testing::Test {
    Engine engine;
    void SetUp() override { events.clear(); }
};
}  // namespace

TEST_F(FrameTest, RunsPhasesInFrameOrderAndCreationOrder) {
    auto& a = engine.CreateObject("A").AddComponent<Recorder>("a");
    engine.CreateObject("B").AddComponent<Recorder>("b");
    // The lambda must capture nothing: its closure is a temporary that dies with this statement,
    // while the coroutine lives on and would read captures from a dead object.
    a.StartTask([]() -> Task {
        for (;;) {
            co_await WaitNextFrame{};
            events.push_back("task");
            co_await WaitForEndOfFrame{};
            events.push_back("endOfFrame");
        }
    }());
    engine.onRender = [] { events.push_back("render"); };
    events.clear();
    engine.Tick(0.1f);
    EXPECT_EQ(events,
              (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update", "task",
                                        "a.LateUpdate", "b.LateUpdate", "render", "endOfFrame"}));
}

TEST_F(FrameTest, AwakeWaitsForTheBuildScopeAndForActivation) {
    GameObject* hidden;
    {
        // The scope's end is what wakes the objects, so the braces matter. Root wakes there, while
        // the inactive child stays asleep until SetActive(true).
        Engine::BuildScope scope;
        auto& root = engine.CreateObject("Root");
        root.AddComponent<Recorder>("root");
        hidden = &root.AddChild("Hidden");
        hidden->SetActive(false);
        hidden->AddComponent<Recorder>("hidden");
        EXPECT_TRUE(events.empty());
    }
    EXPECT_EQ(events, std::vector<std::string>{"root.Awake"});
    hidden->SetActive(true);
    EXPECT_EQ(events.back(), "hidden.Awake");
}

TEST_F(FrameTest, DestructionIsDeferredToTheEndOfTheFrame) {
    auto& obj = engine.CreateObject("Doomed");
    auto& rec = obj.AddComponent<Recorder>("d");
    // Gets Start and the first updates over with, so that the log afterwards can be matched
    // exactly.
    engine.Tick(0.1f);
    events.clear();
    engine.Destroy(obj);
    EXPECT_EQ(engine.Find("Doomed"), nullptr);  // gone from lookups at once
    EXPECT_TRUE(rec.IsDestroyed());
    engine.Tick(0.1f);
    // An exact match, so it also proves that a doomed component gets no Update or LateUpdate in
    // its last frame.
    EXPECT_EQ(events, std::vector<std::string>{"d.OnDestroy"});
    EXPECT_TRUE(engine.Roots().empty());
}

TEST_F(FrameTest, SceneChangeKeepsObjectsMarkedToSurvive) {
    engine.RegisterScene("One", [&] {
        engine.CreateObject("Temp");
        auto& kept = engine.CreateObject("Kept");
        engine.DontDestroyOnLoad(kept);
    });
    engine.RegisterScene("Two", [&] { engine.CreateObject("Fresh"); });
    engine.LoadSceneNow("One");
    // Only queues the change, unlike LoadSceneNow; the next Tick carries it out.
    engine.LoadScene("Two");
    EXPECT_NE(engine.Find("Temp"), nullptr);  // not before the frame boundary
    engine.Tick(0.1f);
    EXPECT_EQ(engine.Find("Temp"), nullptr);
    EXPECT_NE(engine.Find("Kept"), nullptr);
    EXPECT_NE(engine.Find("Fresh"), nullptr);
    EXPECT_EQ(engine.activeScene(), "Two");
}

TEST_F(FrameTest, FindTakesNamesAndPathsAndSkipsInactiveObjects) {
    auto& root = engine.CreateObject("Panel");
    auto& off = root.AddChild("Button");
    off.SetActive(false);
    auto& other = engine.CreateObject("Other");
    auto& on = other.AddChild("Button");
    // Panel's button was created first but is inactive, so the search has to go on to the one
    // under Other.
    EXPECT_EQ(engine.Find("Button"), &on);
    EXPECT_EQ(engine.Find("Panel/Button"), nullptr);
    EXPECT_EQ(root.FindChild("Button"), &off);
    EXPECT_EQ(engine.Find("Other/Button"), &on);
    EXPECT_EQ(engine.FindAll("Button").size(), 2u);
}

TEST_F(FrameTest, InstantiateRunsTheTemplateRecipe) {
    auto& list = engine.CreateObject("List");
    auto& tmpl = list.AddTemplate("Item", [](GameObject& o) {
        o.AddComponent<Recorder>("item");
        o.AddChild("Label");
    });
    EXPECT_FALSE(tmpl.activeSelf());
    EXPECT_TRUE(events.empty());  // an inactive template never wakes
    tmpl.SetActive(true);         // copies take the template's active flag at the time
    // Drops whatever activating the template logged, so the one item.Awake below comes from the
    // copy.
    events.clear();
    auto& copy = engine.Instantiate(tmpl, &list);
    tmpl.SetActive(false);
    EXPECT_TRUE(copy.activeSelf());
    EXPECT_EQ(copy.name, "Item");
    EXPECT_NE(copy.FindChild("Label"), nullptr);
    EXPECT_NE(copy.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(events, std::vector<std::string>{"item.Awake"});
    // The template itself counts as a child: template plus copy makes 2, and Label belongs to the
    // copy.
    EXPECT_EQ(list.childCount(), 2u);
}

// activeInHierarchy is kept as flags and parents change; after any mix of changes it must
// still say what walking up the parents says.
TEST_F(FrameTest, ActiveInHierarchyFollowsEveryChangeOfFlagsAndParents) {
    auto walk = [](const GameObject& o) {
        for (const GameObject* p = &o; p; p = p->parent())
            if (!p->activeSelf()) return false;
        return true;
    };
    std::vector<GameObject*> objects{&engine.CreateObject("Root")};
    auto& tmpl = objects[0]->AddTemplate(
        "Template", [](GameObject& o) { o.AddChild("Inner").AddChild("Leaf"); });
    // A fixed seed repeats the same sequence, so a failing step number can be reproduced.
    std::mt19937 random(7);
    auto any = [&] { return objects[random() % objects.size()]; };
    for (int step = 0; step < 400; ++step) {
        GameObject* o = any();
        switch (random() % 6) {
            case 0:
                objects.push_back(&o->AddChild("Child"));
                break;
            case 1:
                o->SetActive(!o->activeSelf());
                break;
            case 2: {
                GameObject* to = random() % 4 ? any() : nullptr;  // nullptr: a root again
                // Searches from the new parent up to its root. If o is its own grandchild's
                // would-be child, the walk meets o and o becomes a root instead; a cycle would
                // make walk() loop forever.
                for (GameObject* p = to; p; p = p->parent())
                    if (p == o) to = nullptr;  // never under itself
                o->SetParent(to);
                break;
            }
            case 3:
                tmpl.SetActive(random() % 2);
                objects.push_back(&engine.Instantiate(tmpl, o));
                // back() is read anew on each visit and moves as objects are added, so skipping
                // the copy relies on it being visited first.
                objects.back()->ForEach([&](GameObject& inner) {
                    if (&inner != objects.back()) objects.push_back(&inner);
                });
                break;
            case 4:
                objects.push_back(&engine.CreateObject("Root"));
                break;
            default:
                engine.Tick(0.1f);
        }
        for (GameObject* x : objects)
            ASSERT_EQ(x->activeInHierarchy(), walk(*x)) << x->Path() << " after step " << step;
        // The template is not in objects, so it is never picked itself, but changes to its parent
        // objects[0] still reach it.
        ASSERT_EQ(tmpl.activeInHierarchy(), walk(tmpl));
    }
}

namespace {
struct CountsUpdates : Component {
    int updates = 0;
    void Update() override { ++updates; }
};
struct InheritsUpdate : CountsUpdates {};  // its Update comes from the class above
struct OnlyLate : Component {
    int lateUpdates = 0;
    void LateUpdate() override { ++lateUpdates; }
};
// Code outside the class cannot name this Update, yet a virtual call through Component reaches it,
// because access is checked against the type used for the call.
class HidesUpdate : public Component {
  public:
    int updates = 0;

  private:
    void Update() override { ++updates; }  // out of the engine's sight, still an override
};
}  // namespace

// Components are called each frame for the phases they have, however their type declares them.
TEST_F(FrameTest, UpdateAndLateUpdateReachEveryComponentThatHasThem) {
    auto& o = engine.CreateObject("O");
    auto& inherited = o.AddComponent<InheritsUpdate>();
    auto& late = o.AddComponent<OnlyLate>();
    auto& hidden = o.AddComponent<HidesUpdate>();
    for (int i = 0; i < 3; ++i) engine.Tick(0.1f);
    // Three ticks give 3, not 2: the first Tick already runs Update after Start.
    EXPECT_EQ(inherited.updates, 3);
    EXPECT_EQ(late.lateUpdates, 3);
    EXPECT_EQ(hidden.updates, 3);
    o.SetActive(false);
    engine.Tick(0.1f);
    EXPECT_EQ(inherited.updates, 3);
    EXPECT_EQ(late.lateUpdates, 3);
}
