/*
 * Checks how coroutine tasks owned by a component run as the engine ticks. StartTask runs a task
 * to its first wait and later ticks resume it, so a test starts one, advances frames and looks at
 * what it logged or set. Tasks end by finishing, by throwing or when their owner is destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"

using namespace engine;

namespace {
struct Owner : Component {};

struct TaskTest : ::testing::Test {
    Engine engine;
    Owner& owner = engine.CreateObject("Owner").AddComponent<Owner>();
    std::vector<std::string> log;
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) engine.Tick(dt);
    }
};

// Sets the flag when destroyed, which shows that a suspended task's locals were released.
struct Guard {
    bool* flag;
    ~Guard() { *flag = true; }
};
}  // namespace

TEST_F(TaskTest, StartsEagerlyUpToTheFirstWait) {
    // The task gets its data as parameters, which live in the coroutine's frame. The lambda is a
    // temporary that is gone after this statement, so captures would dangle once the task resumes.
    owner.StartTask([](std::vector<std::string>& l) -> Task {
        l.push_back("before");
        co_await WaitNextFrame{};
        l.push_back("after");
    }(log));
    EXPECT_EQ(log, std::vector<std::string>{"before"});
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"before", "after"}));
}

TEST_F(TaskTest, WaitForSecondsCountsGameTime) {
    int frames = 0;
    bool done = false;
    owner.StartTask([](bool& d) -> Task {
        co_await WaitForSeconds(0.3f);
        d = true;
    }(done));
    while (!done && frames < 100) {
        engine.Tick(1.0f / 30);
        ++frames;
    }
    // 0.3 seconds at 1/30 second a frame is 9 frames.
    EXPECT_EQ(frames, 9);
}

TEST_F(TaskTest, WaitUntilChecksThePredicateEachFrame) {
    bool flag = false, done = false;
    owner.StartTask([](bool& f, bool& d) -> Task {
        co_await WaitUntil([&f] { return f; });
        d = true;
    }(flag, done));
    Frames(3);
    EXPECT_FALSE(done);
    flag = true;
    Frames(1);
    EXPECT_TRUE(done);
}

TEST_F(TaskTest, AwaitsAnotherTaskAndSubTasks) {
    auto slow = owner.StartTask([]() -> Task { co_await WaitForSeconds(0.5f); }());
    owner.StartTask([](TaskRef other, std::vector<std::string>& l) -> Task {
        co_await WaitForTask(other);
        l.push_back("other ended");
        co_await [](std::vector<std::string>& l2) -> Task {
            co_await WaitNextFrame{};
            l2.push_back("sub");
        }(l);
        l.push_back("after sub");
    }(slow, log));
    // Four frames of 0.1 make 0.4 seconds, short of the 0.5 the first task waits; five more cover
    // the rest and the sub-task's extra frame.
    Frames(4);
    EXPECT_TRUE(log.empty());
    Frames(5);
    EXPECT_EQ(log, (std::vector<std::string>{"other ended", "sub", "after sub"}));
}

TEST_F(TaskTest, DestroyedOwnerEndsItsTaskAndReleasesLocals) {
    bool resumed = false, released = false;
    owner.StartTask([](bool& r, bool& rel) -> Task {
        Guard g{&rel};
        co_await WaitNextFrame{};
        r = true;
    }(resumed, released));
    engine.Destroy(owner.gameObject());
    // Checked before a tick: destroying the owner releases the task's locals at once.
    EXPECT_TRUE(released);
    Frames(3);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(engine.scheduler().Count(), 0u);
}

TEST_F(TaskTest, ATaskMayDestroyItsOwnObjectAndFinish) {
    bool finished = false;
    owner.StartTask([](Owner& o, bool& f) -> Task {
        co_await WaitNextFrame{};
        Destroy(o.gameObject());
        f = true;  // still runs: the frame is destroyed only at the next wait or its end
    }(owner, finished));
    Frames(2);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(engine.Roots().empty());
}

TEST_F(TaskTest, EndOfFrameWaitResumesTheSameFrameThenTheNext) {
    int count = 0;
    owner.StartTask([](int& c) -> Task {
        for (;;) {
            co_await WaitForEndOfFrame{};
            ++c;
        }
    }(count));
    // The first wait begins before the first frame and ends within it, so three frames give three
    // counts.
    Frames(3);
    EXPECT_EQ(count, 3);
}

TEST_F(TaskTest, AnExceptionEndsOnlyThatTask) {
    owner.StartTask([]() -> Task {
        co_await WaitNextFrame{};
        throw std::runtime_error("boom");
    }());
    Frames(2);
    EXPECT_EQ(engine.scheduler().Count(), 0u);
}
