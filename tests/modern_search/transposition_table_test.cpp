// The transposition table: what is stored is found, replaced by the rules, aged, and mate
// scores keep their distance from the node that stored them.
#include <gtest/gtest.h>

#include "modern_search/transposition_table.h"

using namespace tessovar;
using namespace tessovar::modern;

namespace {

TEST(ModernTranspositionTable, FindsWhatWasStoredAndNothingElse) {
    TranspositionTable table(1);
    const Key key = 0x123456789abcdef1ULL;
    TableHit hit;
    EXPECT_FALSE(table.probe(key, hit));
    table.store(key, 0x1234, -517, 33, 9, BOUND_LOWER, true);
    ASSERT_TRUE(table.probe(key, hit));
    EXPECT_EQ(hit.move, 0x1234);
    EXPECT_EQ(hit.score, -517);
    EXPECT_EQ(hit.staticEval, 33);
    EXPECT_EQ(hit.depth, 9);
    EXPECT_EQ(hit.bound, BOUND_LOWER);
    EXPECT_TRUE(hit.wasPv);
    // The same bucket, another position.
    EXPECT_FALSE(table.probe(key ^ (Key{1} << 60), hit));
    // A shallower bound of the same search leaves the deeper entry as it is...
    table.store(key, 0x0777, 5, 5, 2, BOUND_UPPER, false);
    ASSERT_TRUE(table.probe(key, hit));
    EXPECT_EQ(hit.depth, 9);
    // ... an exact result replaces it, and one without a move keeps the entry's move.
    table.store(key, NO_MOVE, 5, 5, 2, BOUND_EXACT, false);
    ASSERT_TRUE(table.probe(key, hit));
    EXPECT_EQ(hit.depth, 2);
    EXPECT_EQ(hit.move, 0x1234);
    // Quiescence depths below zero survive the offset.
    table.store(key + 1, NO_MOVE, 5, 5, -3, BOUND_UPPER, false);
    ASSERT_TRUE(table.probe(key + 1, hit));
    EXPECT_EQ(hit.depth, -3);
    table.clear();
    EXPECT_FALSE(table.probe(key, hit));
}

TEST(ModernTranspositionTable, ReplacesTheShallowestAndTheOldestFirst) {
    TranspositionTable table(1);
    // Five positions in one bucket: the table has a power of two of buckets, indexed by the
    // key's low bits.
    auto keyOf = [](int i) { return (Key(i + 1) << 40) | 0x55; };
    for (int i = 0; i < 4; ++i) table.store(keyOf(i), NO_MOVE, i, 0, 10 + i, BOUND_EXACT, false);
    table.store(keyOf(4), NO_MOVE, 4, 0, 20, BOUND_EXACT, false);
    TableHit hit;
    EXPECT_FALSE(table.probe(keyOf(0), hit)) << "the shallowest went";
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(table.probe(keyOf(i), hit));

    // Two searches later, the deep old entries give way to a shallow new one.
    table.newSearch();
    table.newSearch();
    table.store(keyOf(5), NO_MOVE, 5, 0, 2, BOUND_EXACT, false);
    EXPECT_TRUE(table.probe(keyOf(5), hit));
}

TEST(ModernTranspositionTable, HashfullCountsThisSearchsEntries) {
    TranspositionTable table(1);
    for (Key bucket = 0; bucket < 1000; ++bucket)
        for (Key i = 1; i <= 4; ++i)
            table.store(bucket | (i << 40), NO_MOVE, 0, 0, 1, BOUND_EXACT, false);
    EXPECT_EQ(table.hashfull(), 1000);
    table.newSearch();
    EXPECT_EQ(table.hashfull(), 0);
}

TEST(ModernSearchValues, MateScoresKeepTheirDistanceThroughTheTable) {
    struct Case {
        int score, storePly, probePly, expected;
    };
    const Case cases[] = {
        {mateIn(7), 3, 3, mateIn(7)},
        {mateIn(7), 3, 5, mateIn(9)},
        {matedIn(6), 4, 2, matedIn(4)},
        {matedIn(6), 4, 4, matedIn(6)},
        {123, 10, 1, 123},
        {-VALUE_MATE_IN_MAX_PLY + 1, 0, 0, -VALUE_MATE_IN_MAX_PLY + 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scoreFromTable(scoreToTable(c.score, c.storePly), c.probePly), c.expected)
            << c.score;
    EXPECT_EQ(scoreFromTable(VALUE_NONE, 5), VALUE_NONE);
}

}  // namespace
