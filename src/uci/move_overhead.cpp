/*
 * Subtracts the overhead down to a floor: 100 less 300 gives 20, while 15 stays 15.
 */
#include "uci/move_overhead.h"

#include <algorithm>

namespace tessovar {

std::int64_t afterMoveOverhead(std::int64_t budget, std::int64_t overhead) {
    if (overhead <= 0) return budget;
    return std::max(budget - overhead, std::min(budget, SMALLEST_BUDGET_MS));
}

}  // namespace tessovar
