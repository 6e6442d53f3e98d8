// Helpers shared by the board tests: the perft data files, whole-board comparison, a slow
// reference for attacks.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "board/board.h"
#include "support/board.h"
#include "support/legal_moves.h"
#include "support/text.h"
#include "support/tool.h"

namespace tessovar::test {

struct PerftCount {
    int depth;
    std::uint64_t leaves;
};

struct EpdPosition {
    std::string name;  // file stem and line number, usable as a test name
    std::string fen;
    std::vector<PerftCount> counts;
};

// Test names and ctest show the FEN rather than the bytes of the record.
inline void PrintTo(const EpdPosition& position, std::ostream* out) {
    *out << position.fen;
}

// Reads "FEN ;D1 n ;D2 n ..." lines of a file in the test data directory.
std::vector<EpdPosition> loadEpd(const std::string& fileName);

// Both data files, the standard positions first.
const std::vector<EpdPosition>& allEpdPositions();
std::string epdTestName(const testing::TestParamInfo<EpdPosition>& info);

// Every field of the two boards, and keyHistory for the last COMPARED_HISTORY positions up to
// moveCounter. The history is a ring: entries above the current position, which an unmake
// leaves stale on purpose, share their slots with the oldest ones, so those are not compared.
// The repetition scan never looks back further than 100 plies.
inline constexpr int COMPARED_HISTORY = 512;
testing::AssertionResult sameBoard(const Board& expected, const Board& actual);

// The redundant views agree with each other and the key equals the full key computation.
testing::AssertionResult consistentBoard(const Board& board);

// Squares attacked by the pieces of one colour, worked out square by square from the board
// geometry, without the tables under test.
Bitboard referenceAttacksBy(const Board& board, Color attacker);
Bitboard referenceSlide(Square s, Bitboard occupied, bool diagonal);

std::vector<Move> generatedMoves(const std::function<void(MoveIterator&)>& generate);
std::vector<Move> allMoves(const Board& board);
std::vector<std::string> moveTexts(const std::vector<Move>& moves);  // sorted

// Calls visit on the board at every node reached by legal moves, down to depth plies.
void walkLegalTree(Board& board, int depth, const std::function<void(Board&)>& visit);

}  // namespace tessovar::test
