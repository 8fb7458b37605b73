/*
 * Builds mipmap levels by repeated bilinear halving. below() checks the picture, then feeds each
 * level to halve() until 1 × 1 is reached. halve() has taps() work out the sample positions once
 * per axis and combines them for each texel, so every level starts from the rounded bytes of the
 * one above.
 */
#include "engine/render/gl/MipChain.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Where the centre of texel `i` of a row of `to` texels falls on a row of `from` texels:
// the texel below it and the share of the next one (clamped at the edge).
struct Tap {
    int first = 0;
    int second = 0;
    float weight = 0.0f;  ///< of `second`, in [0, 1)
};

// From 4 to 2, texel 0 falls at 0.5 * 4 / 2 - 0.5 = 0.5, an even mix of texels 0 and 1. From 5 to
// 2 the positions are 0.75 and 3.25, so the middle texel has no share.
std::vector<Tap> taps(int from, int to) {
    std::vector<Tap> t(static_cast<size_t>(to));
    for (int i = 0; i < to; ++i) {
        const float at = (float(i) + 0.5f) * float(from) / float(to) - 0.5f;
        const float base = std::floor(at);
        Tap& k = t[size_t(i)];
        k.first = std::clamp(int(base), 0, from - 1);
        k.second = std::clamp(int(base) + 1, 0, from - 1);
        k.weight = at - base;
    }
    return t;
}

}  // namespace

MipChain::Level MipChain::halve(const Level& above) { return halve(above.rgba.data(), above.width, above.height); }

MipChain::Level MipChain::halve(const uint8_t* rgba, int width, int height) {
    Level l;
    // One side can reach 1 before the other: 8 × 1 becomes 4 × 1.
    l.width = std::max(width / 2, 1);
    l.height = std::max(height / 2, 1);
    l.rgba.resize(size_t(l.width) * size_t(l.height) * 4);
    const std::vector<Tap> xs = taps(width, l.width), ys = taps(height, l.height);
    const auto texel = [&](int x, int y, int c) { return float(rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + size_t(c)]); };
    uint8_t* out = l.rgba.data();
    for (const Tap& ty : ys)
        for (const Tap& tx : xs)
            for (int c = 0; c < 4; ++c) {
                // Blends along x in both rows, then between the rows; alpha is treated like the
                // colours.
                const float top = texel(tx.first, ty.first, c) * (1.0f - tx.weight) + texel(tx.second, ty.first, c) * tx.weight;
                const float bottom =
                    texel(tx.first, ty.second, c) * (1.0f - tx.weight) + texel(tx.second, ty.second, c) * tx.weight;
                *out++ = uint8_t(std::clamp(std::lround(top * (1.0f - ty.weight) + bottom * ty.weight), 0L, 255L));
            }
    return l;
}

std::vector<MipChain::Level> MipChain::below(const std::vector<uint8_t>& rgba, int width, int height) {
    std::vector<Level> levels;
    // The byte count must match, since halve() reads by width and height without checks of its
    // own.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) return levels;
    if (width == 1 && height == 1) return levels;
    levels.push_back(halve(rgba.data(), width, height));
    while (levels.back().width > 1 || levels.back().height > 1) {
        Level next = halve(levels.back());
        levels.push_back(std::move(next));
    }
    return levels;
}

}  // namespace engine
