// The network's output turned into centipawns.
#include "network/network.h"

#include <algorithm>

namespace tessovar::network {

int centipawnsOf(std::int32_t outputSum, std::int32_t evaluationScale) {
    const std::int64_t value =
        static_cast<std::int64_t>(outputSum) * evaluationScale / OUTPUT_SUM_SCALE;
    return static_cast<int>(std::clamp<std::int64_t>(value, -MAX_EVALUATION, MAX_EVALUATION));
}

}  // namespace tessovar::network
