#pragma once
#include <cstdint>
#include <vector>

namespace engine {

/// The smaller levels of an RGBA8 picture's mipmap chain, made on the CPU. The GPU's own
/// mipmap generation costs the software rasteriser a blit pipeline of its own, built at the
/// first upload (about a tenth of a second, before the first picture); these levels are the
/// ones it makes, to within rounding: each texel of a level is the bilinear sample of the
/// level above at the same place, edges clamped, so even sizes average 2 × 2 blocks.
class MipChain {
public:
    /// One level: `width` × `height` (each >= 1) RGBA8 texels, rows in the order given.
    struct Level {
        int width = 0;              ///< texels, >= 1 in a made level
        int height = 0;             ///< texels, >= 1 in a made level
        std::vector<uint8_t> rgba;  ///< width × height × 4 bytes
    };

    /// Levels 1 and on of the `width` × `height` picture `rgba` (4 bytes a texel), each half
    /// the size of the one above (rounded down, at least 1), down to 1 × 1; empty for a 1 × 1
    /// or an empty picture, or when `rgba` is not width × height × 4 bytes.
    static std::vector<Level> below(const std::vector<uint8_t>& rgba, int width, int height);

    /// The level under `above`: half its size, each texel the bilinear sample of `above`.
    static Level halve(const Level& above);

private:
    static Level halve(const uint8_t* rgba, int width, int height);
};

}  // namespace engine
