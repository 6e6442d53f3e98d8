// The network's arithmetic with AVX2, for the 64-bit build. The portable build runs on every
// x86-64 processor, so these functions alone are compiled for AVX2 and used only when the
// processor reports it.
#include "network/kernels.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>

namespace tessovar::network {

namespace {

#define TESSOVAR_AVX2 [[gnu::target("avx2")]]

// 16 int16 lanes a register; an accumulator is worked through in blocks of 8 registers,
// which the 16 vector registers hold with room for the loads.
constexpr int LANES = 16;
constexpr int BLOCK_REGISTERS = 8;
constexpr int BLOCK = LANES * BLOCK_REGISTERS;
static_assert(ACCUMULATOR_SIZE % BLOCK == 0);

TESSOVAR_AVX2 __m256i load(const void* p) {
    return _mm256_load_si256(static_cast<const __m256i*>(p));
}

TESSOVAR_AVX2 void avx2Update(const std::int16_t* in, std::int16_t* out,
                              const std::int16_t* const* added, int addedCount,
                              const std::int16_t* const* removed, int removedCount) {
    for (int block = 0; block < ACCUMULATOR_SIZE; block += BLOCK) {
        __m256i r[BLOCK_REGISTERS];
        for (int k = 0; k < BLOCK_REGISTERS; ++k) r[k] = load(in + block + k * LANES);
        for (int a = 0; a < addedCount; ++a)
            for (int k = 0; k < BLOCK_REGISTERS; ++k)
                r[k] = _mm256_add_epi16(r[k], load(added[a] + block + k * LANES));
        for (int a = 0; a < removedCount; ++a)
            for (int k = 0; k < BLOCK_REGISTERS; ++k)
                r[k] = _mm256_sub_epi16(r[k], load(removed[a] + block + k * LANES));
        for (int k = 0; k < BLOCK_REGISTERS; ++k)
            _mm256_store_si256(reinterpret_cast<__m256i*>(out + block + k * LANES), r[k]);
    }
}

// The first layer's activations as bytes 0..127: two registers of int16 make one of bytes,
// whose 64-bit quarters the packing leaves in the order 0 2 1 3.
TESSOVAR_AVX2 void clipHalf(const std::int16_t* half, std::uint8_t* out) {
    const __m256i top = _mm256_set1_epi8(ACTIVATION_SCALE);
    for (int i = 0; i < ACCUMULATOR_SIZE; i += 2 * LANES) {
        const __m256i packed = _mm256_packus_epi16(load(half + i), load(half + i + LANES));
        const __m256i ordered = _mm256_permute4x64_epi64(packed, 0xD8);
        _mm256_store_si256(reinterpret_cast<__m256i*>(out + i), _mm256_min_epu8(ordered, top));
    }
}

// Products of unsigned activations and signed weights, summed in pairs (exact: see
// ACTIVATION_SCALE) and then in fours into int32.
TESSOVAR_AVX2 __m256i dot4(__m256i activations, __m256i weights) {
    return _mm256_madd_epi16(_mm256_maddubs_epi16(activations, weights), _mm256_set1_epi16(1));
}

// The eight lanes of each of eight registers summed: lane t of the result is the sum of s[t].
TESSOVAR_AVX2 __m256i sum8(const __m256i* s) {
    const __m256i s01 = _mm256_hadd_epi32(s[0], s[1]), s23 = _mm256_hadd_epi32(s[2], s[3]);
    const __m256i s45 = _mm256_hadd_epi32(s[4], s[5]), s67 = _mm256_hadd_epi32(s[6], s[7]);
    const __m256i s0123 = _mm256_hadd_epi32(s01, s23), s4567 = _mm256_hadd_epi32(s45, s67);
    return _mm256_add_epi32(_mm256_permute2x128_si256(s0123, s4567, 0x20),
                            _mm256_permute2x128_si256(s0123, s4567, 0x31));
}

// A small layer of 32 outputs from INPUTS bytes, eight outputs at a time.
template <int INPUTS>
TESSOVAR_AVX2 void layerSums(const std::uint8_t* input, const std::int8_t (*weights)[INPUTS],
                             const std::int32_t* biases, __m256i* sums) {
    static_assert(INPUTS % 32 == 0);
    for (int group = 0; group < 4; ++group) {
        __m256i s[8];
        for (int t = 0; t < 8; ++t) s[t] = _mm256_setzero_si256();
        for (int i = 0; i < INPUTS; i += 32) {
            const __m256i x = load(input + i);
            for (int t = 0; t < 8; ++t)
                s[t] = _mm256_add_epi32(s[t], dot4(x, load(weights[group * 8 + t] + i)));
        }
        sums[group] = _mm256_add_epi32(sum8(s), load(biases + group * 8));
    }
}

// 32 int32 sums shifted back to the activations' scale and clipped to bytes 0..127. The
// packing interleaves the four registers by 32-bit groups, which the permutation undoes.
TESSOVAR_AVX2 void activate(const __m256i* sums, std::uint8_t* out) {
    __m256i shifted[4];
    for (int k = 0; k < 4; ++k) shifted[k] = _mm256_srai_epi32(sums[k], WEIGHT_SHIFT);
    const __m256i words01 = _mm256_packs_epi32(shifted[0], shifted[1]);
    const __m256i words23 = _mm256_packs_epi32(shifted[2], shifted[3]);
    const __m256i bytes = _mm256_packus_epi16(words01, words23);
    const __m256i ordered =
        _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    _mm256_store_si256(reinterpret_cast<__m256i*>(out),
                       _mm256_min_epu8(ordered, _mm256_set1_epi8(ACTIVATION_SCALE)));
}

TESSOVAR_AVX2 std::int32_t avx2Forward(const Network& net, const std::int16_t* us,
                                       const std::int16_t* them) {
    static_assert(HIDDEN1_SIZE == 32 && HIDDEN2_SIZE == 32);
    alignas(32) std::uint8_t input[HIDDEN1_INPUTS];
    clipHalf(us, input);
    clipHalf(them, input + ACCUMULATOR_SIZE);

    __m256i sums[4];
    alignas(32) std::uint8_t hidden1[HIDDEN1_SIZE];
    layerSums<HIDDEN1_INPUTS>(input, net.hidden1Weights, net.hidden1Biases, sums);
    activate(sums, hidden1);
    alignas(32) std::uint8_t hidden2[HIDDEN2_SIZE];
    layerSums<HIDDEN1_SIZE>(hidden1, net.hidden2Weights, net.hidden2Biases, sums);
    activate(sums, hidden2);

    const __m256i products = dot4(load(hidden2), load(net.outputWeights));
    const __m128i half =
        _mm_add_epi32(_mm256_castsi256_si128(products), _mm256_extracti128_si256(products, 1));
    const __m128i quarter = _mm_add_epi32(half, _mm_shuffle_epi32(half, 0x4E));
    const __m128i last = _mm_add_epi32(quarter, _mm_shuffle_epi32(quarter, 0xB1));
    return _mm_cvtsi128_si32(last) + net.outputBias;
}

constexpr Kernels avx2{"avx2", avx2Update, avx2Forward};

}  // namespace

const Kernels* avx2Kernels() {
    // The processor description is filled in first: this may run during another file's
    // static initialisation.
    static const bool processorHasAvx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return processorHasAvx2 ? &avx2 : nullptr;
}

}  // namespace tessovar::network

#else

namespace tessovar::network {

const Kernels* avx2Kernels() {
    return nullptr;
}

}  // namespace tessovar::network

#endif
