// The network built into the program from the repository's file at build time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "network/network_file.h"

namespace tessovar::network {

// The file's bytes as the build embedded them.
const std::uint8_t* embeddedNetworkBytes();
std::size_t embeddedNetworkSize();

// Parsed on the first call, then kept; its error names what is wrong should the build have
// embedded a file this engine cannot read (a test guards against that).
const LoadedNetwork& embeddedNetwork();

}  // namespace tessovar::network
