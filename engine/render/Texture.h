#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Color.h"

namespace engine {

/// An RGBA8 image as plain data. Pixel (0, 0) is at texture coordinate (0, 0); rows run
/// upwards with v, as the renderer uploads them, so image files stored top row first are
/// flipped when loaded. CPU sampling clamps coordinates to the edges.
class Texture {
public:
    /// An empty 0 × 0 texture.
    Texture() = default;
    /// A `width` × `height` texture (negative sizes give 0) filled with `fill`.
    Texture(std::string name, int width, int height, Color fill = COLOR_CLEAR);

    /// The asset name, for logs and look-ups.
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    /// Size in pixels, each >= 0.
    int width() const { return width_; }
    int height() const { return height_; }

    /// Four bytes (r, g, b, a) per pixel, row by row from y = 0; size width × height × 4.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    /// Replaces every pixel; false (and no change) unless `rgba` holds width × height × 4 bytes.
    bool setPixels(std::vector<uint8_t> rgba);
    /// New size, every pixel set to `fill`.
    void resize(int width, int height, Color fill = COLOR_CLEAR);
    /// Sets every pixel to `c`.
    void fill(Color c);

    /// The pixel at column x, row y, each clamped into the image; COLOR_CLEAR when empty.
    Color getPixel(int x, int y) const;
    /// Writes one pixel (clamped to 8 bits); coordinates outside the image are ignored.
    void setPixel(int x, int y, Color c);
    /// Point sampling: the pixel (⌊u × width⌋, ⌊v × height⌋), clamped into the image.
    Color getPixelPoint(float u, float v) const;
    /// Bilinear sampling with pixel centres at ((x + 0.5) / width, (y + 0.5) / height),
    /// clamped to the edge pixels.
    Color getPixelBilinear(float u, float v) const;

    /// Makes this a `width` × `height` picture (negative sizes give 0) that only the renderer
    /// holds, such as a copy of a render target made on the GPU: no CPU pixels, so CPU
    /// sampling gives COLOR_CLEAR and pixel writes are ignored until setPixels or resize.
    void resizeGpuOnly(int width, int height);
    /// True while the picture lives only on the GPU (see resizeGpuOnly).
    bool gpuOnly() const { return gpuOnly_; }

    /// Increases on every change of the pixels or the size, so an uploaded copy knows it is stale.
    uint64_t revision() const { return revision_; }

private:
    std::string name_;
    int width_ = 0;   ///< >= 0
    int height_ = 0;  ///< >= 0
    std::vector<uint8_t> pixels_;  ///< width_ × height_ × 4 bytes; empty while gpuOnly_
    bool gpuOnly_ = false;
    uint64_t revision_ = 0;
};

}  // namespace engine
