/*
 * Keeps an RGBA8 image in one byte array and samples it on the CPU. Both samplers turn texture
 * coordinates into pixel positions and read through getPixel(), which clamps them and answers for
 * GPU-only pictures. Each change that takes effect raises the revision, while a rejected or
 * ignored write leaves it alone.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Maps a sampling coordinate to a pixel index clamped to [0, size - 1]; NaN gives 0.
int clampIndex(float p, int size) {
    // Written as a negated comparison so that NaN, which compares false with everything, lands
    // here too.
    if (!(p > 0.0f)) return 0;
    // Tested before the cast, because converting a float beyond the range of int is undefined.
    if (p >= float(size - 1)) return size - 1;
    return int(p);
}

}  // namespace

Texture::Texture(std::string name, int width, int height, Color fill) : name_(std::move(name)) {
    resize(width, height, fill);
}

bool Texture::setPixels(std::vector<uint8_t> rgba) {
    if (rgba.size() != size_t(width_) * size_t(height_) * 4) return false;
    pixels_ = std::move(rgba);
    gpuOnly_ = false;
    ++revision_;
    return true;
}

void Texture::resizeGpuOnly(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.clear();
    // clear() alone keeps the capacity; this asks for the memory back.
    pixels_.shrink_to_fit();
    gpuOnly_ = true;
    ++revision_;
}

void Texture::resize(int width, int height, Color fillColor) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(size_t(width_) * size_t(height_) * 4, 0);
    gpuOnly_ = false;
    // fill() also raises the revision, so resize() does not do it itself.
    fill(fillColor);
}

void Texture::fill(Color c) {
    auto px = c.toRGBA8();
    for (size_t i = 0; i < pixels_.size(); i += 4) std::copy(px.begin(), px.end(), pixels_.begin() + long(i));
    ++revision_;
}

Color Texture::getPixel(int x, int y) const {
    if (width_ == 0 || height_ == 0 || gpuOnly_) return COLOR_CLEAR;
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    // Four bytes per pixel, row after row: at width 4, pixel (1, 2) starts at byte (2 × 4 + 1) × 4
    // = 36.
    const uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    return Color::fromRGBA8(p[0], p[1], p[2], p[3]);
}

void Texture::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || gpuOnly_) return;
    auto px = c.toRGBA8();
    std::copy(px.begin(), px.end(), pixels_.begin() + long((size_t(y) * size_t(width_) + size_t(x)) * 4));
    ++revision_;
}

Color Texture::getPixelPoint(float u, float v) const {
    if (width_ == 0 || height_ == 0) return COLOR_CLEAR;
    return getPixel(clampIndex(std::floor(u * float(width_)), width_),
                    clampIndex(std::floor(v * float(height_)), height_));
}

Color Texture::getPixelBilinear(float u, float v) const {
    if (width_ == 0 || height_ == 0) return COLOR_CLEAR;
    // Position in pixel units measured from the first pixel's centre, held inside the image.
    float fx = std::clamp(std::isnan(u) ? 0.0f : u * float(width_) - 0.5f, 0.0f, float(width_ - 1));
    float fy = std::clamp(std::isnan(v) ? 0.0f : v * float(height_) - 0.5f, 0.0f, float(height_ - 1));
    // At width 4, u = 0.5 gives fx = 1.5: columns 1 and 2 are mixed half and half. fx is never
    // negative, so the cast rounds down.
    int x0 = int(fx);
    int y0 = int(fy);
    // In the last column both neighbours are the same pixel, which keeps the read inside the
    // image.
    int x1 = std::min(x0 + 1, width_ - 1);
    int y1 = std::min(y0 + 1, height_ - 1);
    float tx = fx - float(x0);
    float ty = fy - float(y0);
    Color bottom = Color::lerp(getPixel(x0, y0), getPixel(x1, y0), tx);
    Color top = Color::lerp(getPixel(x0, y1), getPixel(x1, y1), tx);
    return Color::lerp(bottom, top, ty);
}

}  // namespace engine
