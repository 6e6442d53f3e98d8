// The building of every process-wide table, once, in order.
#include "board/tables.h"

#include <mutex>

#include "board/bitboard.h"
#include "board/magic_attacks.h"
#include "board/random.h"
#include "board/zobrist.h"

namespace tessovar {

void initTables() {
    static std::once_flag once;
    std::call_once(once, [] {
        initSlidingAttacks();
        initRandom();
        initProximity();
        initKeys();
    });
}

}  // namespace tessovar
