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

TEST(PassMarkTest, TheMissionPassesAtTheMarkThePanoramaAboveItAndWithoutMarksEveryScorePasses) {
    using app::MarkRule;
    const struct {
        std::vector<float> levels;
        float score;
        MarkRule rule;
        bool passes;
    } cases[] = {
        {{80, 70, 60}, 80, MarkRule::AtOrAbove, true},
        {{80, 70, 60}, 80, MarkRule::Above, false},
        {{80, 70, 60}, 79.9f, MarkRule::AtOrAbove, false},
        {{80, 70, 60}, 80.1f, MarkRule::Above, true},
        {{}, 0, MarkRule::AtOrAbove, true},
        {{}, 0, MarkRule::Above, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::PassesMark(c.levels, 2, c.score, c.rule), c.passes)
            << c.levels.size() << " marks, score " << c.score;
}

}  // namespace
