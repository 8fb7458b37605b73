/*
 * Synthesises a short decaying thump and a looping bed of filtered noise, and hands them out as
 * shared clips. The accessors give AudioClip::deferred a maker function and a sample count, and
 * the same constants size the makers' buffers, so the two agree. Noise and filters start from
 * fixed values inside the makers, which keeps the samples repeatable.
 */
#include "game/assets/RacerSounds.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/WhiteNoise.h"

namespace game {

namespace {

constexpr float TWO_PI = 6.28318530718f;
constexpr float RATE = float(RacerSounds::SAMPLE_RATE);

/// One-pole low-pass: `k` in (0, 1], smaller is darker.
struct LowPass {
    float k, y = 0.0f;
    float operator()(float x) { return y += k * (x - y); }
};

/// Scales `s` to a 0.9 peak.
std::vector<float> normalised(std::vector<float> s) {
    float peak = 0.0f;
    for (float x : s) peak = std::max(peak, std::fabs(x));
    // A silent buffer has peak 0 and is returned as it is, which avoids dividing by zero.
    if (peak > 0.0f)
        for (float& x : s) x *= 0.9f / peak;
    return s;
}

const size_t FOOTFALL_SAMPLES = size_t(0.12f * RATE);
const size_t WIND_SAMPLES = size_t(2.0f * RATE);

std::vector<float> makeFootfall() {
    std::vector<float> s(FOOTFALL_SAMPLES, 0.0f);
    engine::WhiteNoise noise(0x51f15eu);
    LowPass grit{0.5f};
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / RATE;
        // The 70 Hz thump falls to 1/e in about 22 ms and the grit in 12.5 ms, so the noise marks
        // just the impact.
        s[i] = std::sin(TWO_PI * 70.0f * t) * std::exp(-t * 45.0f) + grit(noise.next24()) * std::exp(-t * 80.0f) * 0.5f;
    }
    return normalised(std::move(s));
}

std::vector<float> makeWind() {
    // Made a little long, then its ends are crossfaded into each other so the loop has no seam.
    const size_t fade = size_t(0.3f * RATE);
    std::vector<float> s(WIND_SAMPLES + fade, 0.0f);
    engine::WhiteNoise noise(0x77u);
    LowPass a{0.04f}, b{0.04f};
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / RATE;
        // The product of sines stays within -1 to 1, so the gust gain stays between 0.2 and 1.
        const float gust = 0.6f + 0.4f * std::sin(TWO_PI * 0.9f * t) * std::sin(TWO_PI * 0.37f * t);
        s[i] = b(a(noise.next24())) * gust;
    }
    // At i = 0 the output is wholly s[size - fade], the sample that followed the last one kept, so
    // wrapping from end to start continues the same waveform.
    for (size_t i = 0; i < fade; ++i) {
        const float t = float(i) / float(fade);
        s[i] = s[i] * t + s[s.size() - fade + i] * (1.0f - t);
    }
    s.resize(s.size() - fade);
    return normalised(std::move(s));
}

}  // namespace

std::shared_ptr<engine::AudioClip> RacerSounds::footfall() {
    // Made when first played: a headless race never pays for it.
    static const std::shared_ptr<engine::AudioClip> c =
        engine::AudioClip::deferred("Footfall", FOOTFALL_SAMPLES, SAMPLE_RATE, makeFootfall);
    return c;
}

std::shared_ptr<engine::AudioClip> RacerSounds::wind() {
    static const std::shared_ptr<engine::AudioClip> c =
        engine::AudioClip::deferred("Wind", WIND_SAMPLES, SAMPLE_RATE, makeWind);
    return c;
}

}  // namespace game
