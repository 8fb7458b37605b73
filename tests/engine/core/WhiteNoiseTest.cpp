// The generated sounds are pinned by this sequence: a change to it changes every one.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/WhiteNoise.h"

TEST(WhiteNoise, FollowsTheXorshiftSequenceAndNeverSticksAtZero) {
    engine::WhiteNoise n(1);
    const uint32_t expected[] = {270369u, 67634689u, 2647435461u, 307599695u, 2398689233u};
    for (uint32_t e : expected) EXPECT_EQ(n.bits(), e);
    // Zero would repeat itself forever; it starts like 1 instead.
    engine::WhiteNoise zero(0), one(1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(zero.bits(), one.bits());
}

TEST(WhiteNoise, EachScaleMapsTheSameBitsIntoMinusOneToOne) {
    struct Case {
        uint32_t seed;
    } cases[] = {{1u}, {0x77u}, {0x9e3779b9u}, {0xffffffffu}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        engine::WhiteNoise bits(c.seed), f(c.seed), d(c.seed), low(c.seed);
        double sum = 0.0;
        const int count = 20000;
        for (int i = 0; i < count; ++i) {
            const uint32_t b = bits.bits();
            const float vf = f.next();
            const double vd = d.nextDouble();
            const float v24 = low.next24();
            EXPECT_EQ(vd, double(b) / 2147483648.0 - 1.0);
            EXPECT_EQ(vf, float(b) / 2147483648.0f - 1.0f);
            EXPECT_EQ(v24, float(b & 0xffffffu) / 8388608.0f - 1.0f);
            ASSERT_GE(vd, -1.0);
            ASSERT_LT(vd, 1.0);
            ASSERT_GE(vf, -1.0f);
            ASSERT_LE(vf, 1.0f);
            ASSERT_GE(v24, -1.0f);
            ASSERT_LT(v24, 1.0f);
            sum += vd;
        }
        // White: no lean to either side.
        EXPECT_NEAR(sum / count, 0.0, 0.02);
    }
}
