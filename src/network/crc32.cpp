// CRC-32 by a table of 256 entries, built at compile time.
#include "network/crc32.h"

#include <array>

namespace tessovar::network {

namespace {

// This is the polynomial with its bits reversed, to match the right shifts below.
constexpr std::uint32_t POLYNOMIAL = 0xEDB88320u;

// Entry i is what byte i becomes after eight shifts, so crc32 can take a whole byte per step.
// Entry 128, for example, reaches 1 after seven shifts and the eighth turns it into POLYNOMIAL.
constexpr std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? POLYNOMIAL ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}();

}  // namespace

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    // Starting from all ones makes leading zero bytes count; for size 0 the two inversions cancel
    // and the result is 0.
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

}  // namespace tessovar::network
