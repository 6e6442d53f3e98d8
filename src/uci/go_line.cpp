// The protocol's reading of a "go" line: its tokens, their numbers and the root moves.
#include "uci/go_line.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <sstream>

#include "board/types.h"

namespace tessovar {

namespace {

// The number at the front of the word, saturated at the ends of 64 bits; 0 when none reads.
std::int64_t numberOf(const std::string& word) {
    std::int64_t value = 0;
    const char* first = word.data();
    const char* last = word.data() + word.size();
    if (first != last && *first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc::result_out_of_range)
        return first != last && *first == '-' ? std::numeric_limits<std::int64_t>::min()
                                              : std::numeric_limits<std::int64_t>::max();
    return end == first ? 0 : value;
}

int clampedInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

bool isKeyword(const std::string& word) {
    static const char* const keywords[] = {"wtime",     "btime",    "winc",   "binc",
                                           "movestogo", "movetime", "depth",  "nodes",
                                           "mate",      "infinite", "ponder", "searchmoves"};
    return std::find(std::begin(keywords), std::end(keywords), word) != std::end(keywords);
}

// Times beyond this (over thirty years) are read as this, so that the clock's arithmetic
// cannot overflow.
constexpr std::int64_t LONGEST_TIME_MS = std::int64_t{1} << 40;
// A mate further than this many moves is beyond any search; asking for it sets no tighter
// limit than this.
constexpr int FARTHEST_MATE = 500;

std::int64_t timeOf(std::int64_t value) {
    return std::clamp(value, -LONGEST_TIME_MS, LONGEST_TIME_MS);
}

}  // namespace

modern::SearchLimits readGoLine(const std::string& line) {
    modern::SearchLimits limits;
    std::istringstream words(line);
    std::string word;
    words >> word;  // "go"
    auto next = [&words] {
        std::string value;
        words >> value;
        return numberOf(value);
    };
    auto nextTime = [&next] { return timeOf(next()); };
    bool readingMoves = false;
    while (words >> word) {
        if (readingMoves && !isKeyword(word)) {
            limits.searchMoves.push_back(word);
            continue;
        }
        readingMoves = false;
        if (word == "wtime") {
            limits.time[WHITE] = nextTime();
        } else if (word == "btime") {
            limits.time[BLACK] = nextTime();
        } else if (word == "winc") {
            limits.increment[WHITE] = std::max<std::int64_t>(0, nextTime());
        } else if (word == "binc") {
            limits.increment[BLACK] = std::max<std::int64_t>(0, nextTime());
        } else if (word == "movestogo") {
            limits.movesToGo = std::max(0, clampedInt(next()));
        } else if (word == "movetime") {
            limits.moveTime = std::max<std::int64_t>(1, nextTime());
        } else if (word == "depth") {
            limits.depth = std::max(1, clampedInt(next()));
        } else if (word == "nodes") {
            limits.nodes = static_cast<std::uint64_t>(std::max<std::int64_t>(1, next()));
        } else if (word == "mate") {
            limits.mate = std::clamp(clampedInt(next()), 0, FARTHEST_MATE);
        } else if (word == "infinite") {
            limits.infinite = true;
        } else if (word == "ponder") {
            limits.ponder = true;
        } else if (word == "searchmoves") {
            readingMoves = true;
        }
    }
    return limits;
}

}  // namespace tessovar
