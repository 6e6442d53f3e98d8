// The random-number generator of the position keys.
#pragma once

#include <cstdint>

namespace tessovar {

// MT19937 as its authors published it (32-bit output, init_by_array seeding). The key tables
// depend on every draw, so the generator serves nothing else.
class MersenneTwister {
  public:
    void seedByArray(const std::uint32_t* key, int length);
    std::uint32_t next();

  private:
    static constexpr int N = 624;
    static constexpr int M = 397;
    void seed(std::uint32_t s);
    std::uint32_t state[N] = {};
    int index = N + 1;
};

void initRandom();
std::uint64_t random64();

}  // namespace tessovar
