// The generator's random numbers: a stream per game, from the run's seed and the game's
// number, so that a game is the same whichever thread plays it and whenever.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessovar::datagen {

// SplitMix64: small, fast, and every seed gives a good stream.
class RandomStream {
  public:
    explicit RandomStream(std::uint64_t seed) : state(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in 0..n-1 (n > 0); the bias of the modulo is far below anything a game shows.
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }

  private:
    std::uint64_t state;
};

// The seed of game `index` of a run.
inline std::uint64_t gameSeed(std::uint64_t runSeed, std::uint64_t index) {
    RandomStream mix(runSeed ^ (index * 0xD1B54A32D192ED03ull));
    return mix.next();
}

}  // namespace tessovar::datagen
