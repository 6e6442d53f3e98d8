// Reading and writing the network file (docs/network-file.md): a header with the shape and
// scales, the weights, a CRC-32. The loader checks everything and explains what it refuses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "network/network.h"

namespace tessovar::network {

inline constexpr char NETWORK_MAGIC[8] = {'T', 'S', 'V', 'N', 'E', 'T', '\x1a', '\n'};
inline constexpr std::uint32_t NETWORK_VERSION = 1;
inline constexpr std::size_t NETWORK_HEADER_SIZE = 64;
inline constexpr std::size_t NETWORK_CHECKSUM_SIZE = 4;
// The weights and biases, in the order of the Network's fields.
inline constexpr std::size_t NETWORK_PAYLOAD_SIZE =
    sizeof(std::int16_t) * (FEATURE_COUNT * ACCUMULATOR_SIZE + ACCUMULATOR_SIZE) +
    sizeof(std::int8_t) * HIDDEN1_SIZE * HIDDEN1_INPUTS + sizeof(std::int32_t) * HIDDEN1_SIZE +
    sizeof(std::int8_t) * HIDDEN2_SIZE * HIDDEN1_SIZE + sizeof(std::int32_t) * HIDDEN2_SIZE +
    sizeof(std::int8_t) * HIDDEN2_SIZE + sizeof(std::int32_t);
inline constexpr std::size_t NETWORK_FILE_SIZE =
    NETWORK_HEADER_SIZE + NETWORK_PAYLOAD_SIZE + NETWORK_CHECKSUM_SIZE;

// A network, or why there is none.
struct LoadedNetwork {
    std::unique_ptr<Network> network;
    std::string error;
    explicit operator bool() const { return network != nullptr; }
};

// The network in these bytes, or the first thing wrong with them. Any bytes at all may come.
LoadedNetwork parseNetwork(const std::uint8_t* data, std::size_t size);
// The same for a file; an unreadable file is an error too.
LoadedNetwork loadNetworkFile(const std::string& path);
// The file's bytes for this network, checksum included.
std::vector<std::uint8_t> serialiseNetwork(const Network& net);

}  // namespace tessovar::network
