#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "board/board.h"

// The engine takes whatever its interface sends, as its protocol asks. The tool is typed by
// hand, where a slip (an unquoted FEN, a misspelt flag) would otherwise come back as a
// plausible number: here every argument is checked before any work starts.
namespace tessovar::tool {

// Why an argument was refused; main prints it as one line and exits with status 2.
class Refusal : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What is wrong with the FEN, or an empty string when it is fit for the tool: eight ranks of
// eight squares, one king a side, no pawn on the first or last rank, and side, castling and
// en-passant fields that parse; the two move counters may be left out. A Chess960 castling
// field may also name rooks by their files (X-FEN and Shredder-FEN).
std::string fenProblem(std::string_view fen, bool chess960 = false);

// The FEN at args[at], refused when missing or unfit. A FEN typed without quotes reaches the
// tool as several arguments; that is recognised and answered with a request to quote it.
std::string fenArgument(const std::vector<std::string>& args, std::size_t at,
                        bool chess960 = false);

// A decimal number from low to high; `what` names it in the refusal.
int numberArgument(std::string_view text, std::string_view what, int low, int high);

// The legal move of the position that the coordinate text names (e7e8q for a promotion).
Move legalMove(const Board& board, std::string_view text);

// Refuses the arguments from args[first] on: the command takes no more.
void noMoreArguments(const std::vector<std::string>& args, std::size_t first);

}  // namespace tessovar::tool
