// The square-proximity table, filled at start-up.
#include "board/bitboard.h"

#include <cstdlib>

namespace tessovar {

int proximity[64][64];

void initProximity() {
    for (int a = 0; a < 64; ++a)
        for (int b = 0; b < 64; ++b)
            proximity[a][b] =
                7 - ((std::abs(fileOf[a] - fileOf[b]) + std::abs(rankOf[a] - rankOf[b])) >> 1);
}

}  // namespace tessovar
