// The limits of one "go" as its line gives them: the record a search is limited by.
#pragma once

#include <cstdint>

namespace tessovar {

enum SearchMode : int { TIMED, FIXED_DEPTH, MOVES_TO_GO, FIXED_TIME, SEARCH_MOVES, INFINITE };

// The go handler sets only the fields of the form it reads and leaves the others as an earlier
// "go" set them; "ucinewgame" starts them afresh. A search gets its own copy, which the time
// manager reads.
struct SearchLimits {
    SearchMode searchMode = TIMED;
    std::int64_t whiteTime = 0;
    std::int64_t whiteIncrement = 0;
    std::int64_t blackTime = 0;
    std::int64_t blackIncrement = 0;
    int depth = 5;
    int movesToGo = 0;
    std::int64_t moveTime = 0;

    bool operator==(const SearchLimits&) const = default;
};

}  // namespace tessovar
