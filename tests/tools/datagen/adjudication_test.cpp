#include <gtest/gtest.h>

#include <vector>

#include "tools/datagen/adjudication.h"

using namespace tessovar::datagen;

namespace {

struct Case {
    const char* name;
    int firstPly;
    std::vector<int> whiteScores;
    Verdict verdict;
    int atSearch;  // the index of the score that decides, -1 for none
};

// The default rules: a win at 1000 for 8 plies, a draw within 10 for 12 plies from ply 80,
// 400 plies at most.
const Case cases[] = {
    {"WinAfterEightPlies",
     20,
     {1200, 1100, 1000, 1500, 1300, 1200, 1100, 1050},
     Verdict::WHITE_WINS,
     7},
    {"BlackWinAfterEightPlies",
     20,
     {-1200, -1100, -1000, -1500, -1300, -1200, -1100, -1050},
     Verdict::BLACK_WINS,
     7},
    {"OnePlyBelowTheMarginStartsAgain",
     20,
     {1200, 1100, 1000, 999, 1300, 1200, 1100, 1050, 1100, 1100, 1100},
     Verdict::NONE,
     -1},
    {"LevelForTwelvePliesLateIsADraw",
     90,
     {0, 5, -5, 10, -10, 0, 0, 3, 2, 1, 0, -3},
     Verdict::DRAW,
     11},
    {"LevelTooEarlyIsNoDraw", 10, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, Verdict::NONE, -1},
    {"TheLevelRunCountsBeforeThePlyIsReached",
     75,
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     Verdict::DRAW,
     11},
    {"TheLastPlyIsADrawByLength", 397, {300, 300, 300}, Verdict::DRAW_BY_LENGTH, 2},
};

class Adjudication : public testing::TestWithParam<Case> {};

}  // namespace

TEST_P(Adjudication, DecidesAtTheRightSearch) {
    const Case& c = GetParam();
    Adjudicator adjudicator{AdjudicationRules{}};
    int decidedAt = -1;
    Verdict verdict = Verdict::NONE;
    for (std::size_t i = 0; i < c.whiteScores.size() && decidedAt < 0; ++i) {
        verdict = adjudicator.record(c.firstPly + static_cast<int>(i), c.whiteScores[i], false);
        if (verdict != Verdict::NONE) decidedAt = static_cast<int>(i);
    }
    EXPECT_EQ(verdict, c.verdict);
    EXPECT_EQ(decidedAt, c.atSearch);
}

INSTANTIATE_TEST_SUITE_P(Table, Adjudication, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& param) {
                             return std::string(param.param.name);
                         });

TEST(Adjudication, MatesFoundCountTowardAWin) {
    // A mate announced at 18000 is below no margin's reach: any mate counts, whatever its
    // distance, and a mate is never level.
    AdjudicationRules rules;
    rules.winScore = 19000;
    Adjudicator adjudicator(rules);
    Verdict verdict = Verdict::NONE;
    for (int i = 0; i < 8; ++i) verdict = adjudicator.record(100 + i, -18000 - i, true);
    EXPECT_EQ(verdict, Verdict::BLACK_WINS);
}
