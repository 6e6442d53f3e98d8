// The late-move reductions' base table: by depth and move number, growing with the product of
// their logarithms.
#pragma once

#include <algorithm>
#include <cmath>

namespace tessovar::modern {

class LateMoveReductions {
  public:
    static constexpr int SIZE = 64;
    // The reduction is BASE + log(depth) * log(moveNumber) / DIVISOR plies, rounded down.
    static constexpr double BASE = 0.75;
    static constexpr double DIVISOR = 2.25;

    LateMoveReductions() {
        for (int d = 1; d < SIZE; ++d)
            for (int m = 1; m < SIZE; ++m)
                table[d][m] = static_cast<int>(BASE + std::log(d) * std::log(m) / DIVISOR);
    }

    int operator()(int depth, int moveNumber) const {
        return table[std::min(depth, SIZE - 1)][std::min(moveNumber, SIZE - 1)];
    }

  private:
    int table[SIZE][SIZE] = {};
};

}  // namespace tessovar::modern
