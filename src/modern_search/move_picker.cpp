// The picker's stages, generation and ordering scores.
#include "modern_search/move_picker.h"

#include "modern_search/static_exchange.h"

namespace tessovar::modern {

namespace {

// Most valuable victim first.
constexpr int victimOrder[7] = {1, 3, 3, 5, 9, 0, 0};
// One step of the victim scale: a pawn counts 1 * 2048 and a queen 9 * 2048 = 18432.
constexpr int CAPTURE_VICTIM_WEIGHT = 2048;
constexpr int CAPTURE_HISTORY_DIVISOR = 8;
// Puts an under-promotion below every other capture (its score is then negative).
constexpr int UNDER_PROMOTION_PENALTY = 1 << 16;

// Splits the pawn pushes between two generators: those onto this rank are promotions and come with
// the captures, the others come with the quiet moves, so none is generated twice.
Bitboard lastRank(Color side) {
    return side == WHITE ? rankMask[7] : rankMask[0];
}

}  // namespace

// Both kinds of picker pass through here. The table move must be settled before anything else,
// because the refutations and the generated moves are compared with it to avoid handing it out
// twice.
MovePicker::MovePicker(const Board& position, MoveCode tableMove, bool inCheck, bool qs,
                       const HistoryTables& tables)
    : board(position), history(tables), ttMove(tableMove), quiescence(qs) {
    // In check a single evasion stage replaces captures, refutations and quiets.
    afterTableMove = inCheck ? GENERATE_EVASIONS : GENERATE_CAPTURES;
    // In quiescence outside check, only a capture or a queen promotion is worth trying.
    if (qs && !inCheck && ttMove != NO_MOVE) {
        const Move m = decodeMove(ttMove, board.sideToMove);
        const bool queening = m.promotionPiece != EMPTY && pieceType[m.promotionPiece] == QUEEN;
        if (m.promotionPiece != EMPTY ? !queening : !isCaptureMove(board, m)) ttMove = NO_MOVE;
    }
    // A move that cannot be played here is dropped, so that next() may hand out the table move
    // without generating anything first.
    if (ttMove != NO_MOVE && !isPseudoLegal(board, ttMove)) ttMove = NO_MOVE;
    stage = ttMove != NO_MOVE ? TABLE_MOVE : afterTableMove;
}

MovePicker::MovePicker(const Board& position, MoveCode tableMove, bool inCheck,
                       const HistoryTables& tables, const PieceToHistory* const previous[2],
                       const MoveCode killers[2], MoveCode counterMove)
    : MovePicker(position, tableMove, inCheck, false, tables) {
    continuation[0] = previous[0];
    continuation[1] = previous[1];
    // The evasions include the quiet ones and never pass through the refutation stage.
    if (inCheck) return;
    addRefutation(killers[0]);
    addRefutation(killers[1]);
    addRefutation(counterMove);
}

MovePicker MovePicker::forQuiescence(const Board& position, MoveCode tableMove, bool inCheck,
                                     const HistoryTables& tables) {
    // The picker cannot be copied; this return works because the object is built directly in the
    // caller's storage.
    return MovePicker(position, tableMove, inCheck, true, tables);
}

// Only a quiet move that is playable here and not already handed out is kept.
void MovePicker::addRefutation(MoveCode code) {
    // The promotions are refused because they are generated with the captures. Comparing with the
    // earlier entries matters when, say, the counter-move equals the first killer: it must not be
    // played twice.
    if (code == NO_MOVE || code == ttMove || isRefutation(code) || isPromotionCode(code)) return;
    if (!isPseudoLegal(board, code)) return;
    // A killer was quiet where it was stored, but here an enemy piece may stand on its target; it
    // then comes in the capture stages.
    if (isCaptureMove(board, decodeMove(code, board.sideToMove))) return;
    refutations[refutationCount++] = code;
}

bool MovePicker::isRefutation(MoveCode code) const {
    for (int i = 0; i < refutationCount; ++i)
        if (refutations[i] == code) return true;
    return false;
}

int MovePicker::quietScore(const Move& m) const {
    const Piece piece = board.squareToPiece[m.from];
    // Reads the mover from its origin square, so the move must not have been made yet.
    return history.butterfly[board.sideToMove][m.from][m.to] + (*continuation[0])[piece][m.to] +
           (*continuation[1])[piece][m.to];
}

// The victim's value first; the capture history orders captures of equal victims (its
// range is about one step of the victim's scale).
int MovePicker::captureScore(const Move& m) const {
    const Piece piece = board.squareToPiece[m.from];
    const Piece target = board.squareToPiece[m.to];
    // An empty target means en passant or a promotion by a push; both are scored as if a pawn were
    // taken.
    const int victim = target == EMPTY ? PAWN : pieceType[target];
    int score = victimOrder[victim] * CAPTURE_VICTIM_WEIGHT +
                history.capture[piece][m.to][victim] / CAPTURE_HISTORY_DIVISOR;
    if (m.promotionPiece != EMPTY)
        score += pieceType[m.promotionPiece] == QUEEN ? victimOrder[QUEEN] * CAPTURE_VICTIM_WEIGHT
                                                      : -UNDER_PROMOTION_PENALTY;
    // The shift by 32768 keeps ordinary captures positive and under-promotions negative. Leaving
    // history aside, taking a pawn gives 2048 + 32768 = 34816, while a knight promotion that takes
    // a queen gives 18432 - 65536 + 32768 = -14336. next() relies on this sign.
    return score + UNDER_PROMOTION_PENALTY / 2;
}

void MovePicker::generateCaptures() {
    const Color side = board.sideToMove;
    const Bitboard enemies = board.colorBitboards[~side];
    generated.list->clear();
    board.generatePawnCaptures(generated, side, enemies);
    board.generatePawnMoves(generated, side, ~board.occupied() & lastRank(side));
    board.generateKnightMoves(generated, side, enemies);
    board.generateBishopMoves(generated, side, enemies);
    board.generateRookMoves(generated, side, enemies);
    board.generateQueenMoves(generated, side, enemies);
    board.generateKingMoves(generated, side, enemies);
    MoveList& list = *generated.list;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size; ++i) {
        const Move& m = list.moves[i];
        // Quiescence looks at no under-promotion.
        if (quiescence && m.promotionPiece != EMPTY && pieceType[m.promotionPiece] != QUEEN)
            continue;
        // Compacts in place: kept never passes i, so no unread move is overwritten.
        list.moves[kept] = m;
        scores[kept++] = captureScore(m);
    }
    index = 0;
    end = kept;
}

void MovePicker::generateQuiets() {
    const Color side = board.sideToMove;
    const Bitboard empty = ~board.occupied();
    // The quiet moves go behind the captures, whose front now holds the bad ones.
    const std::size_t first = end;
    generated.list->size = first;
    board.generatePawnMoves(generated, side, empty & ~lastRank(side));
    board.generateKnightMoves(generated, side, empty);
    board.generateBishopMoves(generated, side, empty);
    board.generateRookMoves(generated, side, empty);
    board.generateQueenMoves(generated, side, empty);
    board.generateKingMoves(generated, side, empty);
    board.generateCastleMoves(generated, side);
    // Sorted once by insertion: most nodes need only the first few quiet moves, but the
    // lists are short and the cost of the sort is small next to a selection pass per move.
    MoveList& list = *generated.list;
    std::size_t kept = first;
    for (std::size_t i = first; i < list.size; ++i) {
        // A copy, not a reference: the shifting below may overwrite slot i.
        const Move m = list.moves[i];
        const MoveCode code = encodeMove(m);
        // These were handed out in earlier stages.
        if (code == ttMove || isRefutation(code)) continue;
        const int score = quietScore(m);
        std::size_t j = kept++;
        // Stops at first, so the captures put off are never touched. With 50 and 20 in place, a 30
        // moves the 20 up one slot and lands between them; equal scores keep their generation
        // order.
        for (; j > first && scores[j - 1] < score; --j) {
            list.moves[j] = list.moves[j - 1];
            scores[j] = scores[j - 1];
        }
        list.moves[j] = m;
        scores[j] = score;
    }
    index = first;
    end = kept;
}

void MovePicker::generateEvasions() {
    generated.list->clear();
    board.generateEvasions(generated, board.sideToMove);
    MoveList& list = *generated.list;
    for (std::size_t i = 0; i < list.size; ++i) {
        const Move& m = list.moves[i];
        // The offset of 1048576 lifts captures and promotions over the quiet evasions; even an
        // under-promotion, near -30720, keeps about a million.
        scores[i] = isCaptureMove(board, m) || m.promotionPiece != EMPTY
                        ? (1 << 20) + captureScore(m)
                        : quietScore(m);
    }
    index = 0;
    end = list.size;
}

bool MovePicker::pickBest(Move& move) {
    MoveList& list = *generated.list;
    // Loops because the best move left may be the table move, already handed out. Each pass costs
    // one scan, so an early cutoff saves the rest of the sorting.
    while (index < end) {
        std::size_t best = index;
        for (std::size_t i = index + 1; i < end; ++i)
            if (scores[i] > scores[best]) best = i;
        std::swap(list.moves[index], list.moves[best]);
        std::swap(scores[index], scores[best]);
        move = list.moves[index++];
        if (encodeMove(move) != ttMove) return true;
    }
    return false;
}

// Resumes at the saved stage. The board is held by reference, so the caller must have unmade the
// previous move before calling again; generation, scores and exchanges all read the current
// position.
bool MovePicker::next(Move& move) {
    switch (stage) {
        case TABLE_MOVE:
            stage = afterTableMove;
            move = decodeMove(ttMove, board.sideToMove);
            return true;
        case GENERATE_CAPTURES:
            generateCaptures();
            stage = CAPTURES;
            [[fallthrough]];
        case CAPTURES:
            if (quiescence) {
                if (pickBest(move)) return true;
                stage = DONE;
                return false;
            }
            // Captures that lose material by exchange (and under-promotions) wait until the
            // quiet moves are done.
            while (pickBest(move)) {
                // pickBest has already advanced index, so the score of this move is at index - 1.
                // The sign test comes first and spares under-promotions the exchange.
                if (scores[index - 1] >= 0 && exchangeAtLeast(board, move, 0)) return true;
                // At most index - 1 moves were put off before this one, so the write only reaches
                // slots already handed out. The order by score is kept.
                generated.list->moves[badCount++] = move;
            }
            stage = REFUTATIONS;
            [[fallthrough]];
        case REFUTATIONS:
            if (!skipQuiets && refutationIndex < refutationCount) {
                move = decodeMove(refutations[refutationIndex++], board.sideToMove);
                return true;
            }
            stage = GENERATE_QUIETS;
            [[fallthrough]];
        case GENERATE_QUIETS:
            // Skipping here also saves the generation. The nested call goes straight to the bad
            // captures.
            if (skipQuiets) {
                stage = BAD_CAPTURES;
                index = 0;
                return next(move);
            }
            generateQuiets();
            stage = QUIETS;
            [[fallthrough]];
        case QUIETS:
            // Sorted already, and the table move and the refutations are left out.
            if (!skipQuiets && index < end) {
                move = generated.list->moves[index++];
                return true;
            }
            stage = BAD_CAPTURES;
            // Back to the front of the list, where the captures put off are waiting.
            index = 0;
            [[fallthrough]];
        case BAD_CAPTURES:
            if (index < badCount) {
                move = generated.list->moves[index++];
                return true;
            }
            stage = DONE;
            return false;
        case GENERATE_EVASIONS:
            generateEvasions();
            stage = EVASIONS;
            [[fallthrough]];
        case EVASIONS:
            if (pickBest(move)) return true;
            stage = DONE;
            return false;
        // Further calls after the end keep returning false.
        case DONE:
            return false;
    }
    return false;
}

}  // namespace tessovar::modern
