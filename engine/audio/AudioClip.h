#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// A sound as data: a name, a length and, for sounds our code generates, mono samples.
/// Shared between sources and the mixer through std::shared_ptr; treat it as immutable
/// while any source plays it.
class AudioClip {
public:
    /// Sample rate used when none (or a non-positive one) is given, in Hz.
    static constexpr int DEFAULT_SAMPLE_RATE = 44100;

    /// A clip of `lengthSeconds` (negative or NaN gives 0) at `sampleRate` Hz, without samples;
    /// enough for timing and for a mixer that loads the sound by name.
    AudioClip(std::string name, double lengthSeconds, int sampleRate = DEFAULT_SAMPLE_RATE);
    /// A clip holding mono `samples` in [-1, 1] at `sampleRate` Hz; its length follows from them.
    static std::shared_ptr<AudioClip> fromSamples(std::string name, std::vector<float> samples,
                                                  int sampleRate = DEFAULT_SAMPLE_RATE);

    /// The name a mixer may load the sound by.
    const std::string& name() const { return name_; }
    /// Playing time at pitch 1, in seconds (>= 0).
    double length() const { return length_; }
    /// Samples per second, > 0.
    int sampleRate() const { return sampleRate_; }
    /// Number of sample frames the length covers (rounded).
    size_t sampleCount() const;
    /// Mono samples; empty when the clip carries none.
    const std::vector<float>& samples() const { return samples_; }
    /// True when samples are held.
    bool hasSamples() const { return !samples_.empty(); }
    /// Replaces the samples; the length becomes samples.size() / sampleRate.
    void setSamples(std::vector<float> samples);

private:
    std::string name_;
    double length_ = 0.0;        ///< >= 0; equals samples_.size() / sampleRate_ when samples are held
    int sampleRate_ = DEFAULT_SAMPLE_RATE;  ///< > 0
    std::vector<float> samples_;
};

}  // namespace engine
