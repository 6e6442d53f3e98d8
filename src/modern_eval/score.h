// A pair of middlegame and endgame values, the unit every evaluation term is written in.
#pragma once

namespace tessovar::modern {

struct Score {
    int mg = 0;
    int eg = 0;

    constexpr Score() = default;
    constexpr Score(int middlegame, int endgame) : mg(middlegame), eg(endgame) {}

    constexpr Score operator+(Score o) const { return {mg + o.mg, eg + o.eg}; }
    constexpr Score operator-(Score o) const { return {mg - o.mg, eg - o.eg}; }
    constexpr Score operator-() const { return {-mg, -eg}; }
    constexpr Score operator*(int n) const { return {mg * n, eg * n}; }
    constexpr Score& operator+=(Score o) {
        mg += o.mg;
        eg += o.eg;
        return *this;
    }
    constexpr Score& operator-=(Score o) {
        mg -= o.mg;
        eg -= o.eg;
        return *this;
    }
    constexpr bool operator==(const Score&) const = default;
};

// The game phase runs from 0 (pawns and kings only) to FULL_PHASE (all the pieces of the start
// position); a position with promoted pieces is clamped there.
inline constexpr int FULL_PHASE = 24;
inline constexpr int phaseWeight[6] = {0, 1, 1, 2, 4, 0};

// Endgame values are scaled by a factor out of SCALE_NORMAL: 0 for a dead draw.
inline constexpr int SCALE_NORMAL = 128;

// The blend of the two values by phase, with the endgame part scaled.
constexpr int taper(Score s, int phase, int scale) {
    return (s.mg * phase + s.eg * (FULL_PHASE - phase) * scale / SCALE_NORMAL) / FULL_PHASE;
}

}  // namespace tessovar::modern
