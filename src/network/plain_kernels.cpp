// The network's arithmetic in plain C++: the reference for the vector versions, and what the
// 32-bit build and processors without AVX2 run.
#include <algorithm>

#include "network/kernels.h"

namespace tessovar::network {

namespace {

void plainUpdate(const std::int16_t* in, std::int16_t* out, const std::int16_t* const* added,
                 int addedCount, const std::int16_t* const* removed, int removedCount) {
    if (out != in) std::copy(in, in + ACCUMULATOR_SIZE, out);
    for (int r = 0; r < addedCount; ++r)
        for (int i = 0; i < ACCUMULATOR_SIZE; ++i)
            out[i] = static_cast<std::int16_t>(out[i] + added[r][i]);
    for (int r = 0; r < removedCount; ++r)
        for (int i = 0; i < ACCUMULATOR_SIZE; ++i)
            out[i] = static_cast<std::int16_t>(out[i] - removed[r][i]);
}

std::uint8_t clipped(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, ACTIVATION_SCALE));
}

// One small layer: int32 sums of the byte inputs and int8 weights, shifted back to the
// activations' scale and clipped.
template <int INPUTS, int OUTPUTS>
void smallLayer(const std::uint8_t* input, const std::int8_t (*weights)[INPUTS],
                const std::int32_t* biases, std::uint8_t* output) {
    for (int j = 0; j < OUTPUTS; ++j) {
        std::int32_t sum = biases[j];
        for (int i = 0; i < INPUTS; ++i) sum += input[i] * weights[j][i];
        output[j] = clipped(sum >> WEIGHT_SHIFT);
    }
}

std::int32_t plainForward(const Network& net, const std::int16_t* us, const std::int16_t* them) {
    std::uint8_t input[HIDDEN1_INPUTS];
    for (int i = 0; i < ACCUMULATOR_SIZE; ++i) {
        input[i] = clipped(us[i]);
        input[ACCUMULATOR_SIZE + i] = clipped(them[i]);
    }
    std::uint8_t hidden1[HIDDEN1_SIZE];
    smallLayer<HIDDEN1_INPUTS, HIDDEN1_SIZE>(input, net.hidden1Weights, net.hidden1Biases, hidden1);
    std::uint8_t hidden2[HIDDEN2_SIZE];
    smallLayer<HIDDEN1_SIZE, HIDDEN2_SIZE>(hidden1, net.hidden2Weights, net.hidden2Biases, hidden2);
    std::int32_t sum = net.outputBias;
    for (int i = 0; i < HIDDEN2_SIZE; ++i) sum += hidden2[i] * net.outputWeights[i];
    return sum;
}

constexpr Kernels plain{"plain", plainUpdate, plainForward};

}  // namespace

const Kernels& plainKernels() {
    return plain;
}

}  // namespace tessovar::network
