// Network loader: any bytes must be refused with a reason or loaded, never crash. An input
// whose first byte is odd is instead made into a file of the right length with a right
// checksum (its header and weights from the input's bytes), so that the checks behind the
// checksum and the arithmetic of any weights are reached: every loaded network must then
// score positions the same with the plain and the vector arithmetic.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "board/tables.h"
#include "network/accumulator.h"
#include "network/crc32.h"
#include "network/kernels.h"
#include "network/network_file.h"

using namespace tessovar;
using namespace tessovar::network;

namespace {

std::vector<std::uint8_t> sealedFile(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> file(NETWORK_FILE_SIZE, 0);
    // The header as a valid one, then the input's bytes over it and, repeated, over the weights.
    static const std::vector<std::uint8_t> valid = [] {
        auto blank = std::make_unique<Network>();
        blank->evaluationScale = 400;
        return serialiseNetwork(*blank);
    }();
    std::memcpy(file.data(), valid.data(), NETWORK_HEADER_SIZE);
    if (size > 0)
        for (std::size_t i = 0; i < NETWORK_HEADER_SIZE + NETWORK_PAYLOAD_SIZE; ++i)
            if (i >= NETWORK_HEADER_SIZE || i < size) file[i] = data[i % size];
    // Most inputs keep the valid header, with an evaluation scale of their own, to reach the
    // weights.
    if (size > 0 && (data[0] & 2) == 0) {
        std::memcpy(file.data(), valid.data(), NETWORK_HEADER_SIZE);
        const std::uint32_t scale = 1 + (data[0] >> 2) * 1500;
        std::memcpy(file.data() + 40, &scale, sizeof scale);
        // And biases within the loader's bound.
        constexpr std::size_t h1 = NETWORK_HEADER_SIZE +
                                   2 * (FEATURE_COUNT + 1) * ACCUMULATOR_SIZE +
                                   HIDDEN1_SIZE * HIDDEN1_INPUTS;
        constexpr std::size_t h2 = h1 + 4 * HIDDEN1_SIZE + HIDDEN2_SIZE * HIDDEN1_SIZE;
        constexpr std::size_t out = h2 + 4 * HIDDEN2_SIZE + HIDDEN2_SIZE;
        auto bound = [&file](std::size_t at, int count) {
            for (int i = 0; i < count; ++i) {
                std::int32_t b;
                std::memcpy(&b, file.data() + at + 4 * i, 4);
                b >>= 8;
                std::memcpy(file.data() + at + 4 * i, &b, 4);
            }
        };
        bound(h1, HIDDEN1_SIZE);
        bound(h2, HIDDEN2_SIZE);
        bound(out, 1);
    }
    const std::size_t checked = NETWORK_HEADER_SIZE + NETWORK_PAYLOAD_SIZE;
    const std::uint32_t crc = crc32(file.data(), checked);
    std::memcpy(file.data() + checked, &crc, sizeof crc);
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = (initTables(), true);
    (void)ready;
    const bool seal = size > 0 && (data[0] & 1);
    const std::vector<std::uint8_t> bytes =
        seal ? sealedFile(data + 1, size - 1) : std::vector<std::uint8_t>(data, data + size);
    const LoadedNetwork loaded = parseNetwork(bytes.data(), bytes.size());
    if (!loaded) {
        if (loaded.error.empty()) std::abort();
        return 0;
    }
    const Kernels* vector = avx2Kernels();
    for (const char* fen : {START_FEN, "4k3/8/8/8/8/8/8/4K2R b K - 0 1"}) {
        Board board;
        board.setFen(fen);
        const int plain = evaluateBoard(*loaded.network, plainKernels(), board);
        if (plain < -MAX_EVALUATION || plain > MAX_EVALUATION) std::abort();
        if (vector && evaluateBoard(*loaded.network, *vector, board) != plain) {
            std::fprintf(stderr, "the vector and plain paths differ on %s\n", fen);
            std::abort();
        }
    }
    return 0;
}
