// What the fuzz targets ask of every board they reach: the bookkeeping agrees with the
// placement, making and unmaking each generated move restores the board, the incremental key
// follows the position, the hash-move test accepts only moves the generators produce, and the
// evaluation stays in its range. A broken promise aborts with a message, which libFuzzer
// reports as a crash together with the input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/board.h"
#include "board/zobrist.h"
#include "eval/evaluator.h"

namespace tessovar::fuzz {

[[noreturn]] inline void fail(const char* what, const Board& board) {
    std::fprintf(stderr, "fuzz check failed: %s\n%s\n", what, board.boardDiagram("  ").c_str());
    std::abort();
}

inline void require(bool condition, const char* what, const Board& board) {
    if (!condition) fail(what, board);
}

// The evaluator is large and never changes: one for the whole run.
inline const Evaluator& evaluator() {
    static const Evaluator* const instance = new Evaluator();
    return *instance;
}

// The per-square array, the piece sets, the counts and the key describe the same position.
inline void checkBookkeeping(const Board& b) {
    Bitboard seen = 0;
    int counts[13] = {};
    for (Square s = 0; s < 64; ++s) {
        const Piece p = b.squareToPiece[s];
        require(p >= WHITE_PAWN && p <= EMPTY, "squareToPiece holds a piece code", b);
        if (p == EMPTY) continue;
        require((b.pieceBitboards[p] & squareBit[s]) != 0, "piece set has the square", b);
        require((b.colorBitboards[pieceColor[p]] & squareBit[s]) != 0, "colour set", b);
        seen |= squareBit[s];
        ++counts[p];
    }
    require(b.occupied() == seen, "occupied squares match the placement", b);
    for (int p = WHITE_PAWN; p < EMPTY; ++p) {
        require((b.pieceBitboards[p] & ~seen) == 0, "piece set without stray squares", b);
        require(b.pieceCount[p] == counts[p], "piece count", b);
    }
    require(b.sideToMove == WHITE || b.sideToMove == BLACK, "side to move", b);
    require(b.enPassant == NONE || (b.enPassant >= 0 && b.enPassant < 64), "en-passant square", b);
    require(b.getKey() == computeKey(b), "incremental key equals the computed key", b);
}

// The position without the key history, which a make and unmake pair leaves one entry longer.
inline bool samePosition(const Board& a, const Board& b) {
    return a.key == b.key &&
           std::memcmp(a.pieceBitboards, b.pieceBitboards, sizeof a.pieceBitboards) == 0 &&
           std::memcmp(a.squareToPiece, b.squareToPiece, sizeof a.squareToPiece) == 0 &&
           std::memcmp(a.colorBitboards, b.colorBitboards, sizeof a.colorBitboards) == 0 &&
           std::memcmp(a.pieceCount, b.pieceCount, sizeof a.pieceCount) == 0 &&
           std::memcmp(a.colorPieceCount, b.colorPieceCount, sizeof a.colorPieceCount) == 0 &&
           std::memcmp(a.material, b.material, sizeof a.material) == 0 &&
           std::memcmp(a.castleRights, b.castleRights, sizeof a.castleRights) == 0 &&
           a.hasCastled[WHITE] == b.hasCastled[WHITE] &&
           a.hasCastled[BLACK] == b.hasCastled[BLACK] && a.enPassant == b.enPassant &&
           a.sideToMove == b.sideToMove && a.moveCounter == b.moveCounter &&
           a.fiftyMoveCounter == b.fiftyMoveCounter && a.gamePhase == b.gamePhase;
}

inline void generate(const Board& b, MoveIterator& it) {
    it.list->size = 0;
    if (b.isInCheck())
        b.generateEvasions(it, b.sideToMove);
    else
        b.generateAllMoves(it, b.sideToMove);
}

inline bool listed(const MoveList& list, const Move& m) {
    for (std::uint64_t i = 0; i < list.size; ++i)
        if (list.moves[i].sameSquares(m)) return true;
    return false;
}

inline void checkEvaluation(const Board& b) {
    const int score = evaluator().evaluate(b, MIN_EVALUATION, MAX_EVALUATION);
    require(score >= MIN_EVALUATION && score <= MAX_EVALUATION, "evaluation in range", b);
    (void)b.isDraw();
}

// How much a board can be held to. A board from FEN text keeps its bookkeeping whatever the
// text; a position as play reaches it (one king a side, no pawn on a back rank) must also
// have a hash-move test that accepts only what the generators produce. A board that a list of
// impossible moves has been forced through promises only to stay inside its arrays.
enum class Checks { MEMORY_ONLY, BOOKKEEPING, FULL };

// Every pseudo-legal move of the position, and every legal reply to it, is made and unmade.
inline void exercisePosition(Board& b, Checks checks) {
    const bool bookkeeping = checks != Checks::MEMORY_ONLY;
    const bool plausible = checks == Checks::FULL;
    if (bookkeeping) checkBookkeeping(b);
    checkEvaluation(b);

    MoveIterator all;
    b.generateAllMoves(all, b.sideToMove);
    if (plausible) {
        for (Square from = 0; from < 64; ++from)
            for (Square to = 0; to < 64; ++to) {
                const Move m{from, to, EMPTY, 0, UNSCORED};
                if (b.isMoveValid(m) && !listed(*all.list, m)) fail("isMoveValid accepts", b);
            }
    }

    MoveIterator moves;
    generate(b, moves);
    const Board before = b;
    for (std::uint64_t i = 0; i < moves.list->size; ++i) {
        const Move m = moves.list->moves[i];
        require(m.from >= 0 && m.from < 64 && m.to >= 0 && m.to < 64, "move on the board", b);
        require(Board::moveToText(m).size() >= 4, "move text", b);
        if (plausible) require(b.isMoveValid(m), "generated move passes isMoveValid", b);
        if (b.squareToPiece[m.to] != EMPTY) (void)evaluator().staticExchange(b, m);
        MoveBackup backup;
        b.makeMove(m, backup);
        if (bookkeeping) checkBookkeeping(b);
        if (!b.isNotLegal()) {
            checkEvaluation(b);
            MoveIterator replies;
            generate(b, replies);
            for (std::uint64_t j = 0; j < replies.list->size; ++j) {
                MoveBackup replyBackup;
                b.makeMove(replies.list->moves[j], replyBackup);
                if (bookkeeping) require(b.getKey() == computeKey(b), "key after a reply", b);
                b.unmakeMove(replyBackup);
            }
        }
        b.unmakeMove(backup);
        if (bookkeeping) require(samePosition(b, before), "unmake restores the position", b);
    }
}

// One king a side and no pawn on the first or last rank: the positions play can reach.
inline bool isPlausible(const Board& b) {
    const Bitboard backRanks = rankMask[0] | rankMask[7];
    return popCount(b.pieceBitboards[WHITE_KING]) == 1 &&
           popCount(b.pieceBitboards[BLACK_KING]) == 1 &&
           ((b.pieceBitboards[WHITE_PAWN] | b.pieceBitboards[BLACK_PAWN]) & backRanks) == 0;
}

inline Checks checksFor(const Board& b) {
    return isPlausible(b) ? Checks::FULL : Checks::BOOKKEEPING;
}

}  // namespace tessovar::fuzz
