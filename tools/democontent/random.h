#pragma once
// A small seeded generator whose sequence is the same on every compiler and library, so
// generated pictures come out byte-identical run after run (std:: distributions do not promise
// that).
#include <cstdint>

namespace democontent {

class Random {
  public:
    // The seed is mixed first: nearby seeds must not give shifted copies of one sequence.
    explicit Random(uint64_t seed) : state_(mix(seed ^ 0x2545F4914F6CDD1Dull)) {}

    // splitmix64
    uint32_t next() { return static_cast<uint32_t>(mix(state_ += 0x9E3779B97F4A7C15ull) >> 32); }
    // Uniform in [lo, hi).
    float uniform(float lo, float hi) {
        return lo + (hi - lo) * (next() >> 8) * (1.0f / 16777216.0f);
    }
    // Uniform integer in [lo, hi].
    int range(int lo, int hi) {
        return lo + static_cast<int>(next() % static_cast<uint32_t>(hi - lo + 1));
    }

  private:
    static uint64_t mix(uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    uint64_t state_;
};

// Hash of a lattice point, in [0, 1); the base of value noise.
inline float latticeHash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) * (1.0f / 16777216.0f);
}

}  // namespace democontent
