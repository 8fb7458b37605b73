#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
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
    /// A clip of `sampleCount` mono samples that `make` produces on the first call of
    /// samples() (from any thread, once), so a clip nothing plays costs nothing. Its length
    /// is known at once; what `make` returns is cut or padded with silence to `sampleCount`.
    static std::shared_ptr<AudioClip> deferred(std::string name, size_t sampleCount, int sampleRate,
                                               std::function<std::vector<float>()> make);

    /// The name a mixer may load the sound by.
    const std::string& name() const { return name_; }
    /// Playing time at pitch 1, in seconds (>= 0).
    double length() const { return length_; }
    /// Samples per second, > 0.
    int sampleRate() const { return sampleRate_; }
    /// Number of sample frames the length covers (rounded).
    size_t sampleCount() const;
    /// Mono samples (made now if deferred); empty when the clip carries none.
    const std::vector<float>& samples() const;
    /// True when samples are held or deferred.
    bool hasSamples() const { return !samples_.empty() || make_; }
    /// True when deferred samples have not been made yet.
    bool samplesDeferred() const;
    /// Replaces the samples; the length becomes samples.size() / sampleRate.
    void setSamples(std::vector<float> samples);

private:
    std::string name_;
    double length_ = 0.0;        ///< >= 0; equals samples_.size() / sampleRate_ when samples are held
    int sampleRate_ = DEFAULT_SAMPLE_RATE;  ///< > 0
    mutable std::vector<float> samples_;
    /// Deferred clips: makes the samples; run once under makeOnce_, then the samples stay.
    std::function<std::vector<float>()> make_;
    std::shared_ptr<std::once_flag> makeOnce_;
    size_t deferredCount_ = 0;  ///< the sample count a deferred clip was promised
};

}  // namespace engine
