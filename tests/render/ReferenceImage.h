#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rendertest {

struct Picture;

/// An RGB8 image, rows from the top: the form reference screenshots are kept and compared in.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  ///< width × height × 3 bytes

    /// Channel `c` (0 red, 1 green, 2 blue) of the pixel at column x, row y.
    uint8_t at(int x, int y, int c) const { return rgb[(size_t(y) * size_t(width) + size_t(x)) * 3 + size_t(c)]; }
    bool empty() const { return width <= 0 || height <= 0; }
};

/// How far apart two images of one size are, in 8-bit channel steps.
struct ImageDifference {
    /// Mean of |a - b| over every pixel and channel, 0..255.
    double meanAbs = 0.0;
    /// Share (0..1) of pixels whose largest channel difference exceeds the pixel threshold.
    double outlierShare = 0.0;
    /// The largest channel difference of any pixel, 0..255.
    int maxAbs = 0;
};

/// Shrinks `src` to `width` × `height` by box filtering: every target pixel is the
/// area-weighted mean of the source pixels it covers (any ratio, not only whole ones).
/// Alpha is dropped. Sizes must be positive and not larger than the source's.
RgbImage boxDownscale(const Picture& src, int width, int height);
/// The same for an RGB image.
RgbImage boxDownscale(const RgbImage& src, int width, int height);

/// Reads a PNG as RGB (grey or alpha files are converted); false with the reason in `error`.
bool loadPng(const std::string& path, RgbImage& out, std::string* error = nullptr);
/// Writes an RGB PNG at the strongest compression; false when it cannot be written.
bool writePng(const std::string& path, const RgbImage& image);

/// The difference of two images of one size; `pixelThreshold` (0..255) decides which
/// pixels count as outliers. Images of different sizes are as far apart as can be.
ImageDifference compareImages(const RgbImage& a, const RgbImage& b, int pixelThreshold);
/// A picture of where `a` and `b` differ: |a - b| per channel, amplified four times,
/// with outlier pixels (largest channel difference over `pixelThreshold`) drawn pure red.
RgbImage differencePicture(const RgbImage& a, const RgbImage& b, int pixelThreshold);

}  // namespace rendertest
