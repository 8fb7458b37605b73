/*
 * Builds a gunshot, block noises and a crowd from noise, swept tones and resonant filters, and
 * reads two voice clips from WAV files, with a synthesised vowel call when a recording cannot be
 * read. The effects sit behind deferred clips whose makers run later, while the voices are loaded
 * or synthesised during their first request. Both routes pass through Loudness::normalise with the
 * same target, so effects and voices aim at one level. Function-local statics hold the finished
 * clips, so repeated requests share one object.
 */
#include "game/assets/SoundEffects.h"

#include "engine/audio/Loudness.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/WhiteNoise.h"
#include "game/assets/GameData.h"

namespace game {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int RATE = SoundEffects::SAMPLE_RATE;

/// Two-pole resonant band-pass (constant peak gain), for rings and formants.
class BandPass {
public:
    // `q` is centre frequency over bandwidth: 900 Hz at q 2 passes a band about 450 Hz wide. Keep
    // `freq` between 0 and half of RATE and `q` positive, or alpha stops being positive and the
    // filter becomes unstable.
    BandPass(double freq, double q) {
        double w = 2.0 * PI * freq / RATE;
        double alpha = std::sin(w) / (2.0 * q);
        double a0 = 1.0 + alpha;
        b0_ = alpha / a0;
        a1_ = -2.0 * std::cos(w) / a0;
        a2_ = (1.0 - alpha) / a0;
    }
    float step(float x) {
        // The middle input coefficient of this filter is zero, so x1_ takes no part here and is
        // kept just to become x2_ on the next step.
        double y = b0_ * (x - x2_) - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return float(y);
    }

private:
    double b0_, a1_, a2_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Truncates to whole samples exactly as deferred() does, so the same `seconds` gives the same
// count in both.
std::vector<float> silence(double seconds) { return std::vector<float>(size_t(seconds * RATE), 0.0f); }

/// Scales to a peak of `peak` and fades the last few milliseconds, so no clip ends on a click.
std::shared_ptr<engine::AudioClip> finish(std::string name, std::vector<float> s, float peak) {
    float top = 0.0f;
    for (float v : s) top = std::max(top, std::fabs(v));
    if (top > 0.0f)
        for (float& v : s) v *= peak / top;
    engine::Loudness::normalise(s, RATE, SoundEffects::LOUDNESS_DB, 1.0f);
    // Runs after both gain changes and counts back from the end: i = 0 multiplies the last sample
    // by 0, and the gain climbs to almost 1 about 5 ms earlier. The min keeps a very short clip in
    // range.
    size_t fade = std::min(s.size(), size_t(RATE / 200));
    for (size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= float(i) / float(fade);
    return engine::AudioClip::fromSamples(std::move(name), std::move(s), RATE);
}

/// A struck piece of metal: a noise click exciting a few decaying partials.
void strike(std::vector<float>& s, double at, float amp, const double (&partials)[3], double decay, engine::WhiteNoise& n) {
    size_t start = size_t(at * RATE);
    // After six time constants the slowest partial is down to about 0.25 %, so stopping there is
    // inaudible. A decay of 0.025 s gives 0.15 s of ringing, cut short if the buffer ends first.
    size_t len = size_t(decay * 6.0 * RATE);
    for (size_t i = 0; i < len && start + i < s.size(); ++i) {
        double t = double(i) / RATE;
        double ring = 0.0;
        // Higher partials die sooner: with a decay of 25 ms the three time constants are 25, 16.7
        // and 12.5 ms.
        for (int k = 0; k < 3; ++k) ring += std::sin(2.0 * PI * partials[k] * t) * std::exp(-t / (decay / (1 + k * 0.5)));
        // Noise is drawn during the first 4 ms alone. The generator belongs to the caller and runs
        // on, so successive strikes get different clicks.
        double click = t < 0.004 ? n.next() * (1.0 - t / 0.004) : 0.0;
        // Adds to what is there, so strikes closer together than their ringing overlap.
        s[start + i] += amp * float(0.6 * ring / 3.0 + 0.5 * click);
    }
}

std::shared_ptr<engine::AudioClip> makeGunshot() {
    std::vector<float> s = silence(1.2);
    // A fixed start: the same sound on every run and machine.
    engine::WhiteNoise n(0x6a09e667u);
    double body = 0.0, tail = 0.0, phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / RATE;
        double w = n.next();
        double crack = w * std::exp(-t / 0.012);
        body += (w - body) * 0.25;  // darker noise for the blast
        // The pitch glides from 145 Hz down towards 55 Hz. Summing the phase step by step keeps
        // the wave continuous while the frequency changes.
        phase += 2.0 * PI * (55.0 + 90.0 * std::exp(-t / 0.03)) / RATE;
        double boom = std::sin(phase) * std::exp(-t / 0.09);
        tail += (w - tail) * 0.06;  // the stands throw back a dull echo
        // The tail filter has been running since the first sample, so it is already settled when
        // the echo enters at 90 ms.
        double echo = t > 0.09 ? tail * std::exp(-(t - 0.09) / 0.35) * 1.8 : 0.0;
        s[i] = float(crack * 1.0 + body * std::exp(-t / 0.08) * 1.4 + boom * 0.8 + echo);
    }
    return finish("Gunshot", std::move(s), 0.95f);
}

std::shared_ptr<engine::AudioClip> makeBlockRattle() {
    std::vector<float> s = silence(0.6);
    engine::WhiteNoise n(0xbb67ae85u);
    const double partials[3] = {1870.0, 2930.0, 4310.0};
    // Pairs of start time in seconds and strength. The last strike ends at 0.37 + 0.15 = 0.52 s,
    // inside the 0.6 s buffer.
    const double hits[][2] = {{0.0, 1.0}, {0.045, 0.7}, {0.1, 0.85}, {0.17, 0.5}, {0.26, 0.6}, {0.37, 0.3}};
    for (const auto& h : hits) strike(s, h[0], float(h[1]), partials, 0.025, n);
    return finish("Block Rattle", std::move(s), 0.8f);
}

std::shared_ptr<engine::AudioClip> makeBlockExit() {
    std::vector<float> s = silence(0.45);
    engine::WhiteNoise n(0x3c6ef372u);
    double scrape = 0.0;
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / RATE;
        double f = 60.0 + 70.0 * std::exp(-t / 0.04);  // the thud's pitch drops as it dies
        phase += 2.0 * PI * f / RATE;
        double thud = std::sin(phase) * std::exp(-t / 0.07);
        scrape += (n.next() - scrape) * 0.3;
        // Half a sine over 0.16 s takes the scrape from zero up and back to zero, so cutting it
        // off there makes no click.
        double grit = t < 0.16 ? scrape * std::sin(PI * t / 0.16) * 0.5 : 0.0;
        s[i] = float(thud + grit);
    }
    const double partials[3] = {2350.0, 3520.0, 5100.0};
    // Must follow the loop above, which assigns samples rather than adding to them and would erase
    // the strike.
    strike(s, 0.012, 0.45f, partials, 0.02, n);
    return finish("Block Exit", std::move(s), 0.85f);
}

std::shared_ptr<engine::AudioClip> makeCheering() {
    constexpr double LENGTH = 6.0;
    std::vector<float> s = silence(LENGTH);
    engine::WhiteNoise n(0xa54ff53au);
    // The murmur: noise through a handful of vowel formants, each swelling on its own.
    struct Band {
        BandPass filter;
        // `rate` is the swell's speed in Hz, `offset` its starting phase in radians and `gain` the
        // band's share of the mix.
        double rate, offset, gain;
    };
    std::vector<Band> bands;
    const double formants[] = {420.0, 610.0, 800.0, 1150.0, 1700.0, 2500.0};
    for (int k = 0; k < 6; ++k)
        bands.push_back({BandPass(formants[k], 3.0), 0.7 + 0.37 * k, 1.3 * k, k < 4 ? 1.0 : 0.5});
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / RATE;
        double w = n.next();
        double v = 0.0;
        // The bands filter the same noise sample, but their levels move between 0.5 and 1 at
        // different speeds, from 0.7 Hz for the first to 2.55 Hz for the last.
        for (Band& b : bands) v += b.filter.step(float(w)) * b.gain * (0.75 + 0.25 * std::sin(2.0 * PI * b.rate * t + b.offset));
        // Fades in over 0.6 s and out over the last 1.8 s, from t = 4.2 s on.
        double swell = std::min(1.0, t / 0.6) * std::min(1.0, (LENGTH - t) / 1.8);
        s[i] = float(v * swell);
    }
    // Single voices shouting over it: rising and falling "whoo"s.
    const double shouts[][3] = {{0.4, 330.0, 1.1}, {0.9, 420.0, 0.8}, {1.6, 280.0, 1.3}, {2.3, 390.0, 0.9},
                                {3.1, 350.0, 1.0}, {3.8, 460.0, 0.7}};
    // Entries are start in seconds, base pitch in Hz and length in seconds. The shouts are added
    // after the murmur's swell, so their own envelope alone shapes them.
    for (const auto& sh : shouts) {
        size_t start = size_t(sh[0] * RATE);
        size_t len = size_t(sh[2] * RATE);
        BandPass vowel(900.0, 2.0);
        double phase = 0.0;
        for (size_t i = 0; i < len && start + i < s.size(); ++i) {
            double t = double(i) / RATE;
            double u = t / sh[2];
            // The pitch arches to 1.35 times its base and back, so 330 Hz peaks near 445 Hz, with
            // a 1 % vibrato at 5.5 Hz.
            double f = sh[1] * (1.0 + 0.35 * std::sin(PI * u)) * (1.0 + 0.01 * std::sin(2.0 * PI * 5.5 * t));
            // Counted in cycles, not radians, because the sawtooth is made from the fractional
            // part.
            phase += f / RATE;
            double saw = 2.0 * (phase - std::floor(phase)) - 1.0;
            s[start + i] += float(vowel.step(float(saw)) * std::sin(PI * u) * 0.35);
        }
    }
    return finish("Cheering", std::move(s), 0.8f);
}

/// Stand-in for a missing recording: one sung vowel per syllable, falling like a call.
std::shared_ptr<engine::AudioClip> spokenStandIn(std::string name, int syllables, double syllableSeconds) {
    std::vector<float> s = silence(syllables * syllableSeconds + 0.1);
    for (int k = 0; k < syllables; ++k) {
        BandPass formant(700.0, 2.5);
        double phase = 0.0;
        size_t start = size_t(k * syllableSeconds * RATE);
        // Sounding for 85 % of the slot leaves a gap between syllables: 48 ms when a syllable
        // lasts 0.32 s.
        size_t len = size_t(syllableSeconds * 0.85 * RATE);
        for (size_t i = 0; i < len && start + i < s.size(); ++i) {
            double u = double(i) / double(len);
            // The first syllable falls from 150 to 125 Hz, and the following ones start 8 Hz lower
            // each time: 142 to 117 Hz for the second.
            phase += (150.0 - 25.0 * u - 8.0 * k) / RATE;
            double saw = 2.0 * (phase - std::floor(phase)) - 1.0;
            s[start + i] += float(formant.step(float(saw)) * std::sin(PI * u));
        }
    }
    return finish(std::move(name), std::move(s), 0.8f);
}

std::shared_ptr<engine::AudioClip> voice(const char* file, const char* name, int syllables) {
    std::string path = (std::filesystem::path(SoundEffects::soundsDirectory()) / file).string();
    if (auto clip = SoundEffects::loadWav(path, name)) {
        std::vector<float> samples = clip->samples();
        engine::Loudness::normalise(samples, clip->sampleRate(), SoundEffects::LOUDNESS_DB, 1.0f);
        clip->setSamples(std::move(samples));
        return clip;
    }
    engine::Log::write(std::string("using a synthesised stand-in for ") + name);
    return spokenStandIn(name, syllables, 0.32);
}

uint32_t readU32(std::string_view b, size_t at) {
    // Little-endian. Going through uint8_t stops bytes of 0x80 and above from being sign-extended
    // where char is signed. There is no bounds check, so the caller must know that four bytes
    // exist at `at`.
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t readU16(std::string_view b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

// A synthesised effect of `seconds` (as its maker sizes it), made when first played.
std::shared_ptr<engine::AudioClip> deferred(const char* name, double seconds,
                                            std::shared_ptr<engine::AudioClip> (*make)()) {
    // `seconds` must equal the length the maker passes to silence(), such as 1.2 for the gunshot.
    // The lambda returns by value, so the samples are copied out before the temporary clip is
    // released.
    return engine::AudioClip::deferred(name, size_t(seconds * RATE), RATE, [make] { return make()->samples(); });
}

}  // namespace

std::shared_ptr<engine::AudioClip> SoundEffects::gunshot() {
    static const auto clip = deferred("Gunshot", 1.2, makeGunshot);
    return clip;
}

std::shared_ptr<engine::AudioClip> SoundEffects::blockRattle() {
    static const auto clip = deferred("Block Rattle", 0.6, makeBlockRattle);
    return clip;
}

std::shared_ptr<engine::AudioClip> SoundEffects::blockExit() {
    static const auto clip = deferred("Block Exit", 0.45, makeBlockExit);
    return clip;
}

std::shared_ptr<engine::AudioClip> SoundEffects::cheering() {
    static const auto clip = deferred("Cheering", 6.0, makeCheering);
    return clip;
}

std::shared_ptr<engine::AudioClip> SoundEffects::voiceReady() {
    static const auto clip = voice(VOICE_READY_FILE, "Voice Ready", 4);
    return clip;
}

std::shared_ptr<engine::AudioClip> SoundEffects::voiceSet() {
    static const auto clip = voice(VOICE_SET_FILE, "Voice Set", 2);
    return clip;
}

std::string SoundEffects::soundsDirectory() { return GameData::path("sounds"); }

std::shared_ptr<engine::AudioClip> SoundEffects::loadWav(const std::string& path, std::string name) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Log::write("sound " + path + " not read: cannot open it");
        return nullptr;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string error;
    // The temporary string outlives the call, and parseWav decodes into a vector of its own, so
    // the clip does not refer to the file's bytes.
    auto clip = parseWav(bytes.str(), std::move(name), error);
    if (!clip) engine::Log::write("sound " + path + " not read: " + error);
    return clip;
}

std::shared_ptr<engine::AudioClip> SoundEffects::parseWav(std::string_view b, std::string name, std::string& error) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") {
        error = "not a RIFF WAVE file";
        return nullptr;
    }
    int channels = 0, rate = 0, bits = 0;
    std::string_view data;
    bool haveFormat = false, haveData = false;
    // Walks the chunks in whatever order they come and skips unknown ones. The condition
    // guarantees a full eight-byte chunk header, so `body` cannot exceed the file size.
    for (size_t at = 12; at + 8 <= b.size();) {
        std::string_view id = b.substr(at, 4);
        size_t size = readU32(b, at + 4);
        size_t body = at + 8;
        // Compares with the bytes left instead of adding `size` to `body`, a sum that could
        // overflow where size_t has 32 bits.
        if (size > b.size() - body) {
            error = "chunk " + std::string(id) + " runs past the end of the file";
            return nullptr;
        }
        if (id == "fmt ") {
            if (size < 16 || readU16(b, body) != 1) {
                error = "only uncompressed PCM is read";
                return nullptr;
            }
            channels = readU16(b, body + 2);
            rate = int(readU32(b, body + 4));
            bits = readU16(b, body + 14);
            haveFormat = true;
        } else if (id == "data") {
            data = b.substr(body, size);
            haveData = true;
        }
        // A 5-byte chunk whose body starts at 20 puts the next header at 26. If the final pad byte
        // is absent, `at` lands past the end and the loop stops.
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    if (!haveFormat || !haveData) {
        error = haveFormat ? "no data chunk" : "no format chunk";
        return nullptr;
    }
    // Refusing other bit depths and zero channels also keeps frameBytes above zero for the
    // division below.
    if (channels < 1 || rate <= 0 || (bits != 8 && bits != 16)) {
        error = "unsupported format: " + std::to_string(channels) + " channels, " + std::to_string(rate) + " Hz, " +
                std::to_string(bits) + " bits";
        return nullptr;
    }
    const size_t frameBytes = size_t(channels) * size_t(bits / 8);
    // An incomplete last frame is dropped: 10 bytes of 16-bit stereo, at 4 bytes a frame, give 2
    // samples.
    std::vector<float> samples(data.size() / frameBytes);
    for (size_t f = 0; f < samples.size(); ++f) {
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c) {
            size_t at = f * frameBytes + size_t(c) * size_t(bits / 8);
            // 16-bit samples are signed, while 8-bit ones are unsigned around 128: 0 becomes -1,
            // 128 becomes 0 and 255 about 0.99.
            sum += bits == 16 ? float(int16_t(readU16(data, at))) / 32768.0f : (float(uint8_t(data[at])) - 128.0f) / 128.0f;
        }
        // Averaging the channels down to mono keeps the result within -1 to 1.
        samples[f] = sum / float(channels);
    }
    if (samples.empty()) {
        error = "no samples";
        return nullptr;
    }
    return engine::AudioClip::fromSamples(std::move(name), std::move(samples), rate);
}

}  // namespace game
