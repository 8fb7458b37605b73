/*
 * Measures loudness with a running sum of squares over a sliding window, and scales samples
 * towards a target using that measure. The normaliser works in place and measures again before
 * each pass, because limiting peaks changes the result.
 */
#include "engine/audio/Loudness.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Loudness::shortTermDb(const std::vector<float>& s, int sampleRate) {
    if (s.empty() || sampleRate <= 0) return -200.0f;
    // Whole windows only; a sound shorter than one is measured whole.
    const size_t window =
        std::min(s.size(), std::max<size_t>(1, size_t(double(sampleRate) * WINDOW_SECONDS)));
    double sum = 0.0, best = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        sum += double(s[i]) * s[i];
        // Drops the sample that has just left the window, so the cost does not grow with the
        // window's length.
        if (i >= window) sum -= double(s[i - window]) * s[i - window];
        if (i + 1 >= window) best = std::max(best, sum / double(window));
    }
    if (best <= 1e-20) return -200.0f;
    return float(10.0 * std::log10(best));
}

void Loudness::normalise(std::vector<float>& s, int sampleRate, float targetDb, float peakLimit) {
    const float knee = 0.8f * peakLimit;
    const float room = peakLimit - knee;
    for (int pass = 0; pass < 4; ++pass) {
        const float now = shortTermDb(s, sampleRate);
        if (now <= -199.0f) return;
        // Decibels to an amplitude factor: 6 dB too quiet gives about 2.
        const float gain = std::pow(10.0f, (targetDb - now) / 20.0f);
        if (std::fabs(gain - 1.0f) < 0.01f) break;
        for (float& v : s) {
            float a = std::fabs(v * gain);
            // With a limit of 1 the knee is 0.8, and a peak of 1.0 becomes 0.8 + 0.2 × tanh(1),
            // about 0.95.
            if (a > knee) a = knee + room * std::tanh((a - knee) / room);
            v = std::copysign(a, v);
        }
    }
}

}  // namespace engine
