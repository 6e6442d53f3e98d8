// The move list the generators fill, and the iterator through which they reach it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/types.h"

namespace tessovar {

// A search node reads only the entries its generators have written, so its list skips the
// filling that a list built for its own sake gets.
struct Unfilled {};

// The storage the generators append to. 128 entries are not enough for every legal chess
// position (some have over 200 moves), so the list holds twice that, and an add beyond the
// capacity is dropped rather than written past the end (only malformed positions with far more
// than 32 pieces can get there). A new list holds the empty move in every entry.
struct MoveList {
    static constexpr std::size_t MAX_MOVES = 256;

    union {
        Move moves[MAX_MOVES];
    };
    // Positions in the list are machine words: on the 32-bit build a 64-bit counter would cost
    // two instructions for every step of the move loops.
    std::size_t size = 0;
    std::size_t index = 0;

    MoveList() { reset(); }
    explicit MoveList(Unfilled) {}

    void reset() {
        for (Move& m : moves) m = emptyMove;
        size = index = 0;
    }

    void add(const Move& m) {
        if (size < MAX_MOVES) moves[size++] = m;
    }

    void clear() { size = 0; }
};

// The generators' way into a move list: its own, or one its creator supplies. The generators only
// append to `list`; handing the moves out best first is the search's move picker.
class MoveIterator {
  public:
    MoveIterator() : list(&ownList) {}
    explicit MoveIterator(Unfilled tag) : list(&ownList), ownList(tag) {}
    explicit MoveIterator(MoveList& external) : list(&external) {}
    MoveIterator(const MoveIterator&) = delete;
    MoveIterator& operator=(const MoveIterator&) = delete;

    void add(int from, int to, int promotionPiece, int type) {
        list->add(Move{from, to, promotionPiece, 0, type});
    }

    MoveList* list;
    MoveList ownList;
};

}  // namespace tessovar
