// Move-list reader. The input is "FEN\nmoves" (the moves are played on that position) or just
// moves (played from the start position). The board must equal the one reached by making the
// generated legal moves that the tokens name, up to the first token that names none, and the
// reader must have stopped there.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "board/tables.h"
#include "fuzz/position_checks.h"

namespace {

using namespace tessovar;
using fuzz::Checks;

// The generated legal move with the token's text, or an empty move.
Move legalMoveNamed(Board& board, std::string_view token) {
    MoveIterator it;
    board.generateAllMoves(it, board.sideToMove);
    for (std::uint64_t i = 0; i < it.list->size; ++i) {
        const Move m = it.list->moves[i];
        if (Board::moveToText(m) != token) continue;
        MoveBackup backup;
        board.makeMove(m, backup);
        const bool legal = !board.isNotLegal();
        board.unmakeMove(backup);
        if (legal) return m;
    }
    return emptyMove;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = (initTables(), true);
    (void)ready;
    static Board* const board = new Board();
    static Board* const reference = new Board();

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    std::string_view moves = input;
    PlayedMoves played;
    if (newline == std::string_view::npos) {
        played = board->applyMoves(moves);
        reference->setStartPosition();
    } else {
        moves = input.substr(newline + 1);
        board->setFen(input.substr(0, newline));
        reference->setFen(input.substr(0, newline));
        played = board->playMoves(moves);
    }

    // The same list, played move by move as the generators produce them.
    int legalMoves = 0;
    std::string_view refused;
    std::size_t pos = 0;
    while (pos < moves.size()) {
        std::size_t blank = moves.find(' ', pos);
        if (blank == std::string_view::npos) blank = moves.size();
        const std::string_view token = moves.substr(pos, blank - pos);
        pos = blank + 1;
        if (token.empty()) continue;
        const Move m = legalMoveNamed(*reference, token);
        if (m.from == NONE) {
            refused = token;
            break;
        }
        MoveBackup backup;
        reference->makeMove(m, backup);
        ++legalMoves;
    }
    if (!fuzz::samePosition(*board, *reference))
        fuzz::fail("the list played differently from the generated legal moves", *board);
    if (played.played != legalMoves || played.refused != refused)
        fuzz::fail("the reader stopped elsewhere than at the first illegal move", *board);

    fuzz::exercisePosition(*board, fuzz::checksFor(*board));
    return 0;
}
