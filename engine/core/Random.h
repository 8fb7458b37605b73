#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

/// The one seedable random source of a world (xoshiro128**): the same seed gives
/// the same sequence on every machine and build.
class Random {
public:
    /// Seeds the source; equal seeds give equal sequences.
    explicit Random(uint64_t seed = 1);
    /// Restarts the sequence from `seed`.
    void seed(uint64_t seed);
    /// Uniform float in [lo, hi], both ends included; lo > hi is swapped.
    float range(float lo, float hi);
    /// Uniform int in [lo, hi), the maximum excluded; hi <= lo gives lo.
    int range(int lo, int hi);
    /// Uniform float in [0, 1].
    float value();
    /// Uniform point in the unit disc.
    Vec2 insideUnitCircle();
    /// Next raw 32 random bits.
    uint32_t next();

private:
    uint32_t s_[4];  ///< state; never all zero
};

}  // namespace engine
