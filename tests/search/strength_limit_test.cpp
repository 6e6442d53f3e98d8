// The strength limit's parameters as a function of the rating.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <utility>

#include "search/strength_limit.h"

using namespace tessovar;

namespace {

TEST(StrengthLimit, FullStrengthAndAboveLimitNothing) {
    for (const int elo : {FULL_STRENGTH_ELO, FULL_STRENGTH_ELO + 1, 4000}) {
        const StrengthLimit limit = strengthLimitFor(elo, 7);
        const StrengthLimit none;
        EXPECT_EQ(limit.softNodes, none.softNodes) << elo;
        EXPECT_EQ(limit.hardNodes, none.hardNodes) << elo;
        EXPECT_EQ(limit.lossCap, 0) << elo;
        EXPECT_EQ(limit.targetLoss, 0) << elo;
        EXPECT_FALSE(limit.weakensJudgement()) << elo;
        EXPECT_EQ(limit.thinkShare, 0) << elo;
        EXPECT_EQ(limit.lapse, Lapse::NONE) << elo;
    }
}

// Strength must grow with the rating everywhere: never fewer nodes, and from 1350 up a smaller
// loss cap for every step; below 1350 the cap may grow with the rating while the positional
// judgement, which the weakest levels lose first, comes back to full and lapses grow rarer.
TEST(StrengthLimit, EveryStepUpSeesMoreSettlesLessOrJudgesBetter) {
    std::uint64_t nodes = 0;
    int cap = 1 << 20, weight = -(1 << 20), noise = 1 << 20, lapseChances = PER_MILLE + 1;
    const int capAt1350 = lossCapFor(1350);
    for (int elo = MINIMUM_ELO; elo < FULL_STRENGTH_ELO; elo += 10) {
        const StrengthLimit limit = strengthLimitFor(elo, 7);
        EXPECT_GE(limit.softNodes, nodes) << elo;
        EXPECT_GE(limit.hardNodes, limit.softNodes) << elo;
        EXPECT_GT(limit.mostNodes(), limit.hardNodes) << elo;
        EXPECT_GT(limit.lossCap, 0) << elo;
        EXPECT_LE(limit.lossCap, capAt1350) << elo;
        if (elo > 1350) {
            EXPECT_LE(limit.lossCap, cap) << elo;
        }
        EXPECT_GE(limit.positionalWeight, weight) << elo;
        EXPECT_LE(limit.evaluationNoise, noise) << elo;
        EXPECT_GE(limit.evaluationNoise, 0) << elo;
        if (elo >= 1350) {
            EXPECT_FALSE(limit.weakensJudgement()) << elo;
        }
        // Lapses come more often with every step down below 1350, and never from it up.
        const int lapses = overlookChanceFor(elo) + narrowLookChanceFor(elo);
        if (elo >= LEAST_ELO_WITHOUT_LAPSES) {
            EXPECT_EQ(lapses, 0) << elo;
        } else {
            EXPECT_GT(overlookChanceFor(elo), 0) << elo;
            EXPECT_GT(narrowLookChanceFor(elo), 0) << elo;
            EXPECT_LT(lapses, lapseChances) << elo;
        }
        lapseChances = lapses;
        nodes = limit.softNodes;
        cap = limit.lossCap;
        weight = limit.positionalWeight;
        noise = limit.evaluationNoise;
    }
    EXPECT_GT(nodeBudgetFor(FULL_STRENGTH_ELO - 10), nodeBudgetFor(MINIMUM_ELO));
    // The weakest level prefers what a good player avoids, and its judgement wavers.
    const StrengthLimit lowest = strengthLimitFor(MINIMUM_ELO, 7);
    EXPECT_LT(lowest.positionalWeight, 0);
    EXPECT_GT(lowest.evaluationNoise, 0);
    // A rating below the lowest plays as the lowest.
    const StrengthLimit below = strengthLimitFor(100, 7);
    EXPECT_EQ(below.softNodes, lowest.softNodes);
    EXPECT_EQ(below.lossCap, lowest.lossCap);
    EXPECT_EQ(below.positionalWeight, lowest.positionalWeight);
    // Even at the bottom the cap stays below a rook: the weakest level still sees a piece it
    // would give away and keeps it.
    EXPECT_LT(lossCapFor(MINIMUM_ELO), 500);
}

// Each move's lapse is drawn at its rating's chances, and apart from the level's other draws,
// which stay as they would be without lapses.
TEST(StrengthLimit, LapsesAreDrawnAtTheirChances) {
    constexpr int DRAWS = 4000;
    for (const int elo : {MINIMUM_ELO, 1000, 1200, 1340}) {
        int overlooked = 0, narrow = 0;
        std::set<std::uint64_t> lapseDraws;
        for (std::uint64_t seed = 0; seed < DRAWS; ++seed) {
            const StrengthLimit limit = strengthLimitFor(elo, seed);
            overlooked += limit.lapse == Lapse::OVERLOOKED_PIECE;
            narrow += limit.lapse == Lapse::NARROW_LOOK;
            lapseDraws.insert(limit.lapseDraw);
            const StrengthLimit without = strengthLimitFor(LEAST_ELO_WITHOUT_LAPSES, seed);
            EXPECT_EQ(limit.noiseSeed, without.noiseSeed);
            EXPECT_EQ(limit.thinkShare, without.thinkShare);
        }
        // Within about four standard deviations of the chance.
        for (const auto& [count, chance] : {std::pair{overlooked, overlookChanceFor(elo)},
                                            std::pair{narrow, narrowLookChanceFor(elo)}}) {
            const double expected = static_cast<double>(DRAWS) * chance / PER_MILLE;
            EXPECT_NEAR(count, expected, 4 * std::sqrt(expected) + 1) << elo;
        }
        EXPECT_EQ(lapseDraws.size(), static_cast<std::size_t>(DRAWS)) << elo;
    }
}

// Each search draws its own noise, so that the same position is not misjudged the same way in
// every game.
TEST(StrengthLimit, EachSearchDrawsItsOwnNoise) {
    std::set<std::uint64_t> seeds;
    for (std::uint64_t seed = 0; seed < 50; ++seed)
        seeds.insert(strengthLimitFor(MINIMUM_ELO, seed).noiseSeed);
    EXPECT_EQ(seeds.size(), 50u);
}

// The target loss is drawn between the rating's least loss and its cap, over the whole of that
// range; the least loss is nothing from 1350 up and rises towards the cap below it.
TEST(StrengthLimit, TheTargetLossIsDrawnBetweenTheLeastLossAndTheCap) {
    for (const int elo : {MINIMUM_ELO, 1000, 1200, 1350, 1600}) {
        const int cap = lossCapFor(elo), least = leastLossFor(elo);
        ASSERT_LE(least, cap) << elo;
        std::set<int> quarters;
        for (std::uint64_t seed = 0; seed < 400; ++seed) {
            const StrengthLimit limit = strengthLimitFor(elo, seed);
            ASSERT_EQ(limit.lossCap, cap);
            EXPECT_GE(limit.targetLoss, least) << elo;
            EXPECT_LE(limit.targetLoss, cap) << elo;
            quarters.insert((limit.targetLoss - least) * 4 / (cap - least + 1));
        }
        EXPECT_EQ(quarters, (std::set<int>{0, 1, 2, 3})) << elo;
    }
    int least = 1 << 20;
    for (int elo = MINIMUM_ELO; elo < FULL_STRENGTH_ELO; elo += 10) {
        EXPECT_LE(leastLossFor(elo), least) << elo;
        least = leastLossFor(elo);
        if (elo >= 1350) {
            EXPECT_EQ(least, 0) << elo;
        }
    }
    EXPECT_GT(leastLossFor(MINIMUM_ELO), 0);
}

// The share of a clock's budget that the answer waits for (TimeManager::thinkAtLeast).
TEST(StrengthLimit, TheMoveWaitsForThirtyToSeventyPerCentOfTheBudget) {
    std::set<int> tenths;
    for (std::uint64_t seed = 0; seed < 200; ++seed) {
        const double share = strengthLimitFor(1200, seed).thinkShare;
        EXPECT_GE(share, 0.3);
        EXPECT_LE(share, 0.7);
        tenths.insert(static_cast<int>(share * 10));
    }
    // The waits spread over the whole range.
    for (const int tenth : {3, 4, 5, 6}) EXPECT_TRUE(tenths.count(tenth)) << tenth;
}

}  // namespace
