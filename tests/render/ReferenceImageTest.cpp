// The reference-picture helpers: box filtering, the two difference measures, PNG files.
#include "ReferenceImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "RenderTestSupport.h"

using rendertest::RgbImage;

namespace {

// Pixels are listed row by row from the top, and there must be w × h of them, or boxDownscale
// rejects the picture as the wrong size. Alpha is filled with 255.
rendertest::Picture picture(int w, int h, const std::vector<std::array<uint8_t, 3>>& pixels) {
    rendertest::Picture p;
    p.width = w;
    p.height = h;
    for (const auto& c : pixels) p.rgba.insert(p.rgba.end(), {c[0], c[1], c[2], 255});
    return p;
}

RgbImage flat(int w, int h, uint8_t v) {
    RgbImage i;
    i.width = w;
    i.height = h;
    i.rgb.assign(size_t(w) * size_t(h) * 3, v);
    return i;
}

TEST(ReferenceImage, BoxDownscaleAveragesTheCoveredArea) {
    // Whole blocks: 4x2 into 2x1, each target pixel the mean of its 2x2 block.
    const rendertest::Picture blocks = picture(
        4, 2, {{0, 0, 0}, {100, 0, 0}, {0, 200, 0}, {0, 200, 40}, {0, 0, 0}, {100, 0, 0}, {0, 200, 0}, {0, 200, 0}});
    RgbImage small = rendertest::boxDownscale(blocks, 2, 1);
    ASSERT_EQ(small.width, 2);
    ASSERT_EQ(small.height, 1);
    // Red in the left block is (0 + 100 + 0 + 100) / 4 = 50, and the single blue 40 in the right
    // block spreads to 40 / 4 = 10.
    EXPECT_EQ(small.at(0, 0, 0), 50);
    EXPECT_EQ(small.at(1, 0, 1), 200);
    EXPECT_EQ(small.at(1, 0, 2), 10);
    // Part pixels: 3 into 2, the middle pixel shared half and half.
    small = rendertest::boxDownscale(picture(3, 1, {{90, 0, 0}, {0, 0, 0}, {0, 0, 150}}), 2, 1);
    EXPECT_EQ(small.at(0, 0, 0), 60) << "(90 + 0.5 x 0) / 1.5";
    EXPECT_EQ(small.at(1, 0, 2), 100) << "(0.5 x 0 + 150) / 1.5";
    EXPECT_EQ(small.at(1, 0, 0), 0) << "the first pixel does not reach the second target";
}

TEST(ReferenceImage, BoxDownscaleKeepsAFlatPictureFlatAtAnyRatio) {
    const RgbImage grey = flat(640, 360, 77);
    // The sizes cover a whole ratio (5), a fractional one (3.33), a strong one that differs by
    // axis (91.4 and 120) and no change at all. Weights that did not add up to 1 would shift the
    // grey.
    for (auto [w, h] : {std::pair{128, 72}, {192, 108}, {7, 3}, {640, 360}}) {
        const RgbImage small = rendertest::boxDownscale(grey, w, h);
        ASSERT_EQ(small.rgb.size(), size_t(w) * size_t(h) * 3);
        // Smallest and largest both being 77 proves it for every byte.
        EXPECT_EQ(*std::min_element(small.rgb.begin(), small.rgb.end()), 77) << w << "x" << h;
        EXPECT_EQ(*std::max_element(small.rgb.begin(), small.rgb.end()), 77) << w << "x" << h;
    }
    EXPECT_TRUE(rendertest::boxDownscale(grey, 641, 360).empty()) << "never enlarges";
}

TEST(ReferenceImage, DifferenceCountsMeanAndStrongPixels) {
    const RgbImage a = flat(10, 10, 100);
    RgbImage b = a;
    EXPECT_EQ(rendertest::compareImages(a, b, 64).meanAbs, 0.0);
    b.rgb[0] = 200;  // one channel of one pixel far off
    // Byte 16 is the green channel of the sixth pixel in the top row, and 164 - 100 is exactly 64.
    b.rgb[3 * 5 + 1] = 164;  // another pixel exactly at the threshold
    const rendertest::ImageDifference d = rendertest::compareImages(a, b, 64);
    // The two changed channels are averaged over all 10 × 10 × 3 = 300, and one outlier among 100
    // pixels gives the share of 0.01.
    EXPECT_NEAR(d.meanAbs, (100.0 + 64.0) / 300.0, 1e-9);
    EXPECT_DOUBLE_EQ(d.outlierShare, 0.01) << "only the pixel beyond the threshold counts";
    EXPECT_EQ(d.maxAbs, 100);
    // One missing row is enough to be reported as fully different, although the grey is the same.
    const rendertest::ImageDifference other = rendertest::compareImages(a, flat(10, 9, 100), 64);
    EXPECT_EQ(other.outlierShare, 1.0) << "images of different sizes never match";

    const RgbImage diff = rendertest::differencePicture(a, b, 64);
    EXPECT_EQ(diff.at(0, 0, 0), 255);
    EXPECT_EQ(diff.at(0, 0, 1), 0) << "the strong pixel is pure red";
    EXPECT_EQ(diff.at(5, 0, 1), 255) << "64 amplified four times, clamped";
    EXPECT_EQ(diff.at(9, 9, 0), 0);
}

TEST(ReferenceImage, PngRoundTripIsExact) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "sprint-reference-image-test";
    std::filesystem::create_directories(dir);
    RgbImage image = flat(5, 3, 0);
    // The 45 bytes step by 17 and wrap past 255, so byte 16 holds 272 - 256 = 16. Neighbouring
    // bytes always differ, so swapped channels or shifted rows would show in the comparison.
    for (size_t i = 0; i < image.rgb.size(); ++i) image.rgb[i] = uint8_t(i * 17);
    const std::string path = (dir / "round.png").string();
    ASSERT_TRUE(rendertest::writePng(path, image));
    RgbImage back;
    std::string error;
    ASSERT_TRUE(rendertest::loadPng(path, back, &error)) << error;
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.rgb, image.rgb);
    // A failed load must name the file in its message, which the next check looks for.
    EXPECT_FALSE(rendertest::loadPng((dir / "missing.png").string(), back, &error));
    EXPECT_NE(error.find("missing.png"), std::string::npos) << error;
    // The parent folders do not exist and writePng does not create them, so the write has to
    // report failure.
    EXPECT_FALSE(rendertest::writePng((dir / "no" / "such" / "dir.png").string(), image));
    std::filesystem::remove_all(dir);
}

}  // namespace
