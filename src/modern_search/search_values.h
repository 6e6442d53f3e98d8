// The score scale of the search: mates, draws, bounds and the ply limit.
#pragma once

namespace tessovar::modern {

inline constexpr int MAX_PLY = 128;

inline constexpr int VALUE_DRAW = 0;
inline constexpr int VALUE_MATE = 32000;
inline constexpr int VALUE_INFINITE = 32001;
// Fits the table's 16 bits and is never a real score.
inline constexpr int VALUE_NONE = 32002;
// Scores beyond these are mates found within the ply limit.
inline constexpr int VALUE_MATE_IN_MAX_PLY = VALUE_MATE - MAX_PLY;
inline constexpr int VALUE_MATED_IN_MAX_PLY = -VALUE_MATE_IN_MAX_PLY;

constexpr int mateIn(int ply) {
    return VALUE_MATE - ply;
}
constexpr int matedIn(int ply) {
    return -VALUE_MATE + ply;
}
constexpr bool isMateScore(int score) {
    return score >= VALUE_MATE_IN_MAX_PLY || score <= VALUE_MATED_IN_MAX_PLY;
}

// The table keeps mate scores as distances from the node that stores them, so that the same
// entry is right at any ply; these convert to and from the root's distances.
constexpr int scoreToTable(int score, int ply) {
    return score >= VALUE_MATE_IN_MAX_PLY    ? score + ply
           : score <= VALUE_MATED_IN_MAX_PLY ? score - ply
                                             : score;
}
constexpr int scoreFromTable(int score, int ply) {
    if (score == VALUE_NONE) return VALUE_NONE;
    return score >= VALUE_MATE_IN_MAX_PLY    ? score - ply
           : score <= VALUE_MATED_IN_MAX_PLY ? score + ply
                                             : score;
}

enum Bound : int { BOUND_NONE = 0, BOUND_UPPER = 1, BOUND_LOWER = 2, BOUND_EXACT = 3 };

}  // namespace tessovar::modern
