// The table's sizing rule.
#include "search/transposition_table.h"

namespace tessovar {

namespace {

// A 32-bit process cannot address a table of 2048 MB or more (its size does not even fit in
// the address arithmetic), so that build keeps the largest table it can hold. A 64-bit
// process honours any request whose bucket count stays representable; asking for more than
// the machine has ends in the allocation failure the agent reports.
constexpr std::uint64_t MAX_MEGABYTES = sizeof(void*) < 8 ? 1024 : std::uint64_t{1} << 40;

}  // namespace

std::uint64_t transpositionBucketCount(std::uint64_t megabytes) {
    if (megabytes > MAX_MEGABYTES) megabytes = MAX_MEGABYTES;
    if (megabytes <= 1) return 16384;
    std::uint64_t p = 2;
    while (p <= megabytes) p *= 2;
    return p * 8192;
}

}  // namespace tessovar
