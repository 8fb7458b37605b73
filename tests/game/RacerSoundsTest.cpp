// The racer's own generated sounds: real samples of the documented lengths, never clipping,
// the same on every run; the wind loops without a jump at the seam.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "game/assets/RacerSounds.h"

using game::RacerSounds;

TEST(RacerSounds, AreAudibleClipsOfTheirLengthWithinFullScale) {
    struct Case {
        const char* name;
        std::shared_ptr<engine::AudioClip> clip;
        double seconds;
    };
    const Case cases[] = {{"Footfall", RacerSounds::footfall(), 0.12}, {"Wind", RacerSounds::wind(), 2.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.clip->name(), c.name);
        EXPECT_EQ(c.clip->sampleRate(), RacerSounds::SAMPLE_RATE);
        ASSERT_TRUE(c.clip->hasSamples());
        EXPECT_NEAR(c.clip->length(), c.seconds, 0.005);
        float peak = 0.0f, energy = 0.0f;
        for (float s : c.clip->samples()) {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::fabs(s));
            energy += s * s;
        }
        EXPECT_LE(peak, 0.9f + 1e-5f) << "headroom below full scale";
        EXPECT_GT(peak, 0.5f);
        EXPECT_GT(energy / float(c.clip->samples().size()), 1e-4f) << "not silence";
    }
    EXPECT_LT(std::fabs(RacerSounds::footfall()->samples().back()), 0.05f) << "a footfall dies away";
    // The wind's end leads into its start no more abruptly than the sound moves anyway.
    const std::vector<float>& w = RacerSounds::wind()->samples();
    float biggestStep = 0.0f;
    for (size_t i = 1; i < w.size(); ++i) biggestStep = std::max(biggestStep, std::fabs(w[i] - w[i - 1]));
    EXPECT_LE(std::fabs(w.front() - w.back()), biggestStep);
}
