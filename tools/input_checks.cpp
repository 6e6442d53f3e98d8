/*
 * Turns command-line words into a FEN, a number or a move, or throws a Refusal whose text says
 * what was wrong. The functions share no state and hand back a value only once it has passed its
 * check, so a caller needs no error test of its own.
 */
#include "tools/input_checks.h"

#include <charconv>

#include "board/fen_check.h"

namespace tessovar::tool {

namespace {

// Built by appending: GCC 12 takes the inlined "'" + std::string(text) + "'" for an
// overlapping copy and warns.
std::string quoted(std::string_view text) {
    std::string result(1, '\'');
    result.append(text);
    result.push_back('\'');
    return result;
}

}  // namespace

std::string fenArgument(const std::vector<std::string>& args, std::size_t at, bool chess960) {
    if (args.size() <= at) throw Refusal("no FEN given");
    const std::string& fen = args[at];
    // A full FEN contains spaces, so a word without one, followed by a lone "w" or "b", is the
    // first field of an unquoted FEN.
    if (fen.find(' ') == std::string::npos && args.size() > at + 1 &&
        (args[at + 1] == "w" || args[at + 1] == "b"))
        throw Refusal("the FEN " + quoted(fen) + " " + args[at + 1] +
                      " ... arrives as several arguments: put the whole FEN in quotes");
    if (std::string problem = fenProblem(fen, chess960); !problem.empty()) throw Refusal(problem);
    return fen;
}

int numberArgument(std::string_view text, std::string_view what, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end must be reached, which refuses "12x" and "1.5"; a value too large for an int comes
    // back as an error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low ||
        value > high)
        throw Refusal(std::string(what) + " " + quoted(text) + " is not a number from " +
                      std::to_string(low) + " to " + std::to_string(high));
    return value;
}

Move legalMove(const Board& board, std::string_view text) {
    // The lookup runs on a copy, leaving the caller's board untouched.
    Board scratch = board;
    const Move move = scratch.legalMove(text);
    if (move.from == NONE)
        throw Refusal("the move " + quoted(text) + " is not legal in the position");
    return move;
}

void noMoreArguments(const std::vector<std::string>& args, std::size_t first) {
    if (args.size() > first) throw Refusal("unexpected argument " + quoted(args[first]));
}

}  // namespace tessovar::tool
