#include "search/strength_limit.h"

#include <algorithm>
#include <cmath>

namespace tessovar {

namespace {

// The node budget at a few ratings, from games against Stockfish at its limited strength (see
// the README's calibration table); between two of them the budget grows geometrically. The
// budget of the lowest ratings is smaller than the first iteration, which always completes:
// there the noise alone makes the play weaker. The last point only shapes the curve below
// full strength, which plays without a limit.
struct NodeAnchor {
    int elo;
    double nodes;
};
constexpr NodeAnchor NODE_ANCHORS[] = {{MINIMUM_ELO, 1500.0},
                                       {1350, 4000.0},
                                       {1500, 6000.0},
                                       {1700, 12000.0},
                                       {FULL_STRENGTH_ELO, 500000.0}};
// An iteration that has begun below the budget may run on to this multiple of it; beyond
// that the iteration is abandoned and the move of the one before it is played.
constexpr std::uint64_t HARD_NODES_FACTOR = 3;

// The noise is largest at the lowest rating and falls in proportion to the distance to full
// strength. Twice its largest value is below a minor piece, so the noise alone never
// gives a piece away.
constexpr double NOISE_AT_MINIMUM = 100.0;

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

}  // namespace

std::uint64_t nodeBudgetFor(int elo) {
    elo = std::clamp(elo, MINIMUM_ELO, FULL_STRENGTH_ELO);
    const NodeAnchor* high = std::begin(NODE_ANCHORS) + 1;
    while (high->elo < elo) ++high;
    const NodeAnchor& low = high[-1];
    const double t = static_cast<double>(elo - low.elo) / (high->elo - low.elo);
    return static_cast<std::uint64_t>(low.nodes * std::pow(high->nodes / low.nodes, t));
}

int rootNoiseFor(int elo) {
    const double below = std::clamp(
        static_cast<double>(FULL_STRENGTH_ELO - elo) / (FULL_STRENGTH_ELO - MINIMUM_ELO), 0.0, 1.0);
    return static_cast<int>(std::lround(NOISE_AT_MINIMUM * below));
}

int StrengthLimit::rootBias(const Move& move) const {
    if (rootNoise <= 0) return 0;
    const auto code = static_cast<std::uint64_t>(move.from) |
                      static_cast<std::uint64_t>(move.to) << 8 |
                      static_cast<std::uint64_t>(move.promotionPiece + 1) << 16;
    const std::uint64_t span = 2 * static_cast<std::uint64_t>(rootNoise) + 1;
    return static_cast<int>(mix(seed ^ mix(code)) % span) - rootNoise;
}

StrengthLimit strengthLimitFor(int elo, std::int64_t budgetMs, std::uint64_t seed,
                               std::chrono::steady_clock::time_point start) {
    StrengthLimit limit;
    if (elo >= FULL_STRENGTH_ELO) return limit;
    elo = std::max(elo, MINIMUM_ELO);
    limit.softNodes = nodeBudgetFor(elo);
    limit.hardNodes = limit.softNodes * HARD_NODES_FACTOR;
    limit.rootNoise = rootNoiseFor(elo);
    limit.seed = seed;
    if (budgetMs > 0) {
        limit.waits = true;
        const double draw = static_cast<double>(mix(seed) % 1001) / 1000.0;
        const double share = LEAST_THINK_SHARE + (MOST_THINK_SHARE - LEAST_THINK_SHARE) * draw;
        const auto wait =
            std::chrono::duration<double, std::milli>(static_cast<double>(budgetMs) * share);
        limit.thinkUntil =
            start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(wait);
    }
    return limit;
}

}  // namespace tessovar
