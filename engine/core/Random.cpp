/*
 * Expands a 64-bit seed into four 32-bit words and steps them with shifts, rotations and xors; the
 * other draws are built on that raw step. Each step changes the state, so the order and number of
 * draws decide the later results.
 */
#include "engine/core/Random.h"


namespace engine {

static uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

static inline uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

Random::Random(uint64_t s) { seed(s); }

void Random::seed(uint64_t s) {
    uint64_t x = s;
    uint64_t a = splitmix(x), b = splitmix(x);
    s_[0] = uint32_t(a);
    s_[1] = uint32_t(a >> 32);
    s_[2] = uint32_t(b);
    s_[3] = uint32_t(b >> 32);
    // An all-zero state maps to itself, so next() would return 0 forever.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Random::next() {
    uint32_t result = rotl(s_[1] * 5, 7) * 9;
    uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 11);
    return result;
}

float Random::value() {
    // 24 bits over [0, 2^24 - 1] mapped so both 0 and 1 are reachable.
    return float(next() >> 8) / float((1u << 24) - 1u);
}

float Random::range(float lo, float hi) {
    if (lo > hi) std::swap(lo, hi);
    float r = lo + (hi - lo) * value();
    return r > hi ? hi : r;
}

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    uint32_t span = uint32_t(int64_t(hi) - int64_t(lo));
    // Rejection sampling keeps the draw uniform.
    uint32_t limit = UINT32_MAX - UINT32_MAX % span;
    // With span 6 the limit is 4294967292, a multiple of 6: the top four values are redrawn and
    // each remainder is equally likely.
    uint32_t r;
    do r = next();
    while (r >= limit);
    return int(int64_t(lo) + int64_t(r % span));
}

// Redraws until the point lies in the disc, so the steps consumed vary.
Vec2 Random::insideUnitCircle() {
    for (;;) {
        float x = range(-1.0f, 1.0f), y = range(-1.0f, 1.0f);
        if (x * x + y * y <= 1.0f) return Vec2(x, y);
    }
}

}  // namespace engine
