// How the engine plays below full strength: nodes, the weaker choice, judgement and the wait.
#pragma once

#include <cstdint>
#include <limits>

#include "board/types.h"

namespace tessovar {

// The playing strength the engine can be asked for, on the scale of Stockfish's own limited
// strength. The strongest setting is the engine at full strength (measured in games at
// 10+0.1 and 40/10, rounded down to 50); it plays without any limit.
inline constexpr int MINIMUM_ELO = 800;
inline constexpr int FULL_STRENGTH_ELO = 1950;
// The weakest level that keeps to a piece lost for nothing in fewer than one move in fifty;
// every rating below it plays as it does (see strength_limit.cpp).
inline constexpr int WEAKEST_PLAYED_ELO = 1150;
// The weight, in percent, of the evaluation's positional part at full judgement.
inline constexpr int FULL_POSITIONAL_WEIGHT = 100;

// How a search plays below full strength. Every field at its default leaves the search as it
// is: no node limit, no weaker choice, no wait.
//
// A weaker player sees less, so the node budget makes the search shallower. Mostly, though,
// he does not find the best move among those he sees: he settles for one that looks good
// enough. So the search, once it has its best move, scores every root move that is within
// `lossCap` of it and plays the one whose loss comes nearest to `targetLoss`, drawn for each
// move between the rating's least loss (0 from 1350 up) and the cap. A move the search finds worse
// than the cap is never played, and the one chosen is first searched a little deeper and given
// up for the best if it no longer holds: the limit makes inaccuracies, not gifts of a piece. And he
// takes his time, so the move is not sent before `thinkShare` of the clock's budget has passed
// (between 30 % and 70 %, see TimeManager::thinkAtLeast), however soon the nodes run out.
//
// Below 1350 the positional judgement fades as well: the search counts material as at full
// strength, but weighs the rest of the evaluation by `positionalWeight` (in percent), which
// falls from full at 1350 to below zero at the weakest level, where the engine prefers the
// squares and structures a good player avoids; and his judgement wavers by up to
// `evaluationNoise` centipawns. Such levels lose games by drifting into bad positions more
// than by giving pieces away, since material still counts in full.
struct StrengthLimit {
    // No new iteration starts once the search has used this many nodes; the choice of the
    // weaker move may use as many again, and so may the deeper look at the move chosen.
    std::uint64_t softNodes = std::numeric_limits<std::uint64_t>::max();
    // From the second iteration on, the search stops inside an iteration here; the first
    // iteration always completes, so there is always a searched move to play.
    std::uint64_t hardNodes = std::numeric_limits<std::uint64_t>::max();
    int lossCap = 0;
    int targetLoss = 0;
    int positionalWeight = FULL_POSITIONAL_WEIGHT;
    int evaluationNoise = 0;
    std::uint64_t noiseSeed = 0;
    double thinkShare = 0;

    // The most nodes a limited search may use: the search itself, the choice and its check.
    std::uint64_t mostNodes() const { return hardNodes + 2 * softNodes; }
    bool weakensJudgement() const {
        return positionalWeight != FULL_POSITIONAL_WEIGHT || evaluationNoise != 0;
    }
};

// The limit for a rating; `seed` draws the target loss, the noise and the share of the budget
// to wait. At full strength (or above) nothing is limited.
StrengthLimit strengthLimitFor(int elo, std::uint64_t seed);

// The node budget of one move at a rating below full strength.
std::uint64_t nodeBudgetFor(int elo);
// The largest loss, in centipawns, that the weaker choice accepts at a rating, and the least
// loss it aims at.
int lossCapFor(int elo);
int leastLossFor(int elo);
// The weight of the evaluation's positional part at a rating, in percent, and the largest noise
// on the evaluation, in centipawns.
int positionalWeightFor(int elo);
int evaluationNoiseFor(int elo);

}  // namespace tessovar
