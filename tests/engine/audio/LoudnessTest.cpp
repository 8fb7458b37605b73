/*
 * Checks loudness measurement and normalisation on generated 440 Hz sines, whose levels can be
 * worked out by hand, and on silence.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/Loudness.h"

using engine::Loudness;

namespace {
constexpr int RATE = 22050;

std::vector<float> sine(float amplitude, double seconds) {
    std::vector<float> s(size_t(RATE * seconds));
    for (size_t i = 0; i < s.size(); ++i) s[i] = amplitude * float(std::sin(2.0 * 3.14159265358979 * 440.0 * double(i) / RATE));
    return s;
}
}  // namespace

TEST(Loudness, MeasuresTheLoudestWindowSoSilenceAroundASoundDoesNotCount) {
    // A sine's mean square is half its amplitude squared: 10 * log10(0.5) = -3.01 dB. A tenth of
    // the amplitude takes off another 20 dB.
    EXPECT_NEAR(Loudness::shortTermDb(sine(1.0f, 1.0), RATE), -3.01f, 0.05f) << "a full-scale sine";
    EXPECT_NEAR(Loudness::shortTermDb(sine(0.1f, 1.0), RATE), -23.01f, 0.05f);
    std::vector<float> tail = sine(0.5f, 0.5);
    tail.resize(size_t(RATE * 5), 0.0f);  // four and a half seconds of silence after it
    EXPECT_NEAR(Loudness::shortTermDb(tail, RATE), Loudness::shortTermDb(sine(0.5f, 0.5), RATE), 0.05f);
    // Zero power has no finite logarithm, so no samples and all-zero samples must both give a very
    // low reading and not NaN, which would fail this comparison.
    EXPECT_LE(Loudness::shortTermDb({}, RATE), -199.0f);
    EXPECT_LE(Loudness::shortTermDb(std::vector<float>(1000, 0.0f), RATE), -199.0f);
}

TEST(Loudness, NormalisesToTheTargetUnderThePeakLimit) {
    struct Case {
        float amplitude, target, limit;
    };
    // The last case comes nearest its limit: -6 dB needs an amplitude of about 0.71, still under
    // 0.8, so each target can be met in full.
    for (Case c : {Case{0.01f, -20.0f, 1.0f}, Case{0.9f, -20.0f, 1.0f}, Case{0.05f, -6.0f, 0.8f}}) {
        SCOPED_TRACE(c.amplitude);
        std::vector<float> s = sine(c.amplitude, 1.0);
        Loudness::normalise(s, RATE, c.target, c.limit);
        EXPECT_NEAR(Loudness::shortTermDb(s, RATE), c.target, 0.3f);
        float peak = 0.0f;
        for (float v : s) peak = std::max(peak, std::fabs(v));
        EXPECT_LE(peak, c.limit);
    }
    // No gain can lift silence to a target; it must come back unchanged.
    std::vector<float> silent(100, 0.0f);
    Loudness::normalise(silent, RATE, -20.0f, 1.0f);
    EXPECT_EQ(silent, std::vector<float>(100, 0.0f));
}
