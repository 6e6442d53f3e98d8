// The FEN's fields one by one, and the position's set-up, judged before the board reads them.
#include "board/fen_check.h"

#include <charconv>
#include <vector>

namespace tessovar {

namespace {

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

// The letters in the order FEN gives them, which is also the only order the board reads
// right: it looks for "KQ" and "kq" as pairs.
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

bool isSquare(std::string_view field) {
    return field.size() == 2 && field[0] >= 'a' && field[0] <= 'h' && field[1] >= '1' &&
           field[1] <= '8';
}

// Exactly: a number the board keeps as it is. As read: any whole number, the board clamping
// those out of range.
bool isCounter(std::string_view field, FenFields fields) {
    if (fields == FenFields::AS_READ) {
        if (!field.empty() && (field[0] == '-' || field[0] == '+')) field.remove_prefix(1);
        return !field.empty() && field.find_first_not_of("0123456789") == std::string_view::npos;
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    return !field.empty() && field[0] != '-' && error == std::errc() &&
           end == field.data() + field.size() && value <= FEN_COUNTER_MAX;
}

}  // namespace

std::string fenProblem(std::string_view fen, bool chess960, FenFields fieldRule) {
    if (fen.empty()) return "the FEN is empty";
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
    // As read, the rights that the field names and the board cannot use are dropped: in
    // standard chess the board reads the letters KQkq and passes over rook files.
    if ((chess960 || fieldRule == FenFields::AS_READ) && !isChess960CastlingField(fields[2]))
        return "the castling field " + quoted(fields[2]) +
               " is neither - nor distinct letters of KQkq and the files A-H, a-h";
    if (!chess960 && fieldRule == FenFields::EXACT && !isCastlingField(fields[2]))
        return "the castling field " + quoted(fields[2]) +
               " is neither - nor letters of KQkq in that order";
    const std::string_view ep = fields[3];
    if (fieldRule == FenFields::AS_READ) {
        if (ep != "-" && !isSquare(ep))
            return "the en-passant field " + quoted(ep) + " is neither - nor a square";
    } else {
        const char epRank = fields[1] == "w" ? '6' : '3';
        if (ep != "-" && !(isSquare(ep) && ep[1] == epRank))
            return "the en-passant field " + quoted(ep) + " is neither - nor a square on rank " +
                   epRank;
    }
    const char* const counters[] = {"half-move counter", "move number"};
    for (std::size_t i = 4; i < fields.size(); ++i)
        if (!isCounter(fields[i], fieldRule))
            return std::string("the ") + counters[i - 4] + " " + quoted(fields[i]) +
                   (fieldRule == FenFields::AS_READ
                        ? " is not a number"
                        : " is not a number from 0 to " + std::to_string(FEN_COUNTER_MAX));
    return "";
}

std::string setUpProblem(const Board& board) {
    if (board.isNotLegal())
        return std::string("the side not to move (") +
               (board.sideToMove == WHITE ? "black" : "white") + ") is in check";
    return "";
}

}  // namespace tessovar
