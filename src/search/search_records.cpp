// The principal-variation line's update and its check against the position.
#include "search/search_records.h"

#include <algorithm>

namespace tessovar {

void updatePv(PvLine* line, const PvLine* childLine, const Move& move) {
    // A child line can be left over from an earlier sibling; the copy never runs past the
    // line's storage.
    const int length = std::clamp(childLine->length, 0, MAX_PLY);
    line->moves[0] = move;
    std::copy(childLine->moves, childLine->moves + length, line->moves + 1);
    line->length = length + 1;
}

int playableLength(Board& board, const PvLine& line) {
    MoveBackup backups[MAX_PLY + 1];
    int length = 0;
    const int limit = std::clamp(line.length, 0, MAX_PLY + 1);
    while (length < limit) {
        const Move& m = line.moves[length];
        if (!board.isMoveValid(m)) break;
        // A pawn reaching the last rank must promote, and nothing else may.
        const bool lastRank = pieceType[board.squareToPiece[m.from]] == PAWN &&
                              (rankOf[m.to] == 0 || rankOf[m.to] == 7);
        const bool promotes = m.promotionPiece >= 0 && m.promotionPiece < EMPTY;
        if (lastRank != promotes ||
            (promotes &&
             (pieceColor[m.promotionPiece] != board.sideToMove ||
              pieceType[m.promotionPiece] == PAWN || pieceType[m.promotionPiece] == KING)))
            break;
        board.makeMove(m, backups[length]);
        if (board.isNotLegal()) {
            board.unmakeMove(backups[length]);
            break;
        }
        ++length;
    }
    for (int i = length - 1; i >= 0; --i) board.unmakeMove(backups[i]);
    return length;
}

}  // namespace tessovar
