/*
 * Builds each effect sample by sample in a float buffer, from decaying noise and sine tones. Every
 * public method starts with silence(), adds its layers, and ends in clip(), which sets the level
 * and makes the AudioClip. The two looping effects pass through crossfadeLoop() just before that.
 * Noise and filter state is local to each call, so calls share nothing, and each one synthesises
 * its clip afresh.
 */
#include "game/assets/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace game {

namespace {

constexpr float TWO_PI = 6.28318530718f;
constexpr float RATE = float(SoundSynth::SAMPLE_RATE);

/// Fixed white noise in [-1, 1]: a 32-bit xorshift from a given start.
class Noise {
public:
    // A xorshift state of zero would stay zero for ever, so a zero seed becomes 1.
    explicit Noise(uint32_t seed) : s_(seed ? seed : 1u) {}
    float next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        // The low 24 bits over 2^23 give 0 to just under 2, so the result starts at -1 and stays
        // just below 1.
        return float(s_ & 0xffffffu) / float(0x800000u) - 1.0f;
    }

private:
    uint32_t s_;
};

/// One-pole low-pass: `k` in (0, 1], smaller is darker.
struct LowPass {
    // The last output is carried from sample to sample, so each sound needs its own filter, fed in
    // time order.
    float k, y = 0.0f;
    float operator()(float x) { return y += k * (x - y); }
};

std::vector<float> silence(float seconds) { return std::vector<float>(size_t(seconds * RATE), 0.0f); }

// Scales the loudest sample to 0.9, so the gains in the methods below set only the balance between
// layers, not the final volume. An all-zero buffer is left alone to avoid dividing by zero.
std::shared_ptr<engine::AudioClip> clip(const char* name, std::vector<float> s) {
    float peak = 0.0f;
    for (float x : s) peak = std::max(peak, std::fabs(x));
    if (peak > 0.0f)
        for (float& x : s) x *= 0.9f / peak;
    return engine::AudioClip::fromSamples(name, std::move(s), SoundSynth::SAMPLE_RATE);
}

/// Fades both ends of a looping clip into each other so the seam cannot be heard.
void crossfadeLoop(std::vector<float>& s, float seconds) {
    // At most half the buffer, so the blended head and the tail cut off below never overlap.
    const size_t n = std::min(size_t(seconds * RATE), s.size() / 2);
    for (size_t i = 0; i < n; ++i) {
        const float t = float(i) / float(n);
        // The first sample becomes the one that followed the new last sample, so playback runs on
        // across the wrap. The clip gets shorter by the fade: wind's 2.3 s less 0.3 s leaves 2 s.
        s[i] = s[i] * t + s[s.size() - n + i] * (1.0f - t);
    }
    s.resize(s.size() - n);
}

}  // namespace

std::shared_ptr<engine::AudioClip> SoundSynth::startingGun() {
    std::vector<float> s = silence(1.2f);
    Noise noise(0x9e3779b9u);
    LowPass body{0.35f};
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / RATE;
        const float crack = noise.next() * std::exp(-t * 60.0f);
        const float boom = body(noise.next()) * std::exp(-t * 9.0f) * 0.8f;
        s[i] = crack + boom;
    }
    // The stands answer a quarter of a second later.
    const size_t echo = size_t(0.26f * RATE);
    // Runs backwards so that s[i - echo] is still the dry sound. Going forwards would feed echoes
    // into later echoes.
    for (size_t i = s.size(); i-- > echo;) s[i] += s[i - echo] * 0.3f;
    return clip("Starting Gun", std::move(s));
}

std::shared_ptr<engine::AudioClip> SoundSynth::blockRattle() {
    std::vector<float> s = silence(0.6f);
    const float clicks[] = {0.02f, 0.09f, 0.13f, 0.27f, 0.31f, 0.44f};
    Noise noise(0x1234567u);
    for (size_t c = 0; c < std::size(clicks); ++c) {
        const float pitch = 2300.0f + 400.0f * float(c % 3);
        // Each click rings on to the end of the buffer and adds to those before it.
        for (size_t i = size_t(clicks[c] * RATE); i < s.size(); ++i) {
            const float t = float(i) / RATE - clicks[c];
            s[i] += (std::sin(TWO_PI * pitch * t) * 0.7f + noise.next() * 0.3f) * std::exp(-t * 90.0f);
        }
    }
    return clip("Block Rattle", std::move(s));
}

std::shared_ptr<engine::AudioClip> SoundSynth::blockExit() {
    std::vector<float> s = silence(0.5f);
    Noise noise(0xabcdef1u);
    LowPass scrape{0.2f};
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / RATE;
        // The phase is 90t - 40t², so the pitch falls from 90 Hz by 80 Hz per second, reaching 50
        // Hz at the end.
        const float thump = std::sin(TWO_PI * (90.0f - 40.0f * t) * t) * std::exp(-t * 18.0f);
        s[i] = thump + scrape(noise.next()) * std::exp(-t * 7.0f) * 0.6f;
    }
    return clip("Block Exit", std::move(s));
}

std::shared_ptr<engine::AudioClip> SoundSynth::footfall() {
    std::vector<float> s = silence(0.12f);
    Noise noise(0x51f15eu);
    LowPass grit{0.5f};
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / RATE;
        s[i] = std::sin(TWO_PI * 70.0f * t) * std::exp(-t * 45.0f) + grit(noise.next()) * std::exp(-t * 80.0f) * 0.5f;
    }
    return clip("Footfall", std::move(s));
}

std::shared_ptr<engine::AudioClip> SoundSynth::wind() {
    std::vector<float> s = silence(2.3f);
    Noise noise(0x77u);
    LowPass a{0.04f}, b{0.04f};
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / RATE;
        // The product of the sines stays within -1 to 1, which keeps the gust gain between 0.2 and
        // 1.
        const float gust = 0.6f + 0.4f * std::sin(TWO_PI * 0.9f * t) * std::sin(TWO_PI * 0.37f * t);
        s[i] = b(a(noise.next())) * gust;
    }
    crossfadeLoop(s, 0.3f);
    return clip("Wind", std::move(s));
}

std::shared_ptr<engine::AudioClip> SoundSynth::cheering() {
    std::vector<float> s = silence(6.5f);
    // Claps draw from their own generator, so changing them leaves the roar as it is.
    Noise noise(0xc0ffeeu), claps(0xbeefu);
    LowPass roar{0.12f}, roar2{0.3f};
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / RATE;
        const float swell = 0.75f + 0.25f * std::sin(TWO_PI * 0.31f * t + 1.0f);
        const float voices = roar2(roar(noise.next())) * swell;
        s[i] = voices * 1.5f;
    }
    // Scattered claps and a few whistles on top of the roar.
    for (int c = 0; c < 160; ++c) {
        // Starts fall between 0 and 6.3 s. Claps after 6 s lie in the tail that the crossfade
        // folds into the beginning.
        const float at = (claps.next() * 0.5f + 0.5f) * 6.3f;
        for (size_t i = size_t(at * RATE), end = std::min(s.size(), i + size_t(0.03f * RATE)); i < end; ++i)
            s[i] += claps.next() * 0.25f * std::exp(-(float(i) / RATE - at) * 150.0f);
    }
    for (int w = 0; w < 4; ++w) {
        const float at = 0.8f + 1.4f * float(w), f = 1900.0f + 300.0f * float(w % 2);
        for (size_t i = size_t(at * RATE), end = std::min(s.size(), i + size_t(0.45f * RATE)); i < end; ++i) {
            const float t = float(i) / RATE - at;
            // The last factor is half a sine over 0.45 s, zero at both ends, so a whistle starts
            // and stops without a click.
            s[i] += std::sin(TWO_PI * (f + 500.0f * std::sin(TWO_PI * 2.0f * t)) * t) * 0.08f * std::sin(0.5f * TWO_PI * t / 0.45f);
        }
    }
    crossfadeLoop(s, 0.5f);
    return clip("Cheering", std::move(s));
}

}  // namespace game
