#include "tools/input_checks.h"

#include <charconv>
#include <climits>

#include "board/move_list.h"

namespace tessovar::tool {

namespace {

// The board keeps counters up to this value exactly and clamps larger ones.
constexpr long long MAX_COUNTER = INT_MAX / 2;

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos;
         start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

// Built by appending: GCC 12 takes the inlined "'" + std::string(text) + "'" for an
// overlapping copy and warns.
std::string quoted(std::string_view text) {
    std::string result(1, '\'');
    result.append(text);
    result.push_back('\'');
    return result;
}

std::string placementProblem(std::string_view placement) {
    const std::vector<std::string_view> ranks = split(placement, '/');
    if (ranks.size() != 8)
        return "the placement " + quoted(placement) + " has " + std::to_string(ranks.size()) +
               " ranks, not 8";
    int kings[2] = {0, 0};
    for (std::size_t i = 0; i < ranks.size(); ++i) {
        const int rank = 8 - static_cast<int>(i);
        const std::string name = "rank " + std::to_string(rank) + " " + quoted(ranks[i]);
        int squares = 0;
        for (char c : ranks[i]) {
            if (c >= '1' && c <= '8') {
                squares += c - '0';
                continue;
            }
            if (std::string_view("PNBRQKpnbrqk").find(c) == std::string_view::npos)
                return name + " has " + quoted(std::string_view(&c, 1)) + ", which is no piece";
            if ((c == 'P' || c == 'p') && (rank == 1 || rank == 8))
                return name + " has a pawn, which cannot stand on the first or last rank";
            if (c == 'K') ++kings[WHITE];
            if (c == 'k') ++kings[BLACK];
            ++squares;
        }
        if (squares != 8) return name + " covers " + std::to_string(squares) + " squares, not 8";
    }
    for (Color c : {WHITE, BLACK})
        if (kings[c] != 1)
            return std::string(c == WHITE ? "white" : "black") + " has " +
                   std::to_string(kings[c]) + " kings, not one";
    return "";
}

// The letters in the order FEN gives them, which is also the only order the board reads
// right: it looks for "KQ" and "kq" as pairs.
// Chess960 rights: KQkq for the outermost rooks, or the files of the rooks, each at most once.
bool isChess960CastlingField(std::string_view field) {
    if (field == "-") return true;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        const bool letter =
            std::string_view("KQkqABCDEFGHabcdefgh").find(c) != std::string_view::npos;
        if (!letter || field.find(c, i + 1) != std::string_view::npos) return false;
    }
    return !field.empty();
}

bool isCastlingField(std::string_view field) {
    if (field == "-") return true;
    std::size_t next = 0;
    for (char c : field) {
        const std::size_t at = std::string_view("KQkq").find(c, next);
        if (at == std::string_view::npos) return false;
        next = at + 1;
    }
    return !field.empty();
}

bool isCounter(std::string_view field) {
    long long value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    return !field.empty() && field[0] != '-' && error == std::errc() &&
           end == field.data() + field.size() && value <= MAX_COUNTER;
}

}  // namespace

std::string fenProblem(std::string_view fen, bool chess960) {
    const std::vector<std::string_view> fields = split(fen, ' ');
    for (std::string_view field : fields)
        if (field.empty())
            return "the FEN " + quoted(fen) + " has two blanks in a row or a blank at an end";
    if (fields.size() < 4)
        return "the FEN " + quoted(fen) +
               " lacks fields: placement, side to move, castling and en passant are needed";
    if (fields.size() > 6) return "the FEN " + quoted(fen) + " has more than six fields";
    if (std::string problem = placementProblem(fields[0]); !problem.empty()) return problem;
    if (fields[1] != "w" && fields[1] != "b")
        return "the side to move " + quoted(fields[1]) + " is neither w nor b";
    if (chess960 && !isChess960CastlingField(fields[2]))
        return "the castling field " + quoted(fields[2]) +
               " is neither - nor distinct letters of KQkq and the files A-H, a-h";
    if (!chess960 && !isCastlingField(fields[2]))
        return "the castling field " + quoted(fields[2]) +
               " is neither - nor letters of KQkq in that order";
    const std::string_view ep = fields[3];
    const char epRank = fields[1] == "w" ? '6' : '3';
    if (ep != "-" && !(ep.size() == 2 && ep[0] >= 'a' && ep[0] <= 'h' && ep[1] == epRank))
        return "the en-passant field " + quoted(ep) + " is neither - nor a square on rank " +
               epRank;
    const char* const counters[] = {"half-move counter", "move number"};
    for (std::size_t i = 4; i < fields.size(); ++i)
        if (!isCounter(fields[i]))
            return std::string("the ") + counters[i - 4] + " " + quoted(fields[i]) +
                   " is not a number from 0 to " + std::to_string(MAX_COUNTER);
    return "";
}

std::string fenArgument(const std::vector<std::string>& args, std::size_t at, bool chess960) {
    if (args.size() <= at) throw Refusal("no FEN given");
    const std::string& fen = args[at];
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
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low ||
        value > high)
        throw Refusal(std::string(what) + " " + quoted(text) + " is not a number from " +
                      std::to_string(low) + " to " + std::to_string(high));
    return value;
}

Move legalMove(const Board& board, std::string_view text) {
    Board scratch = board;
    MoveIterator it;
    scratch.generateAllMoves(it, scratch.sideToMove);
    for (std::size_t i = 0; i < it.list->size; ++i) {
        const Move m = it.list->moves[i];
        if (Board::moveToText(m) != text) continue;
        MoveBackup backup;
        scratch.makeMove(m, backup);
        const bool legal = !scratch.isNotLegal();
        scratch.unmakeMove(backup);
        if (legal) return m;
    }
    throw Refusal("the move " + quoted(text) + " is not legal in the position");
}

void noMoreArguments(const std::vector<std::string>& args, std::size_t first) {
    if (args.size() > first) throw Refusal("unexpected argument " + quoted(args[first]));
}

}  // namespace tessovar::tool
