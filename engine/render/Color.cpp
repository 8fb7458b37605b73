/*
 * Converts colours between float channels and hex text, 8-bit channels and hue, saturation and
 * value. Hex goes through bytes both ways: parsing fills four and hands them to fromRGBA8,
 * printing takes its digits from toRGBA8, so clamping and rounding happen in toByte alone. The HSV
 * pair works on the floats directly and clamps no channel.
 */
#include "engine/render/Color.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

uint8_t toByte(float v) {
    if (!(v > 0.0f)) return 0;  // NaN too
    if (v >= 1.0f) return 255;
    // Halves round up: 0.5 gives 127.5 and so 128. The tests above keep the result within a byte.
    return uint8_t(std::lround(v * 255.0f));
}

void putByte(std::string& out, uint8_t v) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    out.push_back(DIGITS[v >> 4]);
    out.push_back(DIGITS[v & 15]);
}

}  // namespace

std::optional<Color> Color::fromHex(std::string_view hex) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    // Alpha starts at 255, so six digits give an opaque colour: "ff8000" fills 255, 128, 0 and
    // leaves the last entry.
    uint8_t bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = hexDigit(hex[i]);
        int lo = hexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i / 2] = uint8_t(hi * 16 + lo);
    }
    return fromRGBA8(bytes[0], bytes[1], bytes[2], bytes[3]);
}

std::string Color::toHex() const {
    std::string out = "#";
    auto c = toRGBA8();
    for (int i = 0; i < 3; ++i) putByte(out, c[size_t(i)]);
    return out;
}

std::string Color::toHexWithAlpha() const {
    std::string out = toHex();
    putByte(out, toRGBA8()[3]);
    return out;
}

Color Color::fromHSV(float h, float s, float v, float alpha) {
    float hue = h - std::floor(h);
    // A hue of -1e-9 wraps to exactly 1.0, which would land in the default case with f = 0 and
    // turn red into magenta.
    if (!(hue < 1.0f)) hue = 0.0f;  // floor round-off just below an integer, or NaN
    float sector = hue * 6.0f;
    int i = int(sector);
    float f = sector - float(i);
    float p = v * (1.0f - s);
    float q = v * (1.0f - s * f);
    float t = v * (1.0f - s * (1.0f - f));
    switch (i) {
        case 0: return Color(v, t, p, alpha);
        case 1: return Color(q, v, p, alpha);
        case 2: return Color(p, v, t, alpha);
        case 3: return Color(p, q, v, alpha);
        case 4: return Color(t, p, v, alpha);
        default: return Color(v, p, q, alpha);
    }
}

Vec3 Color::toHSV() const {
    float mx = std::max({r, g, b});
    float mn = std::min({r, g, b});
    float delta = mx - mn;
    float s = mx > 0.0f ? delta / mx : 0.0f;
    float h = 0.0f;
    if (delta > 0.0f) {
        // The largest channel picks the base sector and the other two shift it by up to one: (0,
        // 0.5, 1) gives 4 - 0.5 = 3.5, a hue of 0.583.
        if (mx == r)
            h = (g - b) / delta;
        else if (mx == g)
            h = 2.0f + (b - r) / delta;
        else
            h = 4.0f + (r - g) / delta;
        h /= 6.0f;
        // Red with more blue than green comes out negative: (1, 0, 0.5) gives -0.083, stored as
        // 0.917. Adding 1 to a tiny negative can round to 1.0, hence the second test.
        if (h < 0.0f) h += 1.0f;
        if (h >= 1.0f) h -= 1.0f;
    }
    return Vec3(h, s, mx);
}

Color Color::fromRGBA8(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    return Color(float(red) / 255.0f, float(green) / 255.0f, float(blue) / 255.0f, float(alpha) / 255.0f);
}

std::array<uint8_t, 4> Color::toRGBA8() const { return {toByte(r), toByte(g), toByte(b), toByte(a)}; }

Color Color::lerp(const Color& from, const Color& to, float t) {
    float k = clamp01(t);
    return Color(lerpf(from.r, to.r, k), lerpf(from.g, to.g, k), lerpf(from.b, to.b, k), lerpf(from.a, to.a, k));
}

}  // namespace engine
