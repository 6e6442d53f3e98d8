// CRC-32 (the polynomial of zlib, gzip and PNG), the checksum of the network file, so that
// Python's zlib.crc32 computes the same.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessovar::network {

std::uint32_t crc32(const std::uint8_t* data, std::size_t size);

}  // namespace tessovar::network
