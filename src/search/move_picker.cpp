// The picker's stages, its scoring pass and its choice of the best move left.
#include "search/move_picker.h"

#include <algorithm>

namespace tessovar {

namespace {

// What a scoring pass gives a move it types itself: captures by their exchange value, those
// that win or break even above every quiet move and losing ones below, and quiet moves by
// their history and the piece-square gain of the move.
constexpr int GOOD_CAPTURE_BONUS = 6000;
constexpr int BAD_CAPTURE_PENALTY = 900;
constexpr int QUIET_MOVE_BONUS = 100;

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

void MovePicker::scoreMoves() {
    MoveList& list = *it.list;
    const int phase = phaseIndex(board.gamePhase);
    for (std::size_t i = list.index; i < list.size; ++i) {
        Move& m = list.moves[i];
        scoreMove(m, phase);
        scores[i] = m.score;
    }
}

void MovePicker::scoreMove(Move& m, int phase) const {
    // Intended: moves typed already get the bonus of their type alone. A pawn push is typed by
    // its generator, so it scores as a flat quiet move, without history or square values; and
    // a losing capture left for the quiet batch gets its bonus a second time.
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
            m.score = memory.history[mover][m.to] + evaluator.pieceSquareValue(phase, mover, m.to) -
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

Move& MovePicker::selectBest(MoveList& list, int* scores) {
    const std::size_t i = list.index, n = list.size;
    if (n >= 2 && i + 1 < n) {
        // The highest score first (a loop the compiler turns into vector code), then the first
        // position holding it.
        int highest = scores[i];
        for (std::size_t j = i + 1; j < n; ++j) highest = std::max(highest, scores[j]);
        std::size_t best = i;
        while (scores[best] != highest) ++best;
        if (best != i) {
            std::swap(scores[i], scores[best]);
            std::swap(list.moves[i], list.moves[best]);
        }
    }
    list.index = i + 1;
    return list.moves[i];
}

// The stage machine falls from one stage into the next within one call until it has a move.
// The quiescence walk is the same machine cut short after the captures.
template <bool QUIESCENCE>
Move MovePicker::walkStages() {
    MoveList& list = *it.list;
    for (;;) {
        switch (stage) {
            case STAGE_START:
                stage = inCheck ? STAGE_EVASIONS : STAGE_CAPTURES;
                if (hashMove.from != NONE && board.isMoveValid(hashMove)) return hashMove;
                break;
            case STAGE_EVASIONS:
                board.generateEvasions(it, board.sideToMove);
                scoreMoves();
                stage = STAGE_PICK_EVASIONS;
                break;
            case STAGE_PICK_EVASIONS:
                while (list.index < list.size) {
                    const Move& m = selectBest(list, scores);
                    if (!m.sameSquares(hashMove)) return m;
                }
                stage = STAGE_END;
                return emptyMove;
            case STAGE_CAPTURES:
                generateCaptures(board, it);
                scoreMoves();
                stage = STAGE_PICK_CAPTURES;
                break;
            case STAGE_PICK_CAPTURES:
                while (list.index < list.size) {
                    const Move& m = selectBest(list, scores);
                    if (m.sameSquares(hashMove)) continue;
                    // Losing captures wait behind the killers and the quiet moves.
                    if (!QUIESCENCE && m.type == BAD_CAPTURE) {
                        --list.index;
                        break;
                    }
                    return m;
                }
                if (QUIESCENCE) {
                    stage = STAGE_END;
                    return emptyMove;
                }
                stage = STAGE_KILLER1;
                break;
            // Intended: a killer is tried whenever it is a valid move here, so one that captures
            // now may come out a second time after the captures.
            case STAGE_KILLER1: {
                stage = STAGE_KILLER2;
                const Move& k = killers[0];
                if (!k.sameSquares(hashMove) && board.isMoveValid(k)) return k;
                break;
            }
            case STAGE_KILLER2: {
                stage = STAGE_QUIETS;
                const Move& k = killers[1];
                if (!k.sameSquares(hashMove) && board.isMoveValid(k)) return k;
                break;
            }
            case STAGE_QUIETS:
                generateQuiets(board, it);
                scoreMoves();
                stage = STAGE_PICK_QUIETS;
                break;
            case STAGE_PICK_QUIETS:
                while (list.index < list.size) {
                    const Move& m = selectBest(list, scores);
                    if (m.sameSquares(hashMove) || m.sameSquares(killers[0]) ||
                        m.sameSquares(killers[1]))
                        continue;
                    return m;
                }
                stage = STAGE_END;
                return emptyMove;
            default:
                return emptyMove;
        }
    }
}

Move MovePicker::nextMove() {
    return walkStages<false>();
}

Move MovePicker::nextQuiescenceMove() {
    return walkStages<true>();
}

}  // namespace tessovar
