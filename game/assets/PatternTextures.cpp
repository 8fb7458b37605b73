/*
 * Paints small textures pixel by pixel from formulas over (u, v). The other patterns pass a lambda
 * to make(), which evaluates it at each pixel centre, while grain() runs its own loop because its
 * hash needs whole pixel positions. No state is kept, so each call builds a new texture.
 */
#include "game/assets/PatternTextures.h"

#include <cmath>
#include <cstdint>

#include "engine/render/Texture.h"

namespace game {

using engine::Color;

namespace {

Color grey(float g) { return Color(g, g, g, 1.0f); }

/// A fixed hash of a pixel position to [0, 1): the same speckles on every machine.
float hash01(uint32_t x, uint32_t y) {
    // Unsigned overflow wraps by definition, which keeps the result repeatable; pixel (0, 0)
    // hashes to exactly 0.
    uint32_t h = x * 374761393u + y * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // 24 bits fit a float exactly, so the largest result stays below 1 instead of rounding up to
    // it.
    return float(h & 0xffffffu) / float(0x1000000u);
}

}  // namespace

std::shared_ptr<engine::Texture> PatternTextures::make(const std::string& name,
                                                       const std::function<Color(float, float)>& shade, int width,
                                                       int height) {
    auto t = std::make_shared<engine::Texture>(name, width, height, engine::COLOR_WHITE);
    // At 64 pixels, u runs from 0.5 / 64 to 63.5 / 64.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            t->setPixel(x, y, shade((float(x) + 0.5f) / float(width), (float(y) + 0.5f) / float(height)));
    return t;
}

std::shared_ptr<engine::Texture> PatternTextures::stripes(const std::string& name, int count, float dark) {
    // Each count is a white and dark pair: for 4, v = 0.2 gives floor(1.6) = 1, dark.
    return make(name, [=](float, float v) { return int(std::floor(v * float(count * 2))) % 2 ? grey(dark) : grey(1.0f); });
}

std::shared_ptr<engine::Texture> PatternTextures::sideStripes(const std::string& name, float width, float dark) {
    return make(name, [=](float u, float) {
        const bool side = std::fabs(u - 0.25f) < width * 0.5f || std::fabs(u - 0.75f) < width * 0.5f;
        return side ? grey(dark) : grey(1.0f);
    });
}

std::shared_ptr<engine::Texture> PatternTextures::twoTone(const std::string& name, float split, float dark) {
    return make(name, [=](float, float v) { return v < split ? grey(dark) : grey(1.0f); });
}

std::shared_ptr<engine::Texture> PatternTextures::gradient(const std::string& name, float dark) {
    return make(name, [=](float, float v) { return grey(dark + (1.0f - dark) * v); });
}

std::shared_ptr<engine::Texture> PatternTextures::dots(const std::string& name, int cells, float dark) {
    return make(name, [=](float u, float v) {
        const float cu = u * float(cells) - std::floor(u * float(cells)) - 0.5f;
        const float cv = v * float(cells) - std::floor(v * float(cells)) - 0.5f;
        // 0.09 is 0.3 squared: a dot's radius is 0.3 of its cell, so neighbours never touch.
        return cu * cu + cv * cv < 0.09f ? grey(dark) : grey(1.0f);
    });
}

std::shared_ptr<engine::Texture> PatternTextures::sole(const std::string& name, float width, float dark) {
    return make(name, [=](float u, float) { return u < width || u > 1.0f - width ? grey(dark) : grey(1.0f); });
}

std::shared_ptr<engine::Texture> PatternTextures::grain(const std::string& name, float low, int size) {
    auto t = std::make_shared<engine::Texture>(name, size, size, engine::COLOR_WHITE);
    // The hash ignores size, so a larger texture extends the same speckles rather than stretching
    // them.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) t->setPixel(x, y, grey(low + (1.0f - low) * hash01(uint32_t(x), uint32_t(y))));
    return t;
}

}  // namespace game
