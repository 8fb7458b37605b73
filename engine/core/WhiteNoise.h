#pragma once
#include <cstdint>

namespace engine {

/// Fixed white noise for generated sounds and patterns: a 32-bit xorshift (13, 17, 5)
/// from a given start, the same sequence on every machine and build. It is not the
/// world's Random, which belongs to the simulation: what a generator draws here changes
/// no race.
class WhiteNoise {
public:
    /// Starts the sequence after `seed`; 0, which xorshift never leaves, starts after 1.
    explicit WhiteNoise(uint32_t seed) : s_(seed ? seed : 1u) {}

    /// The next 32 bits of the sequence (never 0).
    uint32_t bits() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    /// The next value in [-1, 1]: all 32 bits over 2^31, rounded to a float.
    float next() { return float(bits()) / 2147483648.0f - 1.0f; }
    /// The next value in [-1, 1): all 32 bits over 2^31 in double precision.
    double nextDouble() { return double(bits()) / 2147483648.0 - 1.0; }
    /// The next value in [-1, 1) from the low 24 bits only, so every step is exact in a float.
    float next24() { return float(bits() & 0xffffffu) / float(0x800000u) - 1.0f; }

private:
    uint32_t s_;  ///< never 0
};

}  // namespace engine
