/*
 * Tracks whether a target's image is held as CPU pixels or was drawn on the GPU, and passes it on
 * to textures. CPU pixels are copied at once; for a GPU image the texture is queued until
 * takePendingCopies collects it.
 */
#include "engine/render/RenderTarget.h"

#include <algorithm>

namespace engine {

RenderTarget::RenderTarget(std::string name, int width, int height, int depthBits)
    : name_(std::move(name)), width_(std::max(width, 1)), height_(std::max(height, 1)),
      depthBits_(std::max(depthBits, 0)) {}

void RenderTarget::resize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    // The old image and the copies queued from it belong to the previous size.
    cpuPixels_.clear();
    drawnOnGpu_ = false;
    pendingCopies_.clear();
}

bool RenderTarget::setCpuPixels(std::vector<uint8_t> rgba) {
    if (rgba.size() != size_t(width_) * size_t(height_) * 4) return false;
    cpuPixels_ = std::move(rgba);
    ++revision_;
    return true;
}

bool RenderTarget::copyTo(Texture& texture) const {
    if (cpuPixels_.empty()) return false;
    if (texture.width() != width_ || texture.height() != height_) texture.resize(width_, height_);
    return texture.setPixels(cpuPixels_);
}

bool RenderTarget::copyTo(const std::shared_ptr<Texture>& texture) {
    if (!texture) return false;
    // CPU pixels take precedence, even when the GPU flag is still set from an earlier draw.
    if (!cpuPixels_.empty()) return copyTo(*texture);
    if (!drawnOnGpu_) return false;
    if (!texture->gpuOnly() || texture->width() != width_ || texture->height() != height_)
        texture->resizeGpuOnly(width_, height_);
    pendingCopies_.push_back(texture);
    return true;
}

void RenderTarget::markDrawnOnGpu() {
    // Kept pixels would be handed out by copyTo in place of the newer GPU image.
    cpuPixels_.clear();
    drawnOnGpu_ = true;
    ++revision_;
}

std::vector<std::weak_ptr<Texture>> RenderTarget::takePendingCopies() {
    std::vector<std::weak_ptr<Texture>> out;
    // The swap empties the queue, so each request is handed out once.
    out.swap(pendingCopies_);
    return out;
}

}  // namespace engine
