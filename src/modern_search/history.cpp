// Emptying the history tables.
#include "modern_search/history.h"

#include <cstring>

namespace tessovar::modern {

// Zeroes the four tables in place; sizeof covers each whole table because the members are arrays,
// not pointers.
void HistoryTables::clear() {
    std::memset(butterfly, 0, sizeof(butterfly));
    std::memset(capture, 0, sizeof(capture));
    std::memset(continuation, 0, sizeof(continuation));
    std::memset(counterMove, 0, sizeof(counterMove));
}

}  // namespace tessovar::modern
