#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

/// An off-screen picture a camera draws into instead of the window. The renderer owns the
/// GPU side. With cpuReadback on it stores a CPU copy of the colour (RGBA8, rows from the
/// bottom like Texture) after each drawing; with it off the pictures stay on the GPU and
/// copies into textures are made there (reading a picture back stalls a software
/// renderer for a whole frame).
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
    /// Increases each time a picture is stored or drawn.
    uint64_t revision() const { return revision_; }

    /// True once a picture exists, on the CPU or the GPU; false again after resize.
    bool hasPicture() const { return !cpuPixels_.empty() || drawnOnGpu_; }
    /// Copies the latest picture into `texture`: at once from the CPU copy when there is
    /// one, else (a picture drawn on the GPU) `texture` becomes a GPU-only picture of the
    /// target's size that the renderer fills before it draws the target again. False, and
    /// no change, without a picture or texture.
    bool copyTo(const std::shared_ptr<Texture>& texture);
    /// Renderer side: a picture was drawn on the GPU (no CPU copy).
    void markDrawnOnGpu();
    /// Renderer side: hands over the textures waiting for a GPU copy of the current picture.
    std::vector<std::weak_ptr<Texture>> takePendingCopies();

    /// When true the renderer reads each drawing back into cpuPixels.
    bool cpuReadback = true;

private:
    std::string name_;
    int width_;      ///< >= 1
    int height_;     ///< >= 1
    int depthBits_;  ///< >= 0
    std::vector<uint8_t> cpuPixels_;  ///< empty or width_ × height_ × 4 bytes
    bool drawnOnGpu_ = false;         ///< the GPU holds a picture of the current size
    std::vector<std::weak_ptr<Texture>> pendingCopies_;  ///< each sized as the target
    uint64_t revision_ = 0;
};

}  // namespace engine
