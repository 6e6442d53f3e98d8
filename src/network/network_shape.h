// The network's layer sizes and quantisation scales, fixed at compile time: the file format
// records them and the loader refuses a file that was trained for another shape.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessovar::network {

// Every piece on every square, as seen by one side: 2 colours (own, other) x 6 types x 64.
inline constexpr int FEATURE_COUNT = 768;
// Each point of view's accumulator. With 2 x 256 the first small layer takes 16k products a
// position, which keeps an evaluation at about the cost of a hand-written one.
inline constexpr int ACCUMULATOR_SIZE = 256;
inline constexpr int HIDDEN1_SIZE = 32;
inline constexpr int HIDDEN2_SIZE = 32;
inline constexpr int HIDDEN1_INPUTS = 2 * ACCUMULATOR_SIZE;

// An activation of 1.0 is 127: clipped activations fit in 0..127, so a pair of products of an
// activation and an int8 weight never leaves int16 (2 x 127 x 128 < 32768), which lets the
// vector path sum pairs in 16 bits without saturating and stay exact.
inline constexpr int ACTIVATION_SCALE = 127;
// A small layer's weight of 1.0 is 64 (int8 weights span -2.0 to 1.98); its int32 sum is at
// scale 127 x 64 and the shift by 6 brings it back to the activations' scale.
inline constexpr int WEIGHT_SCALE = 64;
inline constexpr int WEIGHT_SHIFT = 6;
static_assert(1 << WEIGHT_SHIFT == WEIGHT_SCALE);
// The output's weights have a scale of their own in the file; this engine reads 64.
inline constexpr int OUTPUT_WEIGHT_SCALE = 64;
// The output's int32 sum at this scale is 1.0, which the file's evaluation scale turns into
// centipawns.
inline constexpr std::int64_t OUTPUT_SUM_SCALE = ACTIVATION_SCALE * OUTPUT_WEIGHT_SCALE;

// The loader refuses larger biases, so that no sum of a small layer can leave int32 whatever
// the file holds (512 x 127 x 128 + 2^24 < 2^31).
inline constexpr std::int32_t MAX_BIAS = 1 << 24;
// And evaluation scales beyond this, so that the output's product stays well inside int64.
inline constexpr std::int32_t MAX_EVALUATION_SCALE = 100000;
// The evaluation is clamped to this, well inside the search's mate bounds, whatever the file.
inline constexpr int MAX_EVALUATION = 15000;

}  // namespace tessovar::network
