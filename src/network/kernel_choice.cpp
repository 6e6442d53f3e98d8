// Which version of the network's arithmetic the program runs, decided once.
#include "network/kernels.h"

namespace tessovar::network {

const Kernels& bestKernels() {
    static const Kernels& best = []() -> const Kernels& {
        const Kernels* vector = avx2Kernels();
        return vector ? *vector : plainKernels();
    }();
    return best;
}

}  // namespace tessovar::network
