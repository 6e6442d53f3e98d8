// The strength limit's parameters as a function of the rating.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <set>

#include "search/strength_limit.h"

using namespace tessovar;

namespace {

using Clock = std::chrono::steady_clock;

TEST(StrengthLimit, FullStrengthAndAboveLimitNothing) {
    const Clock::time_point start = Clock::now();
    for (const int elo : {FULL_STRENGTH_ELO, FULL_STRENGTH_ELO + 1, 4000}) {
        const StrengthLimit limit = strengthLimitFor(elo, 1000, 7, start);
        const StrengthLimit none;
        EXPECT_EQ(limit.softNodes, none.softNodes) << elo;
        EXPECT_EQ(limit.hardNodes, none.hardNodes) << elo;
        EXPECT_EQ(limit.rootNoise, 0) << elo;
        EXPECT_FALSE(limit.waits) << elo;
    }
}

// Strength must grow with the rating everywhere: more nodes and less noise for every step up.
TEST(StrengthLimit, NodesGrowAndNoiseShrinksWithTheRating) {
    std::uint64_t nodes = 0;
    int noise = 1 << 20;
    for (int elo = MINIMUM_ELO; elo < FULL_STRENGTH_ELO; elo += 10) {
        const StrengthLimit limit = strengthLimitFor(elo, 1000, 7, Clock::now());
        EXPECT_GT(limit.softNodes, nodes) << elo;
        EXPECT_GE(limit.hardNodes, limit.softNodes) << elo;
        EXPECT_LE(limit.rootNoise, noise) << elo;
        nodes = limit.softNodes;
        noise = limit.rootNoise;
    }
    // A rating below the lowest plays as the lowest.
    EXPECT_EQ(strengthLimitFor(100, 1000, 7, Clock::now()).softNodes, nodeBudgetFor(MINIMUM_ELO));
    // Twice the noise, the most it can move one root move against another, stays below a
    // minor piece even at the bottom.
    EXPECT_GT(rootNoiseFor(MINIMUM_ELO), 0);
    EXPECT_LE(2 * rootNoiseFor(MINIMUM_ELO), 200);
}

TEST(StrengthLimit, TheBiasIsBoundedFixedPerMoveAndChangesWithTheSeed) {
    StrengthLimit limit;
    limit.rootNoise = 40;
    limit.seed = 12345;
    std::set<int> seen;
    int differs = 0;
    for (int from = 0; from < 64; ++from) {
        for (int to = 0; to < 64; to += 7) {
            const Move m{from, to, EMPTY, 0, UNSCORED};
            const int bias = limit.rootBias(m);
            EXPECT_GE(bias, -40);
            EXPECT_LE(bias, 40);
            EXPECT_EQ(limit.rootBias(m), bias);
            seen.insert(bias);
            StrengthLimit other = limit;
            other.seed = 54321;
            differs += other.rootBias(m) != bias;
        }
    }
    // The offsets spread over the range and a new seed redraws nearly all of them.
    EXPECT_GT(seen.size(), 60u);
    EXPECT_TRUE(seen.count(-40) || seen.count(-39));
    EXPECT_TRUE(seen.count(40) || seen.count(39));
    EXPECT_GT(differs, 550);
    // Without noise there is no bias, whatever the seed.
    limit.rootNoise = 0;
    EXPECT_EQ(limit.rootBias(Move{12, 28, EMPTY, 0, UNSCORED}), 0);
}

TEST(StrengthLimit, TheMoveWaitsForPartOfTheBudgetAndOnlyWhenThereIsOne) {
    const Clock::time_point start = Clock::now();
    std::set<std::int64_t> waits;
    for (std::uint64_t seed = 0; seed < 200; ++seed) {
        const StrengthLimit timed = strengthLimitFor(1200, 1000, seed, start);
        ASSERT_TRUE(timed.waits);
        const std::int64_t wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(timed.thinkUntil - start).count();
        EXPECT_GE(wait, 299);
        EXPECT_LE(wait, 700);
        waits.insert(wait / 100);
    }
    // The waits spread over the whole range.
    for (const std::int64_t tenths : {3, 4, 5, 6}) EXPECT_TRUE(waits.count(tenths)) << tenths;
    EXPECT_FALSE(strengthLimitFor(1200, 0, 7, start).waits);
}

}  // namespace
