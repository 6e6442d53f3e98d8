// The order in which a node's moves come out of its picker, and the scores they come with.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "search/move_picker.h"
#include "support/evaluation.h"
#include "support/search.h"

using namespace tessovar;
using tessovar::test::boardFromFen;
using tessovar::test::evaluator;
using tessovar::test::moveOf;
using tessovar::test::textOf;

namespace {

// White: Kg1, Nc3, pawns a2 and h2. Black: Kg8, pawns b5 (hanging), d5 and e6 (d5 defended).
// Captures: Nxb5 wins a pawn, Nxd5 loses the knight for a pawn. Thirteen quiet moves.
constexpr const char* STAGES_FEN = "6k1/8/4p3/1p1p4/8/2N5/P6P/6K1 w - - 0 1";

// Drains a picker through `nextMove` and returns the moves in the order they came. `ply` chooses
// the row of killers, so it must be the one the test filled.
std::vector<Move> walk(const OrderingMemory& memory, const Board& board, const Move& hashMove,
                       bool inCheck, int ply) {
    std::vector<Move> moves;
    MovePicker picker(board, hashMove, inCheck, memory, ply, evaluator());
    // A picker that never reports its end would otherwise hang the test; 600 is well above the
    // number of moves in these positions.
    for (int guard = 0; guard < 600; ++guard) {
        const Move m = picker.nextMove();
        // The end shows only after the call that finds nothing left, so `done` is asked after
        // `nextMove` and that last move is not kept.
        if (picker.done()) {
            EXPECT_EQ(m.from, NONE) << "the end of the moves comes with the empty move";
            break;
        }
        moves.push_back(m);
    }
    return moves;
}

std::vector<std::string> texts(const std::vector<Move>& moves) {
    std::vector<std::string> out;
    for (const Move& m : moves) out.push_back(textOf(m));
    return out;
}

// Gives the moves straight from the board's generator, in its order, as the reference for what a
// picker must hand out. `evasions` has to match the `inCheck` given to the picker.
std::vector<std::string> generated(const Board& board, bool evasions) {
    MoveIterator it;
    if (evasions)
        board.generateEvasions(it, board.sideToMove);
    else
        board.generateAllMoves(it, board.sideToMove);
    std::vector<std::string> out;
    for (std::uint64_t i = 0; i < it.list->size; ++i) out.push_back(textOf(it.list->moves[i]));
    return out;
}

// Takes its argument by value, so the caller's order stays intact for further checks. Sorting both
// sides compares them as multisets, where a repeated move counts as a difference too.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Slot 0 is tried before slot 1, so `first` is expected to come out ahead of `second`.
void setKillers(OrderingMemory& memory, const Board& board, int ply, const char* first,
                const char* second) {
    memory.killers[ply][0] = moveOf(board, first, KILLER1);
    memory.killers[ply][1] = moveOf(board, second, KILLER2);
}

}  // namespace

TEST(MoveOrdering, HashMoveGoodCapturesKillersQuietsAndLosingCapturesLast) {
    OrderingMemory memory;
    const Board board = boardFromFen(STAGES_FEN);
    const int ply = 7;
    setKillers(memory, board, ply, "a2a3", "g1h1");
    const Move hash = moveOf(board, "h2h3", HASH_MOVE);

    // The hash move comes before any generation.
    MovePicker picker(board, hash, false, memory, ply, evaluator());
    const Move first = picker.nextMove();
    EXPECT_EQ(textOf(first), "h2h3");
    // The list is still empty after the first move, which shows that a valid hash move costs no
    // move generation.
    EXPECT_EQ(picker.generated().size, 0u);

    const std::vector<Move> moves = walk(memory, board, hash, false, ply);
    const std::vector<std::string> order = texts(moves);
    // The thirteen quiet moves and two captures of this position.
    ASSERT_EQ(order.size(), 15u);
    EXPECT_EQ(order[0], "h2h3");
    EXPECT_EQ(order[1], "c3b5");
    EXPECT_EQ(order[2], "a2a3");
    EXPECT_EQ(order[3], "g1h1");
    // The knight is lost for a pawn on d5, so this capture is held back until even the quiet moves
    // are done.
    EXPECT_EQ(order.back(), "c3d5");
    EXPECT_EQ(moves.back().type, BAD_CAPTURE);
    // The quiet batch comes out best first.
    for (std::size_t i = 5; i + 1 < moves.size(); ++i)
        EXPECT_GE(moves[i - 1].score, moves[i].score) << order[i - 1] << " before " << order[i];
    // Every pseudo-legal move exactly once: nothing held back is lost, nothing repeats.
    EXPECT_EQ(sorted(order), sorted(generated(board, false)));
}

TEST(MoveOrdering, HashMoveThatIsACaptureOrAKillerComesOutOnce) {
    OrderingMemory memory;
    const Board board = boardFromFen(STAGES_FEN);
    // Both killers are quiet moves, so neither can be mistaken for one of the captures.
    setKillers(memory, board, 2, "c3e4", "g1h1");

    const auto capture = texts(walk(memory, board, moveOf(board, "c3b5", HASH_MOVE), false, 2));
    // Still 15: when the captures are generated, the one already played as the hash move is passed
    // over.
    ASSERT_EQ(capture.size(), 15u);
    EXPECT_EQ(capture[0], "c3b5");
    EXPECT_EQ(capture[1], "c3e4") << "no other winning capture: the killers follow";
    EXPECT_EQ(std::count(capture.begin(), capture.end(), "c3b5"), 1);

    const auto killer = texts(walk(memory, board, moveOf(board, "c3e4", HASH_MOVE), false, 2));
    // Here the quiet moves must leave out c3e4, which has come out as the hash move, and g1h1,
    // which has come out as the second killer.
    ASSERT_EQ(killer.size(), 15u);
    EXPECT_EQ(killer[0], "c3e4");
    EXPECT_EQ(killer[1], "c3b5");
    EXPECT_EQ(killer[2], "g1h1") << "the first killer equals the hash move and is skipped";
    EXPECT_EQ(std::count(killer.begin(), killer.end(), "c3e4"), 1);
}

// Killers are tried whenever they are valid moves here, captures included, so a capture
// that is also a killer comes out twice: once among the captures, once as the killer.
TEST(MoveOrdering, KillerThatCapturesIsTriedAgainAfterTheCaptures) {
    OrderingMemory memory;
    const Board board = boardFromFen(STAGES_FEN);
    setKillers(memory, board, 0, "c3b5", "g1h1");
    const auto order = texts(walk(memory, board, emptyMove, false, 0));
    // The 15 moves of the position and the one repeat.
    ASSERT_EQ(order.size(), 16u);
    EXPECT_EQ(order[0], "c3b5");
    EXPECT_EQ(order[1], "c3b5");
    EXPECT_EQ(order[2], "g1h1");
}

TEST(MoveOrdering, InvalidHashMovesAreSkipped) {
    OrderingMemory memory;
    const Board board = boardFromFen(STAGES_FEN);
    // Each fails in its own way: b2 and e2 are empty, a2 holds White's own pawn, d5 holds a black
    // pawn, a knight cannot go from c3 to c5, a king cannot go two squares up, and the a2 pawn has
    // nothing to take on b3.
    for (const char* invalid : {"b2b3", "c3a2", "d5d4", "c3c5", "e2e4", "g1g3", "a2b3"}) {
        const auto order = texts(walk(memory, board, moveOf(board, invalid, HASH_MOVE), false, 0));
        ASSERT_FALSE(order.empty()) << invalid;
        EXPECT_EQ(order[0], "c3b5") << invalid;
        EXPECT_EQ(std::count(order.begin(), order.end(), invalid), 0) << invalid;
        // Refusing the hash move must not cost any of the real ones.
        EXPECT_EQ(order.size(), 15u) << invalid;
    }
}

TEST(MoveOrdering, CastlingHashMoveOnlyWhenCastlingIsAllowed) {
    struct Case {
        const char* fen;
        const char* hash;
        bool allowed;
    };
    // The refused cases differ in their reason: the right to castle on that side is gone, a bishop
    // on f1 stands in the way, or no rights are left at all.
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", true},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", true},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", true},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", "e1g1", false},
        {"r3k2r/8/8/8/8/8/8/R3KB1R w KQkq - 0 1", "e1g1", false},
        {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", "e1c1", false},
    };
    OrderingMemory memory;
    for (const Case& c : cases) {
        const Board board = boardFromFen(c.fen);
        const auto order = texts(walk(memory, board, moveOf(board, c.hash, HASH_MOVE), false, 0));
        ASSERT_FALSE(order.empty()) << c.fen;
        EXPECT_EQ(order[0] == c.hash, c.allowed) << c.fen << " " << c.hash;
        // An allowed castling is also among the generated moves and must not come out again there.
        // A refused one must be missing from the generated moves as well.
        EXPECT_EQ(std::count(order.begin(), order.end(), c.hash), c.allowed ? 1 : 0) << c.fen;
    }
}

TEST(MoveOrdering, InCheckTheHashMoveThenEveryEvasionAndNoKillers) {
    // The rook on b1 checks along the first rank; the knight on a3 can take it.
    const Board board = boardFromFen("4k3/8/8/8/8/N7/7P/1r2K3 w - - 0 1");
    OrderingMemory memory;
    // Both could be played if White were not in check, but neither takes the rook, blocks the rank
    // or moves the king. Trying them would hand out moves that leave the king attacked.
    setKillers(memory, board, 4, "h2h3", "a3c4");
    const std::vector<Move> moves = walk(memory, board, moveOf(board, "e1e2", HASH_MOVE), true, 4);
    const auto order = texts(moves);
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order[0], "e1e2");
    EXPECT_EQ(order[1], "a3b1") << "the capture of the checker scores highest";
    EXPECT_EQ(std::count(order.begin(), order.end(), "h2h3"), 0);
    EXPECT_EQ(std::count(order.begin(), order.end(), "a3c4"), 0);
    // Starts with the pair at 1 and 2, because the hash move at 0 comes first whatever its score.
    for (std::size_t i = 2; i < moves.size(); ++i)
        EXPECT_GE(moves[i - 1].score, moves[i].score) << order[i - 1] << " before " << order[i];
    std::vector<std::string> evasions = generated(board, true);
    EXPECT_EQ(sorted(order), sorted(evasions));
}

TEST(MoveOrdering, ScoresByKindOfMove) {
    // En passant on d6, promotions on b8 and by capture on a8, both castlings, pawn push e6.
    const Board board = boardFromFen("r3k3/1P6/8/3pP3/8/8/8/R3K2R w KQq d6 0 1");
    OrderingMemory memory;
    // A history value on one move only, so that its share in the score of h1h2 can be told apart
    // below.
    memory.history[WHITE_ROOK][H2] = 50;
    const std::vector<Move> moves = walk(memory, board, emptyMove, false, 0);
    // Lets the checks look moves up by their text, wherever the picker placed them.
    std::map<std::string, Move> byText;
    for (const Move& m : moves) byText[textOf(m)] = m;

    struct Expected {
        const char* move;
        int score;
        int type;
    };
    // The promotion scores do not depend on the new piece: a queen and a knight both get 9000, or
    // 9500 with a capture. En passant counts as a good capture although its target square is
    // empty.
    const Expected expected[] = {
        {"b7a8q", 9500, CAPTURE_PROMOTION}, {"b7a8n", 9500, CAPTURE_PROMOTION},
        {"b7b8q", 9000, PROMOTION},         {"b7b8n", 9000, PROMOTION},
        {"e5d6", 6000, GOOD_CAPTURE},       {"e1g1", 5000, CASTLING},
        {"e1c1", 5000, CASTLING},           {"e5e6", 100, QUIET},
    };
    for (const Expected& e : expected) {
        // Looked up with `count` first, because `operator[]` would quietly insert an empty move
        // for a missing one.
        ASSERT_TRUE(byText.count(e.move)) << e.move;
        EXPECT_EQ(byText[e.move].score, e.score) << e.move;
        EXPECT_EQ(byText[e.move].type, e.type) << e.move;
    }
    const Evaluator& ev = evaluator();
    // The score of a quiet move here is its history, 50, plus what the rook gains on the
    // piece-square table from h1 to h2 at this phase, plus 100.
    EXPECT_EQ(byText["h1h2"].score, 50 + ev.pieceSquareValue(board.gamePhase, WHITE_ROOK, H2) -
                                        ev.pieceSquareValue(board.gamePhase, WHITE_ROOK, H1) + 100);
    EXPECT_EQ(byText["h1h2"].type, QUIET);

    // Equal promotion scores keep the generation order: queen, rook, bishop, knight.
    const auto order = texts(moves);
    // Gives a move's place as an iterator into `order`, where the smaller of two is the one that
    // came out earlier.
    const auto at = [&](const char* m) { return std::find(order.begin(), order.end(), m); };
    EXPECT_LT(at("b7a8q"), at("b7a8r"));
    EXPECT_LT(at("b7a8r"), at("b7a8b"));
    EXPECT_LT(at("b7a8b"), at("b7a8n"));
    EXPECT_LT(at("b7b8q"), at("b7b8r"));
    EXPECT_LT(at("b7b8b"), at("b7b8n"));
}

TEST(MoveOrdering, CapturingTheKingScores16000) {
    // Black's king stands on the rook's open file with White to move, which no legal game allows.
    // The generator is only pseudo-legal, so the picker has to cope with such a capture.
    const Board board = boardFromFen("7k/8/8/8/8/8/8/K6R w - - 0 1");
    OrderingMemory memory;
    const std::vector<Move> moves = walk(memory, board, emptyMove, false, 0);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(textOf(moves[0]), "h1h8");
    // Above the 9500 of a capturing promotion, so the king's capture comes before any of those.
    EXPECT_EQ(moves[0].score, 16000);
    EXPECT_EQ(moves[0].type, GOOD_CAPTURE);
}

// At a search start the killer slots are filled with zero bytes: a1a1, which no position
// accepts, whether a1 is empty or holds a piece of the side to move.
TEST(MoveOrdering, ZeroedKillersNeverProduceAMove) {
    OrderingMemory memory;
    // The first position has a white rook on a1 and the second has the square empty, which covers
    // both cases.
    for (const char* fen : {START_FEN, STAGES_FEN}) {
        const Board board = boardFromFen(fen);
        memory.killers[3][0] = Move{A1, A1, WHITE_PAWN, 0, 0};
        memory.killers[3][1] = Move{A1, A1, WHITE_PAWN, 0, 0};
        const auto order = texts(walk(memory, board, emptyMove, false, 3));
        // An accepted a1a1 would show up as an extra entry in the picker's moves.
        EXPECT_EQ(sorted(order), sorted(generated(board, false))) << fen;
    }
}

// The first pick finds 9 at place 2 and swaps it with place 0, leaving c2, b2, a2 with scores 9,
// 5, 5. The first of the two fives is now b2, so a2 comes last although it was added first. Moving
// the best to the front by shifting the rest would give a2 before b2 and fail here.
TEST(MoveOrdering, SelectBestTakesTheFirstOfEqualScoresAndSwaps) {
    MoveList list;
    MoveIterator it(list);
    it.add(A2, A3, EMPTY, QUIET);
    it.add(B2, B3, EMPTY, QUIET);
    it.add(C2, C3, EMPTY, QUIET);
    int scores[MoveList::MAX_MOVES] = {5, 5, 9};
    std::vector<std::string> order;
    while (list.index < list.size) order.push_back(textOf(MovePicker::selectBest(list, scores)));
    EXPECT_EQ(order, (std::vector<std::string>{"c2c3", "b2b3", "a2a3"}));
}

// The packed scores travel with their moves through every swap: each pick is the move of the
// highest score left, the first of equal ones, and every move comes out once.
TEST(MoveOrdering, SelectBestKeepsTheScoresBesideTheirMoves) {
    std::uint32_t seed = 12345;
    // A small generator with a fixed seed, so a failing round can be repeated. The arithmetic is
    // unsigned and wraps around by definition.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 200; ++round) {
        MoveList list;
        MoveIterator it(list);
        // Entries past `n` are never set, so the checks below stop at `n`.
        int scores[MoveList::MAX_MOVES];
        const std::size_t n = 1 + next() % 60;
        for (std::size_t i = 0; i < n; ++i) {
            // The squares merely number the moves: `from + 64 * to` gives `i` back, so each move
            // can be recognised after any number of swaps. With at most 60 moves, `to` stays 0.
            const int from = static_cast<int>(i % 64), to = static_cast<int>(i / 64);
            it.add(from, to, EMPTY, QUIET);
            // Nine values, -4 to 4, shared by up to 60 moves.
            scores[i] = static_cast<int>(next() % 9) - 4;  // many ties
            // The same score is kept in the move itself, which makes a score parted from its move
            // visible.
            list.moves[i].score = scores[i];
        }
        std::vector<int> picked;
        while (list.index < list.size) {
            const std::size_t at = list.index;
            int best = scores[at];
            std::size_t first = at;
            // The strict comparison keeps the earliest of equal scores; `first = j` notes its
            // place in the same step.
            for (std::size_t j = at; j < n; ++j)
                if (scores[j] > best) best = scores[first = j];
            // Read before the pick, which swaps entries and would leave another move at `first`.
            const int expectedSquare = list.moves[first].from + 64 * list.moves[first].to;
            const Move m = MovePicker::selectBest(list, scores);
            ASSERT_EQ(m.score, best) << "round " << round << " pick " << at;
            ASSERT_EQ(m.from + 64 * m.to, expectedSquare) << "round " << round << " pick " << at;
            picked.push_back(m.from + 64 * m.to);
            // Runs over the whole list, the part already picked included, so a swap that moves
            // only one of the two arrays is caught at once.
            for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(scores[i], list.moves[i].score);
        }
        std::sort(picked.begin(), picked.end());
        // Once sorted, the picked numbers must be exactly 0 to `n - 1`; a lost or repeated move
        // would shift them.
        for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(picked[i], static_cast<int>(i));
    }
}

TEST(MoveOrdering, QuiescenceFormGivesTheHashMoveAndCapturesOnly) {
    OrderingMemory memory;
    const Board board = boardFromFen(STAGES_FEN);
    // A valid killer at the ply used below. It must not appear in the exact lists expected there,
    // since this form tries no killers.
    memory.killers[0][0] = moveOf(board, "a2a3", KILLER1);
    auto walkQuiescence = [&](const Board& b, const Move& hash, bool inCheck) {
        std::vector<std::string> out;
        MovePicker picker(b, hash, inCheck, memory, 0, evaluator());
        for (int guard = 0; guard < 300; ++guard) {
            const Move m = picker.nextQuiescenceMove();
            if (picker.done()) break;
            out.push_back(textOf(m));
        }
        return out;
    };
    // A quiet hash move is still handed out, and the losing capture c3d5 follows the winning one
    // instead of being dropped.
    EXPECT_EQ(walkQuiescence(board, moveOf(board, "h2h3", HASH_MOVE), false),
              (std::vector<std::string>{"h2h3", "c3b5", "c3d5"}));
    // As the hash move the losing capture leads, and it does not return among the captures.
    EXPECT_EQ(walkQuiescence(board, moveOf(board, "c3d5", HASH_MOVE), false),
              (std::vector<std::string>{"c3d5", "c3b5"}));
    EXPECT_EQ(walkQuiescence(board, emptyMove, false), (std::vector<std::string>{"c3b5", "c3d5"}));

    const Board check = boardFromFen("4k3/8/8/8/8/N7/7P/1r2K3 w - - 0 1");
    // In check this form gives the evasions without a capture too, because leaving them out would
    // hide the ways to escape.
    const auto evasions = walkQuiescence(check, emptyMove, true);
    EXPECT_EQ(sorted(evasions), sorted(generated(check, true)));
}
