#include "search/strength_limit.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tessovar {

namespace {

// The node budget, the loss cap and the least target loss at a few ratings, from games against
// Stockfish at its limited strength and, below its scale, against the engine at 1350 (see the
// README's calibration table). Between two of them the budget grows geometrically and the
// losses fall linearly. Below 1350 the cap stays where it is and the target rises towards it
// instead: the weakest levels lose a little on nearly every move rather than more on some.
// The last point only shapes the curve below full strength, which plays without a limit.
struct Anchor {
    int elo;
    double nodes;
    double lossCap;
    double leastLoss;
};
constexpr Anchor ANCHORS[] = {{MINIMUM_ELO, 16000.0, 200.0, 150.0},
                              {1350, 32000.0, 200.0, 0.0},
                              {1700, 90000.0, 125.0, 0.0},
                              {FULL_STRENGTH_ELO, 500000.0, 0.0, 0.0}};
// An iteration that has begun below the budget may run on to this multiple of it; beyond
// that the iteration is abandoned and the move of the one before it is played.
constexpr std::uint64_t HARD_NODES_FACTOR = 3;

// A move is not sent before a share of the clock budget has passed, drawn for each move
// between these two, so that the moves do not come at one steady beat.
constexpr double LEAST_THINK_SHARE = 0.3;
constexpr double MOST_THINK_SHARE = 0.7;

std::uint64_t mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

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

}  // namespace

std::uint64_t nodeBudgetFor(int elo) {
    const Between b = between(elo);
    return static_cast<std::uint64_t>(b.low.nodes * std::pow(b.high.nodes / b.low.nodes, b.t));
}

int lossCapFor(int elo) {
    const Between b = between(elo);
    return static_cast<int>(std::lround(b.low.lossCap + (b.high.lossCap - b.low.lossCap) * b.t));
}

int leastLossFor(int elo) {
    const Between b = between(elo);
    return static_cast<int>(
        std::lround(b.low.leastLoss + (b.high.leastLoss - b.low.leastLoss) * b.t));
}

StrengthLimit strengthLimitFor(int elo, std::int64_t budgetMs, std::uint64_t seed,
                               std::chrono::steady_clock::time_point start) {
    StrengthLimit limit;
    if (elo >= FULL_STRENGTH_ELO) return limit;
    limit.softNodes = nodeBudgetFor(elo);
    limit.hardNodes = limit.softNodes * HARD_NODES_FACTOR;
    limit.lossCap = lossCapFor(elo);
    const std::uint64_t draws = mix(seed);
    const int least = std::min(leastLossFor(elo), limit.lossCap);
    const auto spread = static_cast<std::uint64_t>(limit.lossCap - least) + 1;
    limit.targetLoss = least + static_cast<int>(mix(draws) % spread);
    if (budgetMs > 0) {
        limit.waits = true;
        const double draw = static_cast<double>(draws % 1001) / 1000.0;
        const double share = LEAST_THINK_SHARE + (MOST_THINK_SHARE - LEAST_THINK_SHARE) * draw;
        const auto wait =
            std::chrono::duration<double, std::milli>(static_cast<double>(budgetMs) * share);
        limit.thinkUntil =
            start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(wait);
    }
    return limit;
}

}  // namespace tessovar
