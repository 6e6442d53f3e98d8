// What the search learns about moves as it goes: the butterfly, capture and continuation
// histories and the counter-moves. A worker owns its tables, so threads never share them.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "board/types.h"
#include "modern_search/move_code.h"

namespace tessovar::modern {

// Every history entry stays within +-HISTORY_MAX: an update moves it towards the bound by the
// bonus, less the share it already has, so old knowledge fades as new comes ("gravity").
inline constexpr int HISTORY_MAX = 16384;

inline void updateHistory(std::int16_t& entry, int bonus) {
    const int clamped = bonus > HISTORY_MAX    ? HISTORY_MAX
                        : bonus < -HISTORY_MAX ? -HISTORY_MAX
                                               : bonus;
    entry = static_cast<std::int16_t>(entry + clamped - entry * std::abs(clamped) / HISTORY_MAX);
}

// The reward for a quiet move that refuted a node of this depth (and the penalty of the ones
// tried before it).
constexpr int historyBonus(int depth) {
    return depth * 250 - 100 < 2000 ? depth * 250 - 100 : 2000;
}

// A history by moving piece and target square. Index 12 (EMPTY) is the null move's, which
// nothing updates.
using PieceToHistory = std::int16_t[13][64];

struct HistoryTables {
    // By side to move, origin and target.
    std::int16_t butterfly[2][64][64];
    // Captures by moving piece, target and captured piece type.
    std::int16_t capture[12][64][6];
    // Quiet moves by the piece and target of the move one and two plies before, then their
    // own piece and target.
    PieceToHistory continuation[13][64];
    // The quiet move that refuted the opponent's last move, by its piece and target.
    MoveCode counterMove[12][64];

    void clear();
};

}  // namespace tessovar::modern
