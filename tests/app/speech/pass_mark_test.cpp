#include "app/speech/pass_mark.h"

#include <gtest/gtest.h>

namespace {

struct PassMarkCase {
    std::vector<float> levels;
    int wrongCount;
    float expected;
};

TEST(PassMarkTest, MarkInForceFollowsTheTriesAndFallsBackOnShortLists) {
    const PassMarkCase cases[] = {
        {{80, 70, 60}, 2, 80},               // first try
        {{80, 70, 60}, 1, 70},               // after one failure
        {{80, 70, 60}, 0, 60},               // third and every later try
        {{80, 70}, 0, 70},                   // a missing third mark: the last one present
        {{55}, 1, 55},          {{}, 2, 0},  // no marks: nobody is stranded
        {{80, 70, 60}, 5, 80},               // out-of-range counts are held to the three tries
        {{80, 70, 60}, -1, 60},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(app::PassMarkInForce(c.levels, c.wrongCount), c.expected)
            << "levels " << c.levels.size() << " wrongCount " << c.wrongCount;
}

}  // namespace
