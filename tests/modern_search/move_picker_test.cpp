// The picker hands out every legal move exactly once, whatever table move and killers it is
// given, in and out of check, in standard chess and Chess960.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "modern_search/move_picker.h"
#include "support/legal_moves.h"

using namespace tessovar;
using namespace tessovar::modern;

namespace {

// Compares the moves a picker hands out with the legal moves from the test support code, both
// counted by move text. For each case, every offered move takes a turn as the table move; the
// first test also rotates its neighbours through the killers and the counter-move. The second test
// covers the quiescence picker, which is expected to give a smaller set unless the side to move is
// in check.
struct PickerCase {
    const char* fen;
    bool chess960;
};

// Some cases are chosen for a single difficulty: in one the pawn on d2 is pinned by the bishop on
// b4, in another the pawn on d4 gives check and can be taken en passant by e4d3.
const PickerCase cases[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", false},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", false},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", false},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", false},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", false},
    // En passant, and checks to evade.
    {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", false},
    {"4k3/8/8/8/1b6/8/3P4/4K2R w K - 0 1", false},
    {"8/8/8/2k5/3Pp3/8/8/4K2Q b - d3 0 1", false},
    {"1rk3r1/8/8/8/3pP3/8/8/1RK3R1 b GBgb e3 0 1", true},
    {"bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9", true},
    {"2r3kr/8/8/8/8/8/8/1RK4R w HBhc - 0 1", true},
};

// The Chess960 flag goes in before setFen, so it is already set when castling fields such as
// "GBgb" are read.
Board boardOf(const PickerCase& c) {
    Board board;
    board.chess960 = c.chess960;
    board.setFen(c.fen);
    return board;
}

// The legal moves the picker gives, counted by their text.
std::map<std::string, int> pickedLegalMoves(Board& board, MoveCode ttMove,
                                            const MoveCode killers[2], MoveCode counter,
                                            const HistoryTables& history, bool quiescence) {
    // Counting rather than collecting a set exposes repeats: a move given twice has count 2, a
    // missing one has no entry, and either breaks the comparison. Illegal moves from the picker
    // are dropped, not reported.
    std::map<std::string, int> picked;
    const bool inCheck = board.isInCheck();
    auto collect = [&](MovePicker& picker) {
        Move m;
        while (picker.next(m)) {
            MoveBackup backup;
            board.makeMove(m, backup);
            if (!board.isNotLegal()) ++picked[Board::moveToText(m)];
            // The board must be back in the original position before the picker is asked for its
            // next move.
            board.unmakeMove(backup);
        }
    };
    if (quiescence) {
        MovePicker picker = MovePicker::forQuiescence(board, ttMove, inCheck, history);
        collect(picker);
    } else {
        // The first test fills the knight's table; the pawn's stays as clear() left it.
        const PieceToHistory* const continuation[2] = {&history.continuation[WHITE_KNIGHT][F3],
                                                       &history.continuation[BLACK_PAWN][E5]};
        MovePicker picker(board, ttMove, inCheck, history, continuation, killers, counter);
        collect(picker);
    }
    return picked;
}

// The table move, killers and counter-move offered: legal moves of the position and of
// another one (which a key collision or an earlier sibling could bring).
std::vector<MoveCode> offeredMoves(const Board& board) {
    // The fixed moves are legal in some cases and not in others, and may repeat a legal move added
    // below, so the picker also meets unplayable and duplicate offers.
    std::vector<MoveCode> offered = {NO_MOVE, encodeMove(Move{E2, E4, EMPTY, 0, 0}),
                                     encodeMove(Move{E7, E8, WHITE_QUEEN, 0, 0}),
                                     encodeMove(Move{G1, F3, EMPTY, 0, 0})};
    for (const Move& m : test::legalMoves(board)) offered.push_back(encodeMove(m));
    return offered;
}

TEST(ModernMovePicker, GivesEveryLegalMoveOnceWhateverItIsOffered) {
    auto tables = std::make_unique<HistoryTables>();
    HistoryTables& history = *tables;
    history.clear();
    // Some history, so that the moves are sorted by something.
    for (int from = 0; from < 64; ++from)
        for (int to = 0; to < 64; ++to) {
            history.butterfly[WHITE][from][to] = static_cast<std::int16_t>((from * 7 + to) % 50);
            // Taking from modulo 12 makes later origins overwrite earlier ones: row 0 ends with
            // the values of from = 60, which run from 30 to 93.
            history.continuation[WHITE_KNIGHT][F3][from % 12][to] =
                static_cast<std::int16_t>((from * 13 + to) % 300 - 150);
            history.capture[from % 12][to][to % 6] = static_cast<std::int16_t>(to * 11 - from);
        }
    for (const PickerCase& c : cases) {
        Board board = boardOf(c);
        std::map<std::string, int> expected;
        for (const Move& m : test::legalMoves(board)) ++expected[Board::moveToText(m)];
        const std::vector<MoveCode> offered = offeredMoves(board);
        for (std::size_t i = 0; i < offered.size(); ++i) {
            // The indices wrap round: with 24 offers, the last one as table move gets offers 0 and
            // 1 as killers and offer 2 as counter-move.
            const MoveCode killers[2] = {offered[(i + 1) % offered.size()],
                                         offered[(i + 2) % offered.size()]};
            const MoveCode counter = offered[(i + 3) % offered.size()];
            EXPECT_EQ(pickedLegalMoves(board, offered[i], killers, counter, history, false),
                      expected)
                << c.fen << " table move " << offered[i];
        }
    }
}

TEST(ModernMovePicker, QuiescenceGivesCapturesAndQueenPromotionsOrEveryEvasion) {
    auto tables = std::make_unique<HistoryTables>();
    HistoryTables& history = *tables;
    history.clear();
    const MoveCode none[2] = {NO_MOVE, NO_MOVE};
    for (const PickerCase& c : cases) {
        Board board = boardOf(c);
        std::map<std::string, int> expected;
        const bool inCheck = board.isInCheck();
        for (const Move& m : test::legalMoves(board)) {
            const bool queening = m.promotionPiece != EMPTY && pieceType[m.promotionPiece] == QUEEN;
            // The inner test drops capturing under-promotions: with a pawn on d7 and a bishop on
            // c8, d7c8q is counted but d7c8n is not.
            if (inCheck || isCaptureMove(board, m) || queening)
                if (m.promotionPiece == EMPTY || queening) ++expected[Board::moveToText(m)];
        }
        // Under-promotions are left out unless evading.
        if (inCheck) {
            // The loop above skips under-promotions even in check, so its partial result is
            // discarded first; adding to it would count moves twice.
            expected.clear();
            for (const Move& m : test::legalMoves(board)) ++expected[Board::moveToText(m)];
        }
        // Quiet table moves are offered as well and must not come out when not in check: in the
        // start position the expected map is empty even with e2e4 as the table move.
        for (MoveCode tt : offeredMoves(board))
            EXPECT_EQ(pickedLegalMoves(board, tt, none, NO_MOVE, history, true), expected) << c.fen;
    }
}

}  // namespace
