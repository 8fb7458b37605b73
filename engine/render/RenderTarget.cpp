#include "engine/render/RenderTarget.h"

#include <algorithm>

namespace engine {

RenderTarget::RenderTarget(std::string name, int width, int height, int depthBits)
    : name_(std::move(name)), width_(std::max(width, 1)), height_(std::max(height, 1)),
      depthBits_(std::max(depthBits, 0)) {}

void RenderTarget::resize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    cpuPixels_.clear();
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

}  // namespace engine
