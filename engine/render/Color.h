#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

/// Linear RGBA colour with float channels, nominally in [0, 1]; values outside are kept
/// (a colour made brighter than white stays so until it is written to 8 bits).
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    /// Opaque black by default, or the channels given.
    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}

    /// Parses "#rrggbb" or "#rrggbbaa" (the '#' optional, either case); nullopt otherwise.
    static std::optional<Color> fromHex(std::string_view hex);
    /// "#rrggbb" in lower case; channels clamped to [0, 1] and rounded to 8 bits.
    std::string toHex() const;
    /// "#rrggbbaa" in lower case, as toHex.
    std::string toHexWithAlpha() const;

    /// From hue (in turns; wrapped into [0, 1)), saturation and value. The result is not
    /// clamped, so a saturation above 1 may give channels outside [0, 1].
    static Color fromHSV(float h, float s, float v, float alpha = 1.0f);
    /// Hue in [0, 1), saturation and value, in x, y, z; grey has hue 0 and saturation 0.
    Vec3 toHSV() const;

    /// From 8-bit channels (0..255 → 0..1).
    static Color fromRGBA8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
    /// 8-bit channels, each clamped to [0, 1] and rounded.
    std::array<uint8_t, 4> toRGBA8() const;

    /// As (r, g, b, a) for shader uniforms, and back.
    Vec4 toVec4() const { return Vec4(r, g, b, a); }
    static Color fromVec4(const Vec4& v) { return Color(v.x, v.y, v.z, v.w); }
    /// Channel-wise interpolation with t clamped to [0, 1].
    static Color lerp(const Color& from, const Color& to, float t);

    /// Exact channel equality.
    bool operator==(const Color& o) const = default;
    /// Channel-wise product, alpha included.
    Color operator*(const Color& o) const { return Color(r * o.r, g * o.g, b * o.b, a * o.a); }
    /// Every channel, alpha included, times s.
    Color operator*(float s) const { return Color(r * s, g * s, b * s, a * s); }
};

/// Common colours; COLOR_CLEAR is transparent black.
inline constexpr Color COLOR_WHITE{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color COLOR_BLACK{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color COLOR_CLEAR{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Color COLOR_GREY{0.5f, 0.5f, 0.5f, 1.0f};

}  // namespace engine
