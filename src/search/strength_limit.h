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
// From this level up no lapse is ever drawn: the level gives a piece away only by misjudging
// a loss it accepts, in fewer than one move in fifty.
inline constexpr int LEAST_ELO_WITHOUT_LAPSES = 1350;
// The weight, in percent, of the evaluation's positional part at full judgement.
inline constexpr int FULL_POSITIONAL_WEIGHT = 100;
// Lapse chances are given per mille of moves.
inline constexpr int PER_MILLE = 1000;

// A beginner's lapse on one move (lapses.h): he overlooks one of his opponent's pieces, so
// that he neither sees what it attacks and defends nor thinks of taking it; or he looks at the
// moves of only a few of his own pieces, and so misses what the others could take, mate or
// save.
enum class Lapse { NONE, OVERLOOKED_PIECE, NARROW_LOOK };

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
//
// Below 1350, too, a move may be played with a `lapse`, drawn for each move with a chance that
// rises as the rating falls: the way a beginner leaves pieces en prise and misses captures and
// mates in one. It is what makes the lowest levels as weak as their number, and such a level
// gives pieces away more often the lower it is.
struct StrengthLimit {
    // No new iteration starts once the search has used this many nodes; the look of a lapse,
    // the choice of the weaker move and the deeper look at the move chosen may each use as
    // many again.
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
    Lapse lapse = Lapse::NONE;
    // Which of the opponent's pieces goes unseen, or which of its own the look takes in.
    std::uint64_t lapseDraw = 0;

    // The most nodes a limited search may use: the search itself, the look of a lapse, and the
    // choice and its check (or the lapse's move searched in the position as it is).
    std::uint64_t mostNodes() const { return hardNodes + 3 * softNodes; }
    bool weakensJudgement() const {
        return positionalWeight != FULL_POSITIONAL_WEIGHT || evaluationNoise != 0;
    }
};

// A draw from an earlier one: the next value of a well-mixed sequence.
constexpr std::uint64_t mixDraw(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// The limit for a rating; `seed` draws the target loss, the noise, the share of the budget to
// wait and the lapse. At full strength (or above) nothing is limited.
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
// The chances, per mille of moves, of a lapse of each kind at a rating.
int overlookChanceFor(int elo);
int narrowLookChanceFor(int elo);

}  // namespace tessovar
