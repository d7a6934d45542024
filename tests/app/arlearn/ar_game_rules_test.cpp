/*
 * Checks the matching game's rules as plain function calls, with no scene, camera or server. The
 * shuffle tests seed the engine's random generator, so each order can be replayed from its seed.
 * The judging and countdown tests run tables of cases through one function, and the result test
 * fixes the clock to get a known creation time.
 */
#include "app/arlearn/ar_game_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

#include "engine/app/application.h"
#include "tests/app/support/fixed_clock.h"

using namespace app;

namespace {

std::vector<int32_t> Sorted(std::vector<int32_t> v) {
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

TEST(ArGameShuffle, ThreeQuestionsTakeFifteenSwapsOfTwoDrawnPositions) {
    engine::Random::InitState(11);
    const auto order = ShuffleQuestions(3);
    // The next value drawn shows how far the shuffle advanced the generator, so it has to be taken
    // before the reseeding below.
    const float afterwards = engine::Random::value();
    // The same draws replayed by hand: a, then b, fifteen times.
    engine::Random::InitState(11);
    std::vector<int32_t> expected = {0, 1, 2};
    for (int swap = 0; swap < 15; ++swap) {
        // The cast cuts off the fraction: a draw of 1.7 gives position 1, and one up to 2.9 gives
        // at most 2, the last index.
        const auto a = static_cast<int>(engine::Random::Range(0.0f, 2.9f));
        const auto b = static_cast<int>(engine::Random::Range(0.0f, 2.9f));
        ASSERT_LE(std::max(a, b), 2);
        std::swap(expected[a], expected[b]);
    }
    EXPECT_EQ(order, expected);
    EXPECT_EQ(engine::Random::value(), afterwards);  // no draw more, none fewer
}

TEST(ArGameShuffle, EveryOrderAsksEachQuestionOnceAndEveryOrderCanComeOut) {
    std::set<std::vector<int32_t>> seen;
    // Three questions have 3 x 2 x 1 = 6 orders; the 200 seeds together must produce them all.
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        engine::Random::InitState(seed);
        const auto order = ShuffleQuestions(3);
        // Once sorted, an order with a question lost or repeated no longer equals 0, 1, 2.
        ASSERT_EQ(Sorted(order), (std::vector<int32_t>{0, 1, 2})) << "seed " << seed;
        seen.insert(order);
    }
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(ShuffleQuestions(1), std::vector<int32_t>{0});
    EXPECT_TRUE(ShuffleQuestions(0).empty());
}

TEST(ArGameJudging, TheFirstTrackedTargetInCourseOrderIsJudged) {
    struct Case {
        std::vector<bool> tracked;
        int32_t judged;
    } cases[] = {
        {{false, false, false}, -1}, {{false, true, false}, 1},
        {{false, true, true}, 1},  // two pictures in view: the earlier question's
        {{true, false, true}, 0},    {{}, -1},
    };
    for (const auto& c : cases) {
        const auto n = static_cast<int32_t>(c.tracked.size());
        // For the empty list n is 0, and the callback must not run at all, as it would index past
        // the end of the vector.
        EXPECT_EQ(FirstTrackedQuestion(n, [&](int32_t i) { return c.tracked[i]; }), c.judged);
    }
}

// Seconds are cut, not rounded, then split by ten: 74.98 shows 7 and 4. The first label takes all
// the leading digits, so 123.4 shows 12 and 3. Negative times and NaN show zeros, while huge ones
// stop at 1,000,000,000 seconds, split the same way.
TEST(ArGameCountdown, TheLabelsShowTheWholeSecondsLeft) {
    struct Case {
        float left;
        CountdownLabels shown;
    } cases[] = {
        {74.98f, {"7", "4"}},
        {9.4f, {"0", "9"}},
        {10.0f, {"1", "0"}},
        {0.99f, {"0", "0"}},
        {0.0f, {"0", "0"}},
        {-0.03f, {"0", "0"}},
        {-1.5f, {"0", "0"}},  // a long last frame
        {123.4f, {"12", "3"}},
        {1e12f, {"100000000", "0"}},  // beyond an int32: the longest
        {std::numeric_limits<float>::infinity(), {"100000000", "0"}},
        {std::numeric_limits<float>::quiet_NaN(), {"0", "0"}},
    };
    for (const auto& c : cases) EXPECT_EQ(CountdownFor(c.left), c.shown) << c.left;
}

TEST(ArGameResult, IsAMatchingGameCourseResultMadeNow) {
    // Month, day, hour, minute and second all have one digit here, so the expected text also
    // checks the padding with zeros.
    apptest::FixLocalTime(2026, 1, 2, 9, 5, 7);
    const auto r = GameResult(11, 21, 33.5f, 3, 2);
    engine::Application::Reset();
    EXPECT_EQ(r.mode, 3);
    EXPECT_EQ(r.point_id, 11);
    EXPECT_EQ(r.course_id, 21);
    EXPECT_EQ(r.cost_time, 33.5f);
    EXPECT_EQ(r.count_correct_pair, 3);
    EXPECT_EQ(r.count_wrong_pair, 2);
    EXPECT_EQ(r.create_time, "2026-01-02 09:05:07Z");
}
