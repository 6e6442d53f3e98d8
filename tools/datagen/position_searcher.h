// What the training-data generator asks of a search: a position searched to a budget, its
// best move and score: the modern search, or a scripted one in the tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "board/board.h"

namespace tessovar::datagen {

// A fixed node count or depth a move; the searcher says which it supports.
struct SearchBudget {
    int depth = 0;
    std::uint64_t nodes = 0;
};

struct SearchOutcome {
    Move bestMove = emptyMove;
    // Centipawns from the side to move's view.
    int score = 0;
    // The score is a mate found, not an evaluation.
    bool mate = false;
};

class PositionSearcher {
  public:
    virtual ~PositionSearcher() = default;
    // The board is given back as it came. Only called on positions with a legal move.
    virtual SearchOutcome search(Board& board, const SearchBudget& budget) = 0;
};

// A new searcher for every game, so that a game depends on its seed alone and not on the
// games a thread played before it.
using SearcherFactory = std::function<std::unique_ptr<PositionSearcher>()>;

}  // namespace tessovar::datagen
