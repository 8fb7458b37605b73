#include "game/assets/MusicTracks.h"

#include "engine/audio/Loudness.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/WhiteNoise.h"

namespace game {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int RATE = MusicTracks::SAMPLE_RATE;
constexpr int REST = -100;  ///< melody step: silence
constexpr int HOLD = -101;  ///< melody step: the previous note goes on

/// One track as notes on a grid of eighth notes.
struct Song {
    const char* name;
    double bpm;
    int tonic;                  ///< MIDI note of the key's tonic in the bass octave
    bool minor;
    std::array<int, 4> chords;  ///< scale degree (0-based) of the chord of each bar, repeated
    std::array<int, 32> melody; ///< per eighth note over four bars: scale step above the tonic, REST or HOLD
    int bassStyle;              ///< 0 driving eighths, 1 root and fifth, 2 octave bounce
    bool sixteenthHats;
    bool pushKick;              ///< an extra kick on the "and" of four
};

// Sporty and bright first; a cooler minor groove; a quick finish-line anthem.
const Song SONGS[MusicTracks::TRACK_COUNT] = {
    {"Music Sprint", 128.0, 48, false, {0, 4, 5, 3},
     {7, HOLD, 9, 7, 11, HOLD, 9, 7, 11, HOLD, 9, 11, 14, HOLD, HOLD, REST,
      12, HOLD, 11, 9, 7, HOLD, 9, 11, 10, 9, 7, HOLD, 7, HOLD, REST, REST},
     0, false, false},
    {"Music Night Lap", 108.0, 45, true, {0, 5, 2, 6},
     {7, REST, 7, 9, 10, HOLD, 9, 7, 5, HOLD, REST, 7, 9, HOLD, HOLD, REST,
      7, REST, 7, 9, 10, HOLD, 12, 10, 9, HOLD, 7, HOLD, 6, HOLD, REST, REST},
     1, true, false},
    {"Music Final Straight", 144.0, 50, false, {0, 3, 1, 4},
     {14, HOLD, 11, HOLD, 9, 11, 14, HOLD, 15, HOLD, 14, 12, 11, HOLD, 9, HOLD,
      11, HOLD, 9, 11, 12, HOLD, 11, 9, 8, 9, 11, HOLD, 7, HOLD, HOLD, REST},
     2, false, true},
};

const int MAJOR[7] = {0, 2, 4, 5, 7, 9, 11};
const int MINOR[7] = {0, 2, 3, 5, 7, 8, 10};

/// Semitones above the tonic of scale step `step` (any integer; 7 is the octave).
int semitones(const Song& song, int step) {
    const int* scale = song.minor ? MINOR : MAJOR;
    int octave = step >= 0 ? step / 7 : -((6 - step) / 7);
    return scale[step - octave * 7] + 12 * octave;
}

double frequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

enum class Wave { Saw, Pulse, Triangle };

/// Removes most of the aliasing a hard edge makes (polynomial band-limited step).
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

/// Mixes notes into a loop of fixed length; whatever rings past the end wraps to the start.
class Loop {
public:
    explicit Loop(size_t frames) : s_(frames, 0.0f) {}

    /// A pitched note from `at` seconds, `length` seconds held, then a release.
    void tone(double at, double length, double freq, Wave wave, double amp, double attack, double decay,
              double sustain, double release) {
        const size_t start = size_t(at * RATE);
        const size_t frames = size_t((length + release) * RATE);
        const double dt = freq / RATE;
        double phase = 0.0;
        double lowPass = 0.0;
        for (size_t i = 0; i < frames; ++i) {
            double t = double(i) / RATE;
            double env = t < attack ? t / attack : sustain + (1.0 - sustain) * std::exp(-(t - attack) / decay);
            if (t > length) env *= std::max(0.0, 1.0 - (t - length) / release);
            double v = 0.0;
            switch (wave) {
                case Wave::Saw:
                    v = 2.0 * phase - 1.0 - polyBlep(phase, dt);
                    break;
                case Wave::Pulse: {
                    double second = phase + 0.75 - std::floor(phase + 0.75);
                    v = (phase < 0.25 ? 1.0 : -1.0) + polyBlep(phase, dt) - polyBlep(second, dt);
                    break;
                }
                case Wave::Triangle:
                    v = 1.0 - 4.0 * std::fabs(phase - 0.5);
                    break;
            }
            lowPass += (v - lowPass) * 0.35;  // takes the fizz off the top
            add(start + i, amp * env * lowPass);
            phase += dt;
            if (phase >= 1.0) phase -= 1.0;
        }
    }

    /// A kick drum: a sine whose pitch falls fast.
    void kick(double at, double amp) {
        const size_t start = size_t(at * RATE);
        double phase = 0.0;
        for (size_t i = 0; i < size_t(0.35 * RATE); ++i) {
            double t = double(i) / RATE;
            phase += 2.0 * PI * (48.0 + 110.0 * std::exp(-t / 0.03)) / RATE;
            add(start + i, amp * std::sin(phase) * std::exp(-t / 0.12));
        }
    }

    /// Filtered noise: a snare (with a body tone) or a hi-hat.
    void noiseHit(double at, double amp, double decay, bool bright, double tone) {
        const size_t start = size_t(at * RATE);
        double last = 0.0;
        for (size_t i = 0; i < size_t(decay * 6.0 * RATE); ++i) {
            double t = double(i) / RATE;
            double w = noise_.nextDouble();
            double v = bright ? w - last : (w + last) * 0.5;  // crude high-pass or low-pass
            last = w;
            double body = tone > 0.0 ? std::sin(2.0 * PI * tone * t) * std::exp(-t / 0.04) : 0.0;
            add(start + i, amp * (v * std::exp(-t / decay) + body));
        }
    }

    std::vector<float> take(float peak) {
        float top = 0.0f;
        for (float v : s_) top = std::max(top, std::fabs(v));
        if (top > 0.0f)
            for (float& v : s_) v *= peak / top;
        return std::move(s_);
    }

private:
    void add(size_t i, double v) { s_[i % s_.size()] += float(v); }
    std::vector<float> s_;
    engine::WhiteNoise noise_{0x9e3779b9u};  ///< fixed start: the same drums on every run
};

size_t sampleCount(const Song& song) {
    const double bar = 60.0 / song.bpm * 4.0;
    return size_t(std::llround(bar * MusicTracks::BARS * RATE));
}

std::vector<float> render(const Song& song) {
    const double beat = 60.0 / song.bpm;
    const double eighth = beat / 2.0;
    const double bar = beat * 4.0;
    Loop loop(sampleCount(song));

    for (int b = 0; b < MusicTracks::BARS; ++b) {
        const double barStart = b * bar;
        const int degree = song.chords[size_t(b % 4)];
        const int root = song.tonic + semitones(song, degree);
        // Chords: three soft triangles held through the bar.
        for (int k = 0; k < 3; ++k)
            loop.tone(barStart, bar * 0.95, frequency(song.tonic + 12 + semitones(song, degree + 2 * k)), Wave::Triangle,
                      0.09, 0.08, 0.6, 0.7, 0.25);
        // Bass on eighths.
        for (int e = 0; e < 8; ++e) {
            int note = root;
            if (song.bassStyle == 1 && e % 4 == 2) note = song.tonic + semitones(song, degree + 4);
            if (song.bassStyle == 2 && e % 2 == 1) note = root + 12;
            loop.tone(barStart + e * eighth, eighth * 0.8, frequency(note), Wave::Saw, 0.22, 0.005, 0.12, 0.5, 0.03);
        }
        // Drums.
        for (int q = 0; q < 4; ++q) {
            if (q == 0 || q == 2) loop.kick(barStart + q * beat, 0.9);
            if (q == 1 || q == 3) loop.noiseHit(barStart + q * beat, 0.35, 0.06, false, 185.0);
        }
        if (song.pushKick) loop.kick(barStart + 3.5 * beat, 0.7);
        const int hats = song.sixteenthHats ? 16 : 8;
        for (int hh = 0; hh < hats; ++hh)
            loop.noiseHit(barStart + hh * bar / hats, hh % 2 == 0 ? 0.16 : 0.1, 0.012, true, 0.0);
    }
    // The lead line: the four-bar melody twice, the second time an octave up.
    for (int pass = 0; pass < MusicTracks::BARS / 4; ++pass) {
        for (int i = 0; i < 32; ++i) {
            int step = song.melody[size_t(i)];
            if (step == REST || step == HOLD) continue;
            int held = 1;
            while (i + held < 32 && song.melody[size_t(i + held)] == HOLD) ++held;
            double at = (pass * 32 + i) * eighth;
            int midi = song.tonic + 24 + 12 * pass + semitones(song, step);
            loop.tone(at, held * eighth * 0.9, frequency(midi), Wave::Pulse, 0.12, 0.01, 0.2, 0.55, 0.06);
        }
    }
    std::vector<float> samples = loop.take(0.8f);
    engine::Loudness::normalise(samples, RATE, MusicTracks::LOUDNESS_DB, 0.8f);
    return samples;
}

}  // namespace

const std::vector<std::shared_ptr<engine::AudioClip>>& MusicTracks::all() {
    static const std::vector<std::shared_ptr<engine::AudioClip>> tracks = [] {
        std::vector<std::shared_ptr<engine::AudioClip>> v;
        for (int i = 0; i < TRACK_COUNT; ++i) v.push_back(make(i));
        return v;
    }();
    return tracks;
}

std::shared_ptr<engine::AudioClip> MusicTracks::make(int index) {
    if (index < 0 || index >= TRACK_COUNT) return nullptr;
    const Song& song = SONGS[index];
    return engine::AudioClip::deferred(song.name, sampleCount(song), RATE, [&song] { return render(song); });
}

double MusicTracks::lengthSeconds(int index) {
    if (index < 0 || index >= TRACK_COUNT) return 0.0;
    return 60.0 / SONGS[index].bpm * 4.0 * BARS;
}

}  // namespace game
