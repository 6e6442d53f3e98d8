#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "board/board.h"

// The tool is typed by hand, where a slip (an unquoted FEN, a misspelt flag) would otherwise
// come back as a plausible number: here every argument is checked before any work starts. The
// FEN and move rules are the board's (board/fen_check.h, Board::legalMove), which the engine
// applies to its "position" lines as well.
namespace tessovar::tool {

// Why an argument was refused; main prints it as one line and exits with status 2.
class Refusal : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The FEN at args[at], refused when missing or unfit (fenProblem, every field held to its
// exact form). A FEN typed without quotes reaches the tool as several arguments; that is
// recognised and answered with a request to quote it.
std::string fenArgument(const std::vector<std::string>& args, std::size_t at,
                        bool chess960 = false);

// A decimal number from low to high; `what` names it in the refusal.
int numberArgument(std::string_view text, std::string_view what, int low, int high);

// The legal move of the position that the coordinate text names (e7e8q for a promotion),
// refused when there is none.
Move legalMove(const Board& board, std::string_view text);

// Refuses the arguments from args[first] on: the command takes no more.
void noMoreArguments(const std::vector<std::string>& args, std::size_t first);

}  // namespace tessovar::tool
