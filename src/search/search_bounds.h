// The bounds every search keeps to: the score scale, the deepest ply and the node counter.
#pragma once

#include <cstdint>
#include <type_traits>

namespace tessovar {

// The 32-bit build counts nodes in 32 bits, as its "nodes" and "nps" figures wrap.
using NodeCount = std::conditional_t<(sizeof(void*) >= 8), std::uint64_t, std::uint32_t>;

inline constexpr int MATE_SCORE = 20000;
// The deepest ply a node may have; a node beyond it returns 0 at once.
inline constexpr int MAX_PLY = 100;

// A mate found at the deepest ply scores this much; every score at least this far from 0 is
// a mate, which the table keeps relative to the node and the null move must not claim.
inline constexpr int MATE_IN_MAX_PLY = MATE_SCORE - MAX_PLY;

// The output shows every score beyond this bound as a mate. Intended: it lies further from the
// mate score than any mate the ply limit allows.
inline constexpr int MATE_TEXT_BOUND = MATE_SCORE - 3 * MAX_PLY;

}  // namespace tessovar
