/*
 * Checks textures that store 8-bit RGBA pixels in memory, and render targets that hand their
 * picture over to them. Sampling is compared with hand-computed colours at pixel centres, edges
 * and points outside the image. A render target copies in one of two ways: with a CPU picture the
 * bytes go across at once, while with a GPU picture the texture is only marked and queued until
 * the pending copies are taken. A target needs a picture before either kind of copy succeeds, and
 * resizing discards it.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

const Color RED(1, 0, 0), GREEN(0, 1, 0), BLUE(0, 0, 1);

/// 2 × 2: red at (0, 0), green at (1, 0), blue at (0, 1), white at (1, 1).
Texture quad() {
    Texture t("quad", 2, 2);
    t.setPixel(0, 0, RED);
    t.setPixel(1, 0, GREEN);
    t.setPixel(0, 1, BLUE);
    t.setPixel(1, 1, COLOR_WHITE);
    return t;
}

void expectColor(const Color& got, const Color& want) {
    EXPECT_NEAR(got.r, want.r, 1e-5f);
    EXPECT_NEAR(got.g, want.g, 1e-5f);
    EXPECT_NEAR(got.b, want.b, 1e-5f);
    EXPECT_NEAR(got.a, want.a, 1e-5f);
}

}  // namespace

TEST(Texture, SamplingAtCornersCentreAndOutside) {
    Texture t = quad();
    struct Case {
        float u, v;
        Color point;
        std::optional<Color> bilinear;  ///< unset where only the point sample is exact
    } cases[] = {
        {0.0f, 0.0f, RED, RED},
        {1.0f, 0.0f, GREEN, GREEN},  // u = 1 is the right edge: clamped to the last column
        {0.0f, 1.0f, BLUE, BLUE},
        {1.0f, 1.0f, COLOR_WHITE, COLOR_WHITE},
        {0.25f, 0.25f, RED, RED},  // the centre of the first pixel
        {0.5f, 0.5f, COLOR_WHITE, Color(0.5f, 0.5f, 0.5f)},
        {0.5f, 0.25f, GREEN, Color(0.5f, 0.5f, 0.0f)},
        {0.49f, 0.49f, RED, std::nullopt},
        {-3.0f, 0.75f, BLUE, BLUE},
        {7.0f, -2.0f, GREEN, GREEN},
    };
    // With two pixels a side, the centres lie at 0.25 and 0.75, so (0.5, 0.5) is midway between
    // all four and blends to (0.5, 0.5, 0.5). The point sample there takes pixel floor(0.5 × 2) =
    // 1 on both axes, which is white.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "u=" << c.u << " v=" << c.v);
        expectColor(t.getPixelPoint(c.u, c.v), c.point);
        if (c.bilinear) expectColor(t.getPixelBilinear(c.u, c.v), *c.bilinear);
    }
    // At 0.49 the first column and row weigh 0.52 and the second 0.48. Red comes from the red and
    // white pixels: 0.52² + 0.48² = 0.5008, just above half. Blue comes from the second row alone,
    // so it is 0.48.
    Color nearCentre = t.getPixelBilinear(0.49f, 0.49f);
    EXPECT_GT(nearCentre.r, 0.5f) << "closer to the red pixel";
    EXPECT_LT(nearCentre.b, 0.5f);
}

TEST(Texture, PointSamplingPicksFloorOfUTimesWidth) {
    // A palette strip: the colour picker reads the pixel (⌊u × w⌋, ⌊v × h⌋).
    Texture strip("palette", 4, 1);
    for (int x = 0; x < 4; ++x) strip.setPixel(x, 0, Color(float(x) / 4.0f, 0, 0));
    struct Case {
        float u;
        int pixel;
    } cases[] = {{0.0f, 0}, {0.2499f, 0}, {0.25f, 1}, {0.74f, 2}, {0.99f, 3}, {1.0f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.u);
        // The expected colour is read back from the strip, so 8-bit rounding affects both sides
        // equally. For u = 0.74, 0.74 × 4 = 2.96 selects pixel 2; u = 1 would give 4 and is held
        // at 3.
        EXPECT_EQ(strip.getPixelPoint(c.u, 0.5f), strip.getPixel(c.pixel, 0));
    }
}

TEST(Texture, PixelsAreStoredAsRgba8) {
    Texture t("t", 3, 2, Color(0.5f, 0.25f, 1.0f, 0.0f));
    ASSERT_EQ(t.pixels().size(), 3u * 2u * 4u);
    // Byte 4 begins the second pixel. 0.5 × 255 = 127.5 rounds to 128, and 0.25 × 255 = 63.75
    // rounds to 64.
    EXPECT_EQ(t.pixels()[4], 128);
    EXPECT_EQ(t.pixels()[5], 64);
    EXPECT_EQ(t.pixels()[6], 255);
    EXPECT_EQ(t.pixels()[7], 0);
    // The revision rises when a write changes the texture, so a holder can compare numbers to
    // notice new pixels.
    uint64_t before = t.revision();
    t.setPixel(2, 1, RED);
    EXPECT_GT(t.revision(), before);
    EXPECT_EQ(t.pixels()[(1 * 3 + 2) * 4], 255) << "row-major from row 0";
    before = t.revision();
    t.setPixel(3, 0, RED);
    t.setPixel(-1, 0, RED);
    EXPECT_EQ(t.revision(), before) << "writes outside are ignored";
    // A 3 × 2 texture needs exactly 24 bytes; a buffer of 5 is refused.
    EXPECT_FALSE(t.setPixels(std::vector<uint8_t>(5)));
    EXPECT_TRUE(t.setPixels(std::vector<uint8_t>(24, 255)));
    EXPECT_EQ(t.getPixel(0, 0), COLOR_WHITE);
    EXPECT_EQ(Texture().getPixelBilinear(0.5f, 0.5f), COLOR_CLEAR) << "an empty texture samples clear";
    // A negative width becomes 0.
    EXPECT_EQ(Texture("n", -4, 2).width(), 0);
}

TEST(RenderTarget, CpuPictureCopiesIntoATexture) {
    RenderTarget target("Delayed", 4, 2);
    Texture frame;
    EXPECT_FALSE(target.copyTo(frame)) << "nothing was drawn yet";
    // Three bytes per pixel give 24, but the target expects four, which is 32.
    EXPECT_FALSE(target.setCpuPixels(std::vector<uint8_t>(4 * 2 * 3)));
    std::vector<uint8_t> picture(4 * 2 * 4, 0);
    // Pixel (3, 1) is number 1 × 4 + 3 = 7, so its bytes start at 28, with green at 29 and alpha
    // at 31.
    picture[(1 * 4 + 3) * 4 + 1] = 255;  // pixel (3, 1) green
    picture[(1 * 4 + 3) * 4 + 3] = 255;
    ASSERT_TRUE(target.setCpuPixels(picture));
    ASSERT_TRUE(target.copyTo(frame));
    // The texture started empty and took its size from the target.
    EXPECT_EQ(frame.width(), 4);
    EXPECT_EQ(frame.height(), 2);
    EXPECT_EQ(frame.getPixel(3, 1), GREEN);
    target.resize(8, 8);
    EXPECT_TRUE(target.cpuPixels().empty()) << "a resized target has no picture";
    EXPECT_FLOAT_EQ(RenderTarget("r", 1920, 1080).aspect(), 16.0f / 9.0f);
}

TEST(RenderTarget, GpuPictureQueuesCopiesUntilTheRendererTakesThem) {
    RenderTarget target("Delayed", 4, 2);
    // With readback off, the picture stays on the GPU and copyTo can only record which texture
    // should receive it.
    target.cpuReadback = false;
    auto frame = std::make_shared<Texture>("Frame", 1, 1, GREEN);
    EXPECT_FALSE(target.copyTo(frame)) << "nothing drawn yet";
    // A failed copy leaves the texture as it was.
    EXPECT_FALSE(frame->gpuOnly());
    target.markDrawnOnGpu();
    EXPECT_TRUE(target.hasPicture());
    ASSERT_TRUE(target.copyTo(frame));
    EXPECT_TRUE(frame->gpuOnly());
    EXPECT_EQ(frame->width(), 4);
    EXPECT_EQ(frame->height(), 2);
    EXPECT_TRUE(frame->pixels().empty()) << "no CPU copy is made";
    EXPECT_EQ(frame->getPixel(0, 0), COLOR_CLEAR);
    frame->setPixel(0, 0, GREEN);
    EXPECT_TRUE(frame->pixels().empty()) << "writes to a GPU-only picture are ignored";
    auto pending = target.takePendingCopies();
    ASSERT_EQ(pending.size(), 1u);
    // The queue holds weak pointers, so a pending copy does not keep its texture alive, and
    // whoever takes it has to lock it first.
    EXPECT_EQ(pending[0].lock(), frame);
    EXPECT_TRUE(target.takePendingCopies().empty()) << "handed over once";
    EXPECT_FALSE(target.copyTo(std::shared_ptr<Texture>())) << "no texture";
    // A CPU picture, once there is one, is copied at once instead.
    ASSERT_TRUE(target.setCpuPixels(std::vector<uint8_t>(4 * 2 * 4, 255)));
    ASSERT_TRUE(target.copyTo(frame));
    // The copied bytes turn the texture back into one with readable pixels, and nothing is queued
    // for it.
    EXPECT_FALSE(frame->gpuOnly());
    EXPECT_EQ(frame->getPixel(3, 1), COLOR_WHITE);
    EXPECT_TRUE(target.takePendingCopies().empty());
    target.resize(2, 2);
    EXPECT_FALSE(target.hasPicture()) << "a resized target has no picture";
}
