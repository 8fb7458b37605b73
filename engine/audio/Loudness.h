#pragma once
#include <vector>

namespace engine {

/// Short-term loudness of mono samples and a normaliser to a target, so sounds made in
/// different ways can be mixed at one level.
class Loudness {
public:
    /// Length of the loudness window, seconds: long enough that one click does not count
    /// as loud, short enough that an effect's silent tail does not count against it.
    static constexpr double WINDOW_SECONDS = 0.4;

    /// RMS of the loudest WINDOW_SECONDS of `samples` at `sampleRate` Hz, in dBFS (a full-
    /// scale sine is about −3); −200 for silence or no samples.
    static float shortTermDb(const std::vector<float>& samples, int sampleRate);
    /// Scales `samples` so shortTermDb is `targetDb`, then bends peaks above 80% of
    /// `peakLimit` smoothly under it (a soft limiter); repeated a few times since limiting
    /// takes off a little loudness. Silence is left alone.
    static void normalise(std::vector<float>& samples, int sampleRate, float targetDb, float peakLimit);
};

}  // namespace engine
