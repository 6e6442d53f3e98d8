/*
 * Gives the board tests their positions, an attack computation independent of the board's own, and
 * checks on a board's state. Position files become records of name, FEN and leaf counts. Moves are
 * copied out of the generator's iterator into vectors, which the tree walk then makes and unmakes
 * on one shared board. The two board checks return at the first difference with a message naming
 * the field, one by comparing two boards, the other by recounting a single board from its squares.
 */
#include "board/board_test_support.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "board/zobrist.h"

namespace tessovar::test {

std::vector<EpdPosition> loadEpd(const std::string& fileName) {
    const std::string path = std::string(TESSOVAR_DATA_DIR) + "/" + fileName;
    std::ifstream in(path);
    // The failure is not fatal: reading then ends at once and the caller gets an empty vector.
    if (!in) ADD_FAILURE() << "cannot read " << path;
    const std::string stem = fileName.substr(0, fileName.find('.'));
    std::vector<EpdPosition> positions;
    std::string line;
    // The number advances on blank lines too, so a test name points to the real line of the file.
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
        if (line.empty()) continue;
        std::size_t semicolon = line.find(';');
        EpdPosition p;
        p.name = stem + "_line" + std::to_string(lineNumber);
        std::replace(p.name.begin(), p.name.end(), '-', '_');
        // A line without a semicolon gives npos here: the whole line is the FEN, and the loop over
        // the counts does not run.
        p.fen = line.substr(0, semicolon);
        while (!p.fen.empty() && p.fen.back() == ' ') p.fen.pop_back();
        while (semicolon != std::string::npos) {
            std::size_t next = line.find(';', semicolon + 1);
            // For the last field next is npos and the length comes out far too large, which substr
            // cuts to the end of the line. The field "D2 400" is stored as depth 2 with 400
            // leaves; one that does not start with D or lacks its number is skipped.
            std::istringstream field(line.substr(semicolon + 1, next - semicolon - 1));
            std::string depth;
            std::uint64_t leaves = 0;
            if (field >> depth >> leaves && depth.size() > 1 && depth[0] == 'D')
                p.counts.push_back({std::stoi(depth.substr(1)), leaves});
            semicolon = next;
        }
        positions.push_back(std::move(p));
    }
    return positions;
}

const std::vector<EpdPosition>& allEpdPositions() {
    // Initialised on the first call, so the files are read once and the returned reference stays
    // valid between tests.
    static const std::vector<EpdPosition> positions = [] {
        std::vector<EpdPosition> all = loadEpd("perft-standard.epd");
        std::vector<EpdPosition> suite = loadEpd("perft.epd");
        all.insert(all.end(), suite.begin(), suite.end());
        return all;
    }();
    return positions;
}

namespace {

// On a mismatch, at is left on the first differing index for the caller's message. Taking the
// arrays by reference keeps their length in the type, so arrays of different sizes do not compile.
template <typename T, std::size_t N>
bool sameArray(const T (&a)[N], const T (&b)[N], std::size_t& at) {
    for (at = 0; at < N; ++at)
        if (a[at] != b[at]) return false;
    return true;
}

}  // namespace

testing::AssertionResult sameBoard(const Board& expected, const Board& actual) {
    std::size_t at = 0;
// A macro because it has to return from the enclosing function and print the field's own name.
#define TESSOVAR_SAME_FIELD(field)         \
    if (expected.field != actual.field)    \
        return testing::AssertionFailure() \
               << #field ": expected " << expected.field << ", got " << actual.field;
#define TESSOVAR_SAME_ARRAY(field)                                               \
    if (!sameArray(expected.field, actual.field, at))                            \
        return testing::AssertionFailure() << #field "[" << at << "]: expected " \
                                           << expected.field[at] << ", got " << actual.field[at];
    TESSOVAR_SAME_FIELD(key)
    TESSOVAR_SAME_ARRAY(pieceBitboards)
    TESSOVAR_SAME_ARRAY(castleRights)
    TESSOVAR_SAME_ARRAY(hasCastled)
    TESSOVAR_SAME_FIELD(enPassant)
    TESSOVAR_SAME_FIELD(sideToMove)
    TESSOVAR_SAME_ARRAY(squareToPiece)
    TESSOVAR_SAME_ARRAY(colorBitboards)
    TESSOVAR_SAME_ARRAY(pieceCount)
    TESSOVAR_SAME_ARRAY(colorPieceCount)
    TESSOVAR_SAME_ARRAY(material)
    TESSOVAR_SAME_FIELD(moveCounter)
    TESSOVAR_SAME_FIELD(fiftyMoveCounter)
    TESSOVAR_SAME_FIELD(gamePhase)
#undef TESSOVAR_SAME_FIELD
#undef TESSOVAR_SAME_ARRAY
    const int oldest = std::max(0, expected.moveCounter - (COMPARED_HISTORY - 1));
    // With a move counter of 600 the window is 89 to 600, which is 512 entries; early in a game it
    // starts at 0. The counters are known to be equal by now, so both boards are read at the same
    // indices.
    for (int c = oldest; c <= expected.moveCounter; ++c)
        if (expected.historyAt(c) != actual.historyAt(c))
            return testing::AssertionFailure() << "keyHistory at move counter " << c;
    return testing::AssertionSuccess();
}

// Takes squareToPiece as the truth and derives the other views from it, so a disagreement is
// reported against the square list even when that list is the wrong one.
testing::AssertionResult consistentBoard(const Board& board) {
    Bitboard byColor[3] = {0, 0, 0};
    int count[13] = {};
    int colorCount[3] = {};
    int material[3] = {};
    for (Square s = 0; s < 64; ++s) {
        const Piece p = board.squareToPiece[s];
        for (int q = 0; q < 13; ++q) {
            const bool onBitboard = (board.pieceBitboards[q] & squareBit[s]) != 0;
            // A piece must be on its own bitboard and on none of the other twelve. For an empty
            // square that means none at all, including the one indexed by EMPTY.
            if (onBitboard != (q == p && p != EMPTY))
                return testing::AssertionFailure()
                       << "square " << squareName[s] << ": squareToPiece " << p
                       << " disagrees with pieceBitboards[" << q << "]";
        }
        if (p == EMPTY) continue;
        byColor[pieceColor[p]] |= squareBit[s];
        ++count[p];
        ++colorCount[pieceColor[p]];
        material[pieceColor[p]] += pieceValue[p];
    }
    for (Color c : {WHITE, BLACK}) {
        if (board.colorBitboards[c] != byColor[c])
            return testing::AssertionFailure() << "colorBitboards[" << c << "]";
        if (board.colorPieceCount[c] != colorCount[c])
            return testing::AssertionFailure() << "colorPieceCount[" << c << "]";
        if (board.material[c] != material[c])
            return testing::AssertionFailure() << "material[" << c << "]";
    }
    // This slot does not follow the pieces but holds a constant full board, so it is checked apart
    // from the two colours.
    if (board.colorBitboards[COLOR_NONE] != ALL_SQUARES)
        return testing::AssertionFailure() << "colorBitboards[COLOR_NONE] changed";
    for (int p = 0; p < 13; ++p)
        if (board.pieceCount[p] != count[p])
            return testing::AssertionFailure() << "pieceCount[" << p << "]";
    // The phase is the number of pieces gone from the full 32: 0 at the start, 30 with bare kings.
    if (board.gamePhase != 32 - colorCount[WHITE] - colorCount[BLACK])
        return testing::AssertionFailure() << "gamePhase " << board.gamePhase;
    // Makes and unmakes update the key step by step; a full computation exposes a term that was
    // missed or applied twice.
    if (board.key != computeKey(board))
        return testing::AssertionFailure() << "incremental key differs from computeKey";
    if (board.historyAt(board.moveCounter) != board.key)
        return testing::AssertionFailure() << "keyHistory at moveCounter is not the key";
    return testing::AssertionSuccess();
}

Bitboard referenceSlide(Square s, Bitboard occupied, bool diagonal) {
    static constexpr int straight[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    static constexpr int slanted[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    Bitboard result = 0;
    for (const auto& d : diagonal ? slanted : straight) {
        int file = s % 8 + d[0], rank = s / 8 + d[1];
        while (file >= 0 && file < 8 && rank >= 0 && rank < 8) {
            const Bitboard b = Bitboard{1} << (rank * 8 + file);
            // The square is added before the blocker test, so the first occupied square belongs to
            // the result whatever its colour. A rook on square 0 with a piece on 16 gets 8 and 16
            // on that ray, but not 24.
            result |= b;
            if (occupied & b) break;
            file += d[0];
            rank += d[1];
        }
    }
    return result;
}

namespace {

Bitboard offsets(Square s, const int (*steps)[2], int n) {
    Bitboard result = 0;
    for (int i = 0; i < n; ++i) {
        const int file = s % 8 + steps[i][0], rank = s / 8 + steps[i][1];
        // File and rank are checked separately because a plain square offset would wrap around the
        // edge: a knight on square 7 stepping {1, 2} reaches file 8 and is dropped, where 7 + 17
        // would give square 24.
        if (file >= 0 && file < 8 && rank >= 0 && rank < 8)
            result |= Bitboard{1} << (rank * 8 + file);
    }
    return result;
}

}  // namespace

Bitboard referenceAttacksBy(const Board& board, Color attacker) {
    static constexpr int knight[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                         {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    static constexpr int king[8][2] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                       {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    // White pawns attack towards higher ranks and black ones towards lower. Pushes are left out,
    // as they attack nothing.
    const int forward = attacker == WHITE ? 1 : -1;
    const int pawn[2][2] = {{-1, forward}, {1, forward}};
    // Pieces of both colours block the sliders, and squares held by the attacker's own pieces stay
    // in the result as protected squares.
    const Bitboard occupied = board.occupied();
    Bitboard result = 0;
    for (Square s = 0; s < 64; ++s) {
        const Piece p = board.squareToPiece[s];
        if (p == EMPTY || pieceColor[p] != attacker) continue;
        switch (pieceType[p]) {
            case PAWN:
                result |= offsets(s, pawn, 2);
                break;
            case KNIGHT:
                result |= offsets(s, knight, 8);
                break;
            case BISHOP:
                result |= referenceSlide(s, occupied, true);
                break;
            case ROOK:
                result |= referenceSlide(s, occupied, false);
                break;
            case QUEEN:
                result |= referenceSlide(s, occupied, true) | referenceSlide(s, occupied, false);
                break;
            case KING:
                result |= offsets(s, king, 8);
                break;
            default:
                break;
        }
    }
    return result;
}

std::string epdTestName(const testing::TestParamInfo<EpdPosition>& info) {
    return info.param.name;
}

std::vector<Move> generatedMoves(const std::function<void(MoveIterator&)>& generate) {
    MoveIterator it;
    generate(it);
    // The moves are copied because the iterator ends with this call.
    return std::vector<Move>(it.list->moves, it.list->moves + it.list->size);
}

std::vector<Move> allMoves(const Board& board) {
    // Moves that leave the own king attacked are still included; walkLegalTree filters them after
    // making them.
    return generatedMoves([&](MoveIterator& it) { board.generateAllMoves(it, board.sideToMove); });
}

std::vector<std::string> moveTexts(const std::vector<Move>& moves) {
    std::vector<std::string> texts;
    for (const Move& m : moves) texts.push_back(Board::moveToText(m));
    // Sorting lets tests compare lists without depending on generation order; duplicates are kept.
    std::sort(texts.begin(), texts.end());
    return texts;
}

void walkLegalTree(Board& board, int depth, const std::function<void(Board&)>& visit) {
    // The visit comes before the depth test, so inner nodes and leaves are both seen: depth 2 from
    // the start position gives 1 + 20 + 400 calls. The visitor must leave the board as it found
    // it, since the moves are generated from it afterwards.
    visit(board);
    if (depth == 0) return;
    for (const Move& m : allMoves(board)) {
        MoveBackup backup;
        board.makeMove(m, backup);
        // Legality can be judged only once the move is on the board. The unmake below runs for
        // illegal moves too, or the next move would start from the wrong position.
        if (!board.isNotLegal()) walkLegalTree(board, depth - 1, visit);
        board.unmakeMove(backup);
    }
}

}  // namespace tessovar::test
