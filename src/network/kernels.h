// The arithmetic of the network in interchangeable versions (plain C++, AVX2), chosen once
// when the program starts. All of them give the same integers: the sums are exact.
#pragma once

#include <cstdint>

#include "network/network.h"

namespace tessovar::network {

struct Kernels {
    const char* name;
    // One point of view: out = in + the added rows - the removed rows, in int16 that wraps
    // as the vector instructions do (a file trained within its clipping never gets there).
    // `out` may be `in`.
    void (*update)(const std::int16_t* in, std::int16_t* out, const std::int16_t* const* added,
                   int addedCount, const std::int16_t* const* removed, int removedCount);
    // The small layers from the two halves of the first layer: the output's int32 sum.
    std::int32_t (*forward)(const Network& net, const std::int16_t* us, const std::int16_t* them);
};

const Kernels& plainKernels();
// Null when the build has no AVX2 version or the processor cannot run it.
const Kernels* avx2Kernels();
// The fastest the processor runs, decided once; the 32-bit build always takes the plain ones.
const Kernels& bestKernels();

}  // namespace tessovar::network
