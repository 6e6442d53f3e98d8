// The Mersenne Twister and its fixed seed, from which the position keys are drawn.
#include "board/random.h"

namespace tessovar {

namespace {
// Turns a short fixed seed key into a repeatable stream of 64-bit numbers, all drawn from this one
// generator. initRandom has to run before the first random64 call. Each such call takes two draws
// and advances the shared state, so an added call changes the numbers that follow.
MersenneTwister generator;
}

void MersenneTwister::seed(std::uint32_t s) {
    state[0] = s;
    for (index = 1; index < N; ++index)
        state[index] = 1812433253U * (state[index - 1] ^ (state[index - 1] >> 30)) +
                       static_cast<std::uint32_t>(index);
}

void MersenneTwister::seedByArray(const std::uint32_t* key, int length) {
    seed(19650218U);
    int i = 1, j = 0;
    for (int k = N > length ? N : length; k; --k) {
        state[i] = (state[i] ^ ((state[i - 1] ^ (state[i - 1] >> 30)) * 1664525U)) + key[j] +
                   static_cast<std::uint32_t>(j);
        ++i;
        ++j;
        if (i >= N) {
            state[0] = state[N - 1];
            i = 1;
        }
        if (j >= length) j = 0;
    }
    // For the four-word key the 624 rounds above leave i at 2, and these 623 rounds then visit
    // each word from 1 to 623 once.
    for (int k = N - 1; k; --k) {
        state[i] = (state[i] ^ ((state[i - 1] ^ (state[i - 1] >> 30)) * 1566083941U)) -
                   static_cast<std::uint32_t>(i);
        ++i;
        if (i >= N) {
            state[0] = state[N - 1];
            i = 1;
        }
    }
    state[0] = 0x80000000U;
    index = N;
}

std::uint32_t MersenneTwister::next() {
    constexpr std::uint32_t matrix = 0x9908b0dfU, upper = 0x80000000U, lower = 0x7fffffffU;
    if (index >= N) {
        if (index == N + 1) seed(5489U);
        int k = 0;
        // The words are renewed in place, and splitting the loop at 227 (N - M) keeps the second
        // index in range without a modulo.
        for (; k < N - M; ++k) {
            std::uint32_t y = (state[k] & upper) | (state[k + 1] & lower);
            state[k] = state[k + M] ^ (y >> 1) ^ ((y & 1U) ? matrix : 0U);
        }
        for (; k < N - 1; ++k) {
            std::uint32_t y = (state[k] & upper) | (state[k + 1] & lower);
            state[k] = state[k + (M - N)] ^ (y >> 1) ^ ((y & 1U) ? matrix : 0U);
        }
        std::uint32_t y = (state[N - 1] & upper) | (state[0] & lower);
        state[N - 1] = state[M - 1] ^ (y >> 1) ^ ((y & 1U) ? matrix : 0U);
        index = 0;
    }
    std::uint32_t y = state[index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680U;
    y ^= (y << 15) & 0xefc60000U;
    y ^= y >> 18;
    return y;
}

void initRandom() {
    static constexpr std::uint32_t seedKey[4] = {0x123, 0x234, 0x345, 0x456};
    generator.seedByArray(seedKey, 4);
}

std::uint64_t random64() {
    // The first draw has its own statement because the operands of | have no fixed evaluation
    // order, which could swap the halves.
    std::uint64_t high = generator.next();
    return (high << 32) | generator.next();
}

}  // namespace tessovar
