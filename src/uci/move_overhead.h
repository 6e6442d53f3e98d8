#pragma once

#include <cstdint>

namespace tessovar {

// The interface's "Move Overhead": the milliseconds a move loses between the engine and the
// clock (network, interface, operating system), kept back from every budget of a clock.
inline constexpr int MOVE_OVERHEAD_DEFAULT = 0;
inline constexpr int MOVE_OVERHEAD_MAX = 5000;
// However large the overhead, a budget of a clock keeps this much, enough for a search of a
// few plies; a budget already smaller is left alone, so that the overhead never adds time.
inline constexpr std::int64_t SMALLEST_BUDGET_MS = 20;

// A clock's budget less the overhead, never below the floor above and never above the
// budget itself.
std::int64_t afterMoveOverhead(std::int64_t budget, std::int64_t overhead);

}  // namespace tessovar
