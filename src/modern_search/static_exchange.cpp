// The exchange on one square, played out with the swap algorithm on bitboards.
#include "modern_search/static_exchange.h"

#include "modern_search/move_code.h"

namespace tessovar::modern {

namespace {

// Settles whether the captures on one square reach a threshold without making a move on the board.
// attackersTo gathers both colours' attackers under a given occupancy; exchangeAtLeast then takes
// capturers out of its own copy of that occupancy, the sides alternating, and adds the sliders
// this uncovers. It stops once further captures cannot change the answer.
Bitboard attackersTo(const Board& board, Square s, Bitboard occupied) {
    const Bitboard* p = board.pieceBitboards;
    // Pawn attacks are looked up in reverse: a white pawn attacks s from the squares a black pawn
    // on s would attack.
    return (pawnAttacks(BLACK, s) & p[WHITE_PAWN]) | (pawnAttacks(WHITE, s) & p[BLACK_PAWN]) |
           (knightAttacks[s] & (p[WHITE_KNIGHT] | p[BLACK_KNIGHT])) |
           (kingAttacks[s] & (p[WHITE_KING] | p[BLACK_KING])) |
           (bishopAttacks(s, occupied) &
            (p[WHITE_BISHOP] | p[BLACK_BISHOP] | p[WHITE_QUEEN] | p[BLACK_QUEEN])) |
           (rookAttacks(s, occupied) &
            (p[WHITE_ROOK] | p[BLACK_ROOK] | p[WHITE_QUEEN] | p[BLACK_QUEEN]));
}

}  // namespace

bool exchangeAtLeast(const Board& board, const Move& move, int threshold) {
    const Square from = move.from, to = move.to;
    const Piece target = board.squareToPiece[to];
    if (target != EMPTY && pieceColor[target] == board.sideToMove) return threshold <= 0;

    const bool enPassant = board.isEnPassantCapture(move);
    const int captured = enPassant         ? exchangeValue[PAWN]
                         : target == EMPTY ? 0
                                           : exchangeValue[pieceType[target]];
    // What the mover has gained if the exchange stopped now, and what it risks next.
    int swap = captured - threshold;
    if (swap < 0) return false;
    // Now swap is how far short the mover falls if its piece is lost. Rook takes pawn at threshold
    // 0: 500 - 100 = 400. Knight takes knight: 0, so the move passes even if the knight is
    // retaken.
    swap = exchangeValue[pieceType[board.squareToPiece[from]]] - swap;
    if (swap <= 0) return true;

    Bitboard occupied = board.occupied() ^ squareBit[from] ^ squareBit[to];
    if (enPassant) occupied ^= squareBit[board.enPassant];
    Bitboard attackers = attackersTo(board, to, occupied) & occupied;
    const Bitboard* p = board.pieceBitboards;
    const Bitboard diagonal = p[WHITE_BISHOP] | p[BLACK_BISHOP] | p[WHITE_QUEEN] | p[BLACK_QUEEN];
    const Bitboard straight = p[WHITE_ROOK] | p[BLACK_ROOK] | p[WHITE_QUEEN] | p[BLACK_QUEEN];

    Color side = board.sideToMove;
    bool result = true;
    while (true) {
        side = ~side;
        // The slider lookups below read whole-board bitboards and can bring back pieces that have
        // already captured; this mask drops them.
        attackers &= occupied;
        const Bitboard ours = attackers & board.colorBitboards[side];
        if (!ours) break;
        result = !result;
        int type = PAWN;
        while (type < KING && !(ours & p[makePiece[side][type]])) ++type;
        if (type == KING) {
            // The king may take last only when nothing of the other side defends.
            return (attackers & ~board.colorBitboards[side]) ? !result : result;
        }
        swap = exchangeValue[type] - swap;
        // The comparison with result gives ties to the mover, for whom exactly the threshold is
        // enough. In the rook example a pawn retakes: 100 - 400 = -300, below 0, so the answer
        // stays false.
        if (swap < static_cast<int>(result)) break;
        occupied ^= squareBit[lowestSquare(ours & p[makePiece[side][type]])];
        // Sliders behind the piece that took join in.
        if (type == PAWN || type == BISHOP || type == QUEEN)
            attackers |= bishopAttacks(to, occupied) & diagonal;
        if (type == ROOK || type == QUEEN) attackers |= rookAttacks(to, occupied) & straight;
    }
    return result;
}

}  // namespace tessovar::modern
