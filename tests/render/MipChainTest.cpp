// The mipmap levels made on the CPU against the ones the GL driver makes itself from the
// same picture, and the texture cache's uploads sampled at their smaller levels.
#include <gtest/gtest.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlTextureCache.h"
#include "engine/render/gl/MipChain.h"

namespace {

std::vector<uint8_t> noise(int width, int height, uint32_t seed) {
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (uint8_t& b : rgba) {
        seed = seed * 1664525u + 1013904223u;
        b = uint8_t(seed >> 24);
    }
    return rgba;
}

// The level `level` of the bound texture, read back.
std::vector<uint8_t> readLevel(GLint level, int& width, int& height) {
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int d = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) d = std::max(d, std::abs(int(a[i]) - int(b[i])));
    return d;
}

TEST(MipChain, MatchesTheDriversOwnLevelsForEvenOddAndThinPictures) {
    if (!rendertest::renderer()) GTEST_SKIP() << "no OpenGL context on this machine";
    struct Size {
        int width, height;
    };
    // The crowd's strip, a square, odd sides (blended across three texels), lines either way.
    const Size sizes[] = {{8, 64}, {64, 64}, {5, 3}, {7, 12}, {1, 9}, {6, 1}, {256, 32}};
    for (const Size& s : sizes) {
        const std::vector<uint8_t> picture = noise(s.width, s.height, uint32_t(s.width * 131 + s.height));
        GLuint tex = 0;
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, s.width, s.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        const std::vector<engine::MipChain::Level> ours = engine::MipChain::below(picture, s.width, s.height);
        const int expectedLevels = int(std::log2(std::max(s.width, s.height)));
        ASSERT_EQ(int(ours.size()), expectedLevels) << s.width << "x" << s.height;
        engine::MipChain::Level above{s.width, s.height, picture};
        for (size_t l = 0; l < ours.size(); ++l) {
            engine::MipChain::Level theirs;
            theirs.rgba = readLevel(GLint(l + 1), theirs.width, theirs.height);
            ASSERT_EQ(ours[l].width, theirs.width) << s.width << "x" << s.height << " level " << l + 1;
            ASSERT_EQ(ours[l].height, theirs.height) << s.width << "x" << s.height << " level " << l + 1;
            // The same filter: from the driver's level above, the driver's level to within the
            // rounding of its fixed-point arithmetic, a step either way.
            EXPECT_LE(largestDifference(engine::MipChain::halve(above).rgba, theirs.rgba), 1)
                << s.width << "x" << s.height << " level " << l + 1;
            // The whole chain: those roundings add up by a step at most every other level.
            EXPECT_LE(largestDifference(ours[l].rgba, theirs.rgba), 3) << s.width << "x" << s.height << " level " << l + 1;
            above = std::move(theirs);
        }
        glDeleteTextures(1, &tex);
    }
}

TEST(MipChain, EvenSidesAverageTwoByTwoBlocksAndTheChainEndsAtOneTexel) {
    // Two by two: one texel, the mean of the four (rounded); a 1 × 1 has nothing below it.
    const std::vector<uint8_t> quad = {0, 10, 200, 255, 100, 10, 200, 255, 0, 20, 100, 0, 101, 20, 100, 0};
    const std::vector<engine::MipChain::Level> l = engine::MipChain::below(quad, 2, 2);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].width, 1);
    EXPECT_EQ(l[0].height, 1);
    EXPECT_EQ(l[0].rgba, (std::vector<uint8_t>{50, 15, 150, 128}));
    EXPECT_TRUE(engine::MipChain::below({1, 2, 3, 4}, 1, 1).empty());
    EXPECT_TRUE(engine::MipChain::below({1, 2, 3}, 1, 1).empty()) << "too few bytes";
    EXPECT_TRUE(engine::MipChain::below({}, 0, 4).empty());
}

TEST(MipChain, TheCacheUploadsEveryLevelAndRefreshesThemWhenThePixelsChange) {
    if (!rendertest::renderer()) GTEST_SKIP() << "no OpenGL context on this machine";
    engine::GlTextureCache cache;
    auto t = std::make_shared<engine::Texture>("Checks", 16, 4, engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    GLuint id = cache.get(t);
    ASSERT_NE(id, 0u);
    glBindTexture(GL_TEXTURE_2D, id);
    int w = 0, h = 0;
    std::vector<uint8_t> smallest = readLevel(4, w, h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(smallest, (std::vector<uint8_t>{255, 0, 0, 255}));
    // New pixels of the same size: the levels below follow, not only the top one.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x) t->setPixel(x, y, engine::Color(0.0f, 0.0f, 1.0f, 1.0f));
    ASSERT_EQ(cache.get(t), id);
    glBindTexture(GL_TEXTURE_2D, id);
    smallest = readLevel(4, w, h);
    EXPECT_EQ(smallest, (std::vector<uint8_t>{0, 0, 255, 255}));
}

}  // namespace
