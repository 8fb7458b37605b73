#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

/// An off-screen picture a camera draws into instead of the window. The renderer owns the
/// GPU side; a CPU copy of the colour (RGBA8, rows from the bottom like Texture) is kept
/// only when someone writes it, for headless snapshots and frame capture.
class RenderTarget {
public:
    /// A `width` × `height` target (non-positive sizes give 1) with a depth buffer of
    /// `depthBits` bits (0: none).
    RenderTarget(std::string name, int width, int height, int depthBits = 24);

    /// The asset name, for logs and look-ups.
    const std::string& name() const { return name_; }
    /// Size in pixels, each >= 1.
    int width() const { return width_; }
    int height() const { return height_; }
    /// Bits of the depth buffer; 0 means none.
    int depthBits() const { return depthBits_; }
    /// Width / height.
    float aspect() const { return float(width_) / float(height_); }
    /// New size; the CPU copy is dropped.
    void resize(int width, int height);

    /// The CPU copy of the colour: empty, or width × height × 4 bytes.
    const std::vector<uint8_t>& cpuPixels() const { return cpuPixels_; }
    /// Stores a CPU copy of the picture; false (and no change) unless it has width × height × 4 bytes.
    bool setCpuPixels(std::vector<uint8_t> rgba);
    /// Copies the CPU picture into `texture`, resizing it; false when there is none.
    bool copyTo(Texture& texture) const;
    /// Increases each time a picture is stored.
    uint64_t revision() const { return revision_; }

private:
    std::string name_;
    int width_;      ///< >= 1
    int height_;     ///< >= 1
    int depthBits_;  ///< >= 0
    std::vector<uint8_t> cpuPixels_;  ///< empty or width_ × height_ × 4 bytes
    uint64_t revision_ = 0;
};

}  // namespace engine
