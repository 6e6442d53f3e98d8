// The strength limit's parameters at each rating, from its calibration points.
#include "search/strength_limit.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tessovar {

namespace {

// The node budget, the loss cap, the least target loss, the positional weight, the noise on
// the evaluation and the chances of each lapse at a few ratings, from games against Stockfish
// at its limited strength and, below its scale, against the engine's own levels (see the
// README's calibration table). Between two of them the budget grows geometrically and the rest
// changes linearly.
//
// From 1350 up the levels differ in how much they see and how far they settle. Below it,
// settling for worse moves is what loses games, but it is also what loses pieces: the choice
// misjudges some of the losses it accepts. So below 1350 the cap falls and the judgement
// weakens instead, down to 1150; that alone makes no level weaker than about 1150. Below 1350
// the levels also have lapses, a beginner's ways of losing pieces, whose chances grow as the
// rating falls, and below 1150 they are all that still weakens a level: a smaller search would
// lose games too, but by missing what lies deep, where a beginner misses what lies on the board.
// The last point only shapes the curve below full strength, which plays without a limit.
struct Anchor {
    int elo;
    double nodes;
    double lossCap;
    double leastLoss;
    double positionalWeight;
    double evaluationNoise;
    double overlookChance;
    double narrowLookChance;
};
constexpr Anchor ANCHORS[] = {
    {MINIMUM_ELO, 16000.0, 100.0, 60.0, -50.0, 20.0, 330.0, 170.0},
    {1150, 16000.0, 100.0, 60.0, -50.0, 20.0, 40.0, 20.0},
    {LEAST_ELO_WITHOUT_LAPSES, 32000.0, 200.0, 0.0, FULL_POSITIONAL_WEIGHT, 0.0, 0.0, 0.0},
    {1700, 90000.0, 125.0, 0.0, FULL_POSITIONAL_WEIGHT, 0.0, 0.0, 0.0},
    {FULL_STRENGTH_ELO, 500000.0, 0.0, 0.0, FULL_POSITIONAL_WEIGHT, 0.0, 0.0, 0.0}};
// The lapses are drawn from a stream of their own, so that the other draws of a level are the
// same with them as without.
constexpr std::uint64_t LAPSE_STREAM = 0x6c617073ULL;
// An iteration that has begun below the budget may run on to this multiple of it; beyond
// that the iteration is abandoned and the move of the one before it is played.
constexpr std::uint64_t HARD_NODES_FACTOR = 3;

// A move is not sent before a share of the clock budget has passed, drawn for each move
// between these two, so that the moves do not come at one steady beat.
constexpr double LEAST_THINK_SHARE = 0.3;
constexpr double MOST_THINK_SHARE = 0.7;

// The two anchors around a rating below full strength, and how far along it lies between them.
struct Between {
    const Anchor& low;
    const Anchor& high;
    double t;
};

Between between(int elo) {
    elo = std::clamp(elo, MINIMUM_ELO, FULL_STRENGTH_ELO);
    const Anchor* high = std::begin(ANCHORS) + 1;
    while (high->elo < elo) ++high;
    const Anchor& low = high[-1];
    return {low, *high, static_cast<double>(elo - low.elo) / (high->elo - low.elo)};
}

int linearlyBetween(const Between& b, double Anchor::*value) {
    return static_cast<int>(std::lround(b.low.*value + (b.high.*value - b.low.*value) * b.t));
}

}  // namespace

std::uint64_t nodeBudgetFor(int elo) {
    const Between b = between(elo);
    return static_cast<std::uint64_t>(b.low.nodes * std::pow(b.high.nodes / b.low.nodes, b.t));
}

int lossCapFor(int elo) {
    return linearlyBetween(between(elo), &Anchor::lossCap);
}

int leastLossFor(int elo) {
    return linearlyBetween(between(elo), &Anchor::leastLoss);
}

int positionalWeightFor(int elo) {
    return linearlyBetween(between(elo), &Anchor::positionalWeight);
}

int evaluationNoiseFor(int elo) {
    return linearlyBetween(between(elo), &Anchor::evaluationNoise);
}

int overlookChanceFor(int elo) {
    return linearlyBetween(between(elo), &Anchor::overlookChance);
}

int narrowLookChanceFor(int elo) {
    return linearlyBetween(between(elo), &Anchor::narrowLookChance);
}

StrengthLimit strengthLimitFor(int elo, std::uint64_t seed) {
    StrengthLimit limit;
    if (elo >= FULL_STRENGTH_ELO) return limit;
    limit.softNodes = nodeBudgetFor(elo);
    limit.hardNodes = limit.softNodes * HARD_NODES_FACTOR;
    limit.lossCap = lossCapFor(elo);
    limit.positionalWeight = positionalWeightFor(elo);
    limit.evaluationNoise = evaluationNoiseFor(elo);
    const std::uint64_t draws = mixDraw(seed);
    limit.noiseSeed = mixDraw(draws ^ seed);
    const int least = std::min(leastLossFor(elo), limit.lossCap);
    const auto spread = static_cast<std::uint64_t>(limit.lossCap - least) + 1;
    limit.targetLoss = least + static_cast<int>(mixDraw(draws) % spread);
    const double draw = static_cast<double>(draws % 1001) / 1000.0;
    limit.thinkShare = LEAST_THINK_SHARE + (MOST_THINK_SHARE - LEAST_THINK_SHARE) * draw;
    const std::uint64_t lapses = mixDraw(seed ^ LAPSE_STREAM);
    const int roll = static_cast<int>(lapses % PER_MILLE);
    const int overlook = overlookChanceFor(elo);
    if (roll < overlook)
        limit.lapse = Lapse::OVERLOOKED_PIECE;
    else if (roll < overlook + narrowLookChanceFor(elo))
        limit.lapse = Lapse::NARROW_LOOK;
    limit.lapseDraw = mixDraw(lapses);
    return limit;
}

}  // namespace tessovar
