#pragma once

#include <string_view>

#include "board/board.h"

namespace tessovar::test {

// The board of a FEN text.
inline Board boardFromFen(std::string_view fen) {
    Board board;
    board.setFen(fen);
    return board;
}

}  // namespace tessovar::test
