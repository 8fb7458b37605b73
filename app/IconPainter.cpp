#include "IconPainter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct Rgba {
    float r, g, b, a;
};

constexpr Rgba CLEAR{0, 0, 0, 0};
constexpr Rgba TILE{0x2F / 255.0f, 0x6B / 255.0f, 1.0f, 1.0f};
constexpr Rgba TRACK{0xB5 / 255.0f, 0x44 / 255.0f, 0x2F / 255.0f, 1.0f};
constexpr Rgba GRASS{0.27f, 0.62f, 0.3f, 1.0f};
constexpr Rgba LINE{1.0f, 1.0f, 1.0f, 1.0f};

// Samples per pixel along each axis: edges come out smooth even at 16 pixels.
constexpr int SUPERSAMPLE = 4;

// Distance from (x, y) to the horizontal segment from (-half, 0) to (half, 0): the
// track's oval is every point at a fixed distance from it.
float ovalDistance(float x, float y, float half) {
    const float cx = std::clamp(x, -half, half);
    return std::hypot(x - cx, y);
}

// The colour at (x, y) in [-1, 1]², y down.
Rgba colourAt(float x, float y) {
    // Tile: a rounded square with a margin.
    constexpr float EDGE = 0.94f, RADIUS = 0.34f;
    const float qx = std::max(std::fabs(x) - (EDGE - RADIUS), 0.0f);
    const float qy = std::max(std::fabs(y) - (EDGE - RADIUS), 0.0f);
    if (std::hypot(qx, qy) > RADIUS) return CLEAR;
    // Track: a ring around the oval's centre line, with two lane lines inside it.
    constexpr float HALF = 0.28f, INNER = 0.28f, OUTER = 0.58f, LINE_WIDTH = 0.035f;
    const float d = ovalDistance(x, y * 1.05f, HALF);
    if (d < INNER - LINE_WIDTH) return GRASS;
    if (d > OUTER + LINE_WIDTH) return TILE;
    for (float lane : {INNER, INNER + (OUTER - INNER) / 2.0f, OUTER})
        if (std::fabs(d - lane) < LINE_WIDTH) return LINE;
    return TRACK;
}

}  // namespace

std::vector<uint8_t> IconPainter::paint(int size) {
    if (size < 1) return {};
    std::vector<uint8_t> out(size_t(size) * size_t(size) * 4);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            // Premultiplied sums, so transparent samples do not darken the edge.
            std::array<float, 4> sum{};
            for (int sy = 0; sy < SUPERSAMPLE; ++sy) {
                for (int sx = 0; sx < SUPERSAMPLE; ++sx) {
                    const float x = (float(px) + (float(sx) + 0.5f) / SUPERSAMPLE) / float(size) * 2.0f - 1.0f;
                    const float y = (float(py) + (float(sy) + 0.5f) / SUPERSAMPLE) / float(size) * 2.0f - 1.0f;
                    const Rgba c = colourAt(x, y);
                    sum[0] += c.r * c.a;
                    sum[1] += c.g * c.a;
                    sum[2] += c.b * c.a;
                    sum[3] += c.a;
                }
            }
            const float n = float(SUPERSAMPLE * SUPERSAMPLE);
            const float alpha = sum[3] / n;
            uint8_t* p = &out[(size_t(py) * size_t(size) + size_t(px)) * 4];
            for (int i = 0; i < 3; ++i) {
                const float c = alpha > 0.0f ? sum[size_t(i)] / sum[3] : 0.0f;
                p[i] = uint8_t(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
            }
            p[3] = uint8_t(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
        }
    }
    return out;
}
