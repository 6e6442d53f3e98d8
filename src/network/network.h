// The quantised network's weights, in the order the file holds them, and its evaluation.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "network/network_shape.h"

namespace tessovar::network {

// Both points of view, indexed by colour: values[WHITE] is the board as White sees it.
struct alignas(64) Accumulator {
    std::int16_t values[2][ACCUMULATOR_SIZE];
};

// 64-byte alignment lets the vector paths load whole rows with aligned loads.
struct alignas(64) Network {
    // Feature-major: the ACCUMULATOR_SIZE weights of one feature side by side, since an
    // update adds or takes away whole rows.
    alignas(64) std::int16_t featureWeights[FEATURE_COUNT][ACCUMULATOR_SIZE];
    alignas(64) std::int16_t featureBiases[ACCUMULATOR_SIZE];
    // Output-major: the inputs of one output side by side, the side to move's half first.
    alignas(64) std::int8_t hidden1Weights[HIDDEN1_SIZE][HIDDEN1_INPUTS];
    alignas(64) std::int32_t hidden1Biases[HIDDEN1_SIZE];
    alignas(64) std::int8_t hidden2Weights[HIDDEN2_SIZE][HIDDEN1_SIZE];
    alignas(64) std::int32_t hidden2Biases[HIDDEN2_SIZE];
    alignas(64) std::int8_t outputWeights[HIDDEN2_SIZE];
    std::int32_t outputBias = 0;
    // Centipawns for an output of 1.0.
    std::int32_t evaluationScale = 0;
};

// The output's int32 sum in centipawns, the side to move's view: the sum times the
// evaluation scale over OUTPUT_SUM_SCALE, rounded toward zero, within MAX_EVALUATION.
int centipawnsOf(std::int32_t outputSum, std::int32_t evaluationScale);

}  // namespace tessovar::network
