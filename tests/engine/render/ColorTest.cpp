/*
 * Converts colours between hex text, HSV triples and float RGBA, mostly in both directions, so
 * that a reader and its matching writer check each other. Tables of known pairs pin the absolute
 * values, and a sweep over the hues covers the angles between them. Floats are compared with a
 * small tolerance through a shared helper, while the 8-bit bytes and strings must match exactly.
 */
#include <gtest/gtest.h>

#include "engine/render/Color.h"

using namespace engine;

namespace {

void expectColor(const Color& got, const Color& want, float eps = 1e-5f) {
    EXPECT_NEAR(got.r, want.r, eps);
    EXPECT_NEAR(got.g, want.g, eps);
    EXPECT_NEAR(got.b, want.b, eps);
    EXPECT_NEAR(got.a, want.a, eps);
}

}  // namespace

TEST(Color, HexParsesAndRoundTrips) {
    struct Case {
        const char* text;
        std::array<uint8_t, 4> bytes;
        const char* canonical;
    } cases[] = {
        {"#5962ff", {0x59, 0x62, 0xff, 255}, "#5962ff"},
        {"#FFA8A8", {0xff, 0xa8, 0xa8, 255}, "#ffa8a8"},
        {"666666", {0x66, 0x66, 0x66, 255}, "#666666"},
        {"#00056180", {0x00, 0x05, 0x61, 0x80}, "#000561"},
        {"#000000", {0, 0, 0, 255}, "#000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = Color::fromHex(c.text);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->toRGBA8(), c.bytes);
        EXPECT_EQ(parsed->toHex(), c.canonical);
        // toHex drops alpha, as the "#00056180" row shows with its canonical "#000561", so the
        // full round trip has to go through toHexWithAlpha.
        EXPECT_EQ(Color::fromHex(parsed->toHexWithAlpha())->toRGBA8(), c.bytes) << "alpha survives too";
    }
    // Six digits parse with or without '#', and eight digits carry alpha. "#12345g" has a valid
    // length but fails on its last digit.
    for (const char* bad : {"", "#", "#12345", "#1234567", "#12345g", "blue", "#ff00ff00ff"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Color::fromHex(bad).has_value());
    }
    // Writing clamps and rounds to the nearest 8-bit step.
    EXPECT_EQ(Color(1.7f, -0.2f, 0.5f).toHex(), "#ff0080");
    // 0.25 × 255 = 63.75, which rounds to 64, or 0x40.
    EXPECT_EQ(Color(0.0f, 0.0f, 0.0f, 0.25f).toHexWithAlpha(), "#00000040");
}

TEST(Color, HsvConversionsMatchKnownColoursAndRoundTrip) {
    struct Case {
        Vec3 hsv;
        Color rgb;
    } known[] = {
        {{0.0f, 1.0f, 1.0f}, {1, 0, 0}},          {{1.0f / 3.0f, 1.0f, 1.0f}, {0, 1, 0}},
        {{2.0f / 3.0f, 1.0f, 1.0f}, {0, 0, 1}},   {{1.0f / 6.0f, 1.0f, 1.0f}, {1, 1, 0}},
        {{0.5f, 0.5f, 0.8f}, {0.4f, 0.8f, 0.8f}}, {{0.0f, 0.0f, 0.6f}, {0.6f, 0.6f, 0.6f}},
        {{0.06f, 0.6f, 0.6f}, {0.6f, 0.3696f, 0.24f}},
    };
    for (const Case& c : known) {
        SCOPED_TRACE(testing::Message() << c.hsv.x << " " << c.hsv.y << " " << c.hsv.z);
        expectColor(Color::fromHSV(c.hsv.x, c.hsv.y, c.hsv.z), c.rgb);
        Vec3 back = c.rgb.toHSV();
        // A grey has no hue of its own, so toHSV must report 0 when saturation is 0.
        EXPECT_NEAR(back.x, c.hsv.y == 0.0f ? 0.0f : c.hsv.x, 1e-5f);
        EXPECT_NEAR(back.y, c.hsv.y, 1e-5f);
        EXPECT_NEAR(back.z, c.hsv.z, 1e-5f);
    }
    expectColor(Color::fromHSV(1.0f, 1.0f, 1.0f), Color(1, 0, 0));  // hue 1 is a full turn
    expectColor(Color::fromHSV(-0.25f, 1.0f, 1.0f), Color::fromHSV(0.75f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(Color::fromHSV(0.2f, 1.0f, 1.0f, 0.3f).a, 0.3f);

    // Every hue sector survives a round trip.
    for (int i = 0; i < 24; ++i) {
        // Steps of 1/24 put four samples in each sixth of the circle, boundaries included. The
        // loop stops at 23 because hue 1 is the same red as hue 0 and could not come back as 1.
        float h = float(i) / 24.0f;
        Vec3 hsv = Color::fromHSV(h, 0.7f, 0.9f).toHSV();
        EXPECT_NEAR(hsv.x, h, 1e-5f) << i;
        EXPECT_NEAR(hsv.y, 0.7f, 1e-5f) << i;
        EXPECT_NEAR(hsv.z, 0.9f, 1e-5f) << i;
    }
}

TEST(Color, OversaturatedHsvIsNotClamped) {
    // A button brightened by tripling its saturation leaves the displayable range.
    Color base(0.4f, 0.8f, 0.8f);
    Vec3 hsv = base.toHSV();
    // The base has saturation (0.8 − 0.4) / 0.8 = 0.5. Tripled to 1.5, it gives red = 0.8 × (1 −
    // 1.5) = −0.4.
    Color vivid = Color::fromHSV(hsv.x, hsv.y * 3.0f, hsv.z);
    EXPECT_LT(vivid.r, 0.0f);
    Vec3 again = vivid.toHSV();
    // Hue and value come through the out-of-range colour intact, so putting the old saturation
    // back restores the base.
    Color back = Color::fromHSV(again.x, hsv.y, again.z);
    EXPECT_NEAR(back.g, base.g, 1e-5f);
}
