#include "search/strength_limit.h"

#include <algorithm>
#include <cmath>

namespace tessovar {

namespace {

// The node budget doubles with every ELO_PER_DOUBLING points; the figures come from games
// against Stockfish at its limited strength (see the README's calibration table). Well below
// the reference the budget is smaller than the first iteration, which always completes:
// there the noise alone makes the play weaker.
constexpr int REFERENCE_ELO = 1350;
constexpr double NODES_AT_REFERENCE = 15000.0;
constexpr double ELO_PER_DOUBLING = 180.0;
// An iteration that has begun below the budget may run on to this multiple of it; beyond
// that the iteration is abandoned and the move of the one before it is played.
constexpr std::uint64_t HARD_NODES_FACTOR = 3;

// The noise is largest at the lowest rating and falls with the square of the distance to
// full strength, so that it weakens mostly the lowest levels, where a smaller search can no
// longer. Twice its largest value is well below a minor piece, so the noise alone never
// gives a piece away.
constexpr double NOISE_AT_MINIMUM = 100.0;

// A move is not sent before this share of the clock budget has passed.
constexpr double THINK_SHARE = 0.5;

std::uint64_t mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

}  // namespace

std::uint64_t nodeBudgetFor(int elo) {
    elo = std::max(elo, MINIMUM_ELO);
    return static_cast<std::uint64_t>(
        NODES_AT_REFERENCE *
        std::exp2(static_cast<double>(elo - REFERENCE_ELO) / ELO_PER_DOUBLING));
}

int rootNoiseFor(int elo) {
    const double below = std::clamp(
        static_cast<double>(FULL_STRENGTH_ELO - elo) / (FULL_STRENGTH_ELO - MINIMUM_ELO), 0.0, 1.0);
    return static_cast<int>(std::lround(NOISE_AT_MINIMUM * below * below));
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
        const auto wait =
            std::chrono::duration<double, std::milli>(static_cast<double>(budgetMs) * THINK_SHARE);
        limit.thinkUntil =
            start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(wait);
    }
    return limit;
}

}  // namespace tessovar
