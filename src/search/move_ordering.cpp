#include <algorithm>

#include "search/simple_pv_search.h"

namespace tessovar {

namespace {

// What a scoring pass gives a move it types itself: captures by their exchange value, those
// that win or break even above every quiet move and losing ones below, and quiet moves by
// their history and the piece-square gain of the move.
constexpr int GOOD_CAPTURE_BONUS = 6000;
constexpr int BAD_CAPTURE_PENALTY = 900;
constexpr int KING_CAPTURE_VALUE = 10000;
constexpr int QUIET_MOVE_BONUS = 100;

}  // namespace

void SimplePVSearch::scoreMoves(const Board& board, MoveIterator& it) {
    MoveList& list = *it.list;
    list.batchStart = list.index;
    const int phase = phaseIndex(board.gamePhase);
    for (std::size_t i = list.index; i < list.size; ++i) {
        Move& m = list.moves[i];
        scoreMove(board, m, phase);
        list.scores[i] = m.score;
    }
    list.scoresMirrored = true;
    list.index = list.batchStart;
}

void SimplePVSearch::scoreMove(const Board& board, Move& m, int phase) const {
    // Moves the generators typed already get the bonus of their type alone. Intended: a pawn
    // push is one of them, and so scores as a flat quiet move, without history or square values.
    if (m.type != UNSCORED) {
        m.score += moveTypeBonus[m.type];
        return;
    }
    const Piece mover = board.squareToPiece[m.from];
    const Piece target = board.squareToPiece[m.to];
    if (target == EMPTY) {
        if (board.isEnPassantCapture(m)) {
            m.score = GOOD_CAPTURE_BONUS;
            m.type = GOOD_CAPTURE;
        } else {
            m.type = QUIET;
            m.score = history[mover][m.to] + evaluator.pieceSquareValue(phase, mover, m.to) -
                      evaluator.pieceSquareValue(phase, mover, m.from) + QUIET_MOVE_BONUS;
        }
    } else if (pieceType[target] == KING) {
        m.score = KING_CAPTURE_VALUE + GOOD_CAPTURE_BONUS;
        m.type = GOOD_CAPTURE;
    } else {
        const int s = evaluator.staticExchange(board, m);
        if (s >= 0) {
            m.score = s + GOOD_CAPTURE_BONUS;
            m.type = GOOD_CAPTURE;
        } else {
            m.score = s - BAD_CAPTURE_PENALTY;
            m.type = BAD_CAPTURE;
        }
    }
}

Move& SimplePVSearch::selectBest(MoveIterator& it) {
    MoveList& list = *it.list;
    const std::size_t i = list.index, n = list.size;
    if (n >= 2 && i + 1 < n) {
        std::size_t best = i;
        if (list.scoresMirrored) {
            // The highest score first (a loop the compiler turns into vector code), then the
            // first position holding it.
            const int* scores = list.scores;
            int highest = scores[i];
            for (std::size_t j = i + 1; j < n; ++j) highest = std::max(highest, scores[j]);
            while (scores[best] != highest) ++best;
            if (best != i) std::swap(list.scores[i], list.scores[best]);
        } else {
            for (std::size_t j = i + 1; j < n; ++j)
                if (list.moves[j].score > list.moves[best].score) best = j;
        }
        if (best != i) std::swap(list.moves[i], list.moves[best]);
    }
    list.index = i + 1;
    return list.moves[i];
}

namespace {

void generateCaptures(const Board& board, MoveIterator& it) {
    const Color side = board.sideToMove;
    const Bitboard enemies = board.colorBitboards[~side];
    board.generatePawnCaptures(it, side, enemies);
    board.generateKnightMoves(it, side, enemies);
    board.generateBishopMoves(it, side, enemies);
    board.generateRookMoves(it, side, enemies);
    board.generateQueenMoves(it, side, enemies);
    board.generateKingMoves(it, side, enemies);
}

void generateQuiets(const Board& board, MoveIterator& it) {
    const Color side = board.sideToMove;
    const Bitboard empty = ~board.occupied();
    board.generatePawnMoves(it, side, empty);
    board.generateKnightMoves(it, side, empty);
    board.generateBishopMoves(it, side, empty);
    board.generateRookMoves(it, side, empty);
    board.generateQueenMoves(it, side, empty);
    board.generateKingMoves(it, side, empty);
    board.generateCastleMoves(it, side);
}

}  // namespace

// The stage machine falls from one stage into the next within one call until it has a move.
// The quiescence walk is the same machine cut short: hash move, then the evasions or every
// capture best first (losing ones last, not held back), and nothing else.
template <bool QUIESCENCE>
Move SimplePVSearch::walkStages(const Board& board, MoveIterator& it, const Move& hashMove,
                                bool inCheck, int ply) {
    MoveList& list = *it.list;
    for (;;) {
        switch (list.stage) {
            case STAGE_START:
                list.stage = inCheck ? STAGE_EVASIONS : STAGE_CAPTURES;
                if (hashMove.from != NONE && board.isMoveValid(hashMove)) return hashMove;
                break;
            case STAGE_EVASIONS:
                board.generateEvasions(it, board.sideToMove);
                scoreMoves(board, it);
                list.stage = STAGE_PICK_EVASIONS;
                break;
            case STAGE_PICK_EVASIONS:
                while (list.index < list.size) {
                    const Move& m = selectBest(it);
                    if (!m.sameSquares(hashMove)) return m;
                }
                list.stage = STAGE_END;
                return noMove;
            case STAGE_CAPTURES:
                generateCaptures(board, it);
                scoreMoves(board, it);
                list.stage = STAGE_PICK_CAPTURES;
                break;
            case STAGE_PICK_CAPTURES:
                while (list.index < list.size) {
                    const Move& m = selectBest(it);
                    if (m.sameSquares(hashMove)) continue;
                    // Losing captures wait behind the killers and the quiet moves.
                    if (!QUIESCENCE && m.type == BAD_CAPTURE) {
                        --list.index;
                        break;
                    }
                    return m;
                }
                if (QUIESCENCE) {
                    list.stage = STAGE_END;
                    return noMove;
                }
                list.stage = STAGE_KILLER1;
                break;
            case STAGE_KILLER1: {
                list.stage = STAGE_KILLER2;
                const Move& k = killers[ply][0];
                if (!k.sameSquares(hashMove) && board.isMoveValid(k)) return k;
                break;
            }
            case STAGE_KILLER2: {
                list.stage = STAGE_QUIETS;
                const Move& k = killers[ply][1];
                if (!k.sameSquares(hashMove) && board.isMoveValid(k)) return k;
                break;
            }
            case STAGE_QUIETS:
                generateQuiets(board, it);
                scoreMoves(board, it);
                list.stage = STAGE_PICK_QUIETS;
                break;
            case STAGE_PICK_QUIETS:
                while (list.index < list.size) {
                    const Move& m = selectBest(it);
                    if (m.sameSquares(hashMove) || m.sameSquares(killers[ply][0]) ||
                        m.sameSquares(killers[ply][1]))
                        continue;
                    return m;
                }
                list.stage = STAGE_END;
                return noMove;
            default:
                return noMove;
        }
    }
}

Move SimplePVSearch::nextMove(const Board& board, MoveIterator& it, const Move& hashMove,
                              bool inCheck, int ply) {
    return walkStages<false>(board, it, hashMove, inCheck, ply);
}

Move SimplePVSearch::nextQuiescenceMove(const Board& board, MoveIterator& it, const Move& hashMove,
                                        bool inCheck) {
    // The quiescence walk never reaches the killer stages, so no ply is read.
    return walkStages<true>(board, it, hashMove, inCheck, 0);
}

void SimplePVSearch::updateKillers(const Board& board, const Move& move, int ply) {
    if (!isQuietMove(board, move)) return;
    if (move.sameSquares(killers[ply][0])) return;
    // Copy first: the move may be the second killer itself.
    const Move incoming = move;
    Move& first = killers[ply][0];
    Move& second = killers[ply][1];
    second.from = first.from;
    second.to = first.to;
    second.promotionPiece = first.promotionPiece;
    second.score = first.score;
    first.from = incoming.from;
    first.to = incoming.to;
    first.promotionPiece = incoming.promotionPiece;
    first.score = incoming.score;
    first.type = KILLER1;
    second.type = KILLER2;
}

}  // namespace tessovar
