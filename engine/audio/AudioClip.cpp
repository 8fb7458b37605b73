/*
 * Builds clips whose samples are given, made on demand or absent. Both factories start at length 0
 * and derive the length from the sample count and the corrected rate. Later queries check for a
 * maker first, then for held samples, then fall back to the length.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>

namespace engine {

AudioClip::AudioClip(std::string name, double lengthSeconds, int sampleRate)
    : name_(std::move(name)),
      length_(lengthSeconds > 0.0 ? lengthSeconds : 0.0),  // NaN fails the test too
      sampleRate_(sampleRate > 0 ? sampleRate : DEFAULT_SAMPLE_RATE) {}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, std::vector<float> samples, int sampleRate) {
    auto clip = std::make_shared<AudioClip>(std::move(name), 0.0, sampleRate);
    clip->setSamples(std::move(samples));
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::deferred(std::string name, size_t sampleCount, int sampleRate,
                                               std::function<std::vector<float>()> make) {
    auto clip = std::make_shared<AudioClip>(std::move(name), 0.0, sampleRate);
    // Divides by the stored rate, because the constructor has already replaced a non-positive
    // argument.
    clip->length_ = double(sampleCount) / double(clip->sampleRate_);
    if (sampleCount > 0 && make) {
        clip->make_ = std::move(make);
        clip->makeOnce_ = std::make_shared<std::once_flag>();
        clip->deferredCount_ = sampleCount;
    }
    return clip;
}

const std::vector<float>& AudioClip::samples() const {
    if (make_) {
        std::call_once(*makeOnce_, [this] {
            // If the maker throws, call_once leaves the flag unset and the next call tries again.
            std::vector<float> s = make_();
            s.resize(deferredCount_, 0.0f);
            samples_ = std::move(s);
        });
    }
    return samples_;
}

// Emptiness can stand for "not made yet" because a maker is kept only for a count above 0.
bool AudioClip::samplesDeferred() const { return make_ && samples_.empty(); }

size_t AudioClip::sampleCount() const {
    if (make_) return deferredCount_;
    if (!samples_.empty()) return samples_.size();
    // Without samples the count comes from the length: 0.5 s at 44100 Hz gives 22050.
    return size_t(std::llround(length_ * double(sampleRate_)));
}

void AudioClip::setSamples(std::vector<float> samples) {
    make_ = nullptr;
    makeOnce_.reset();
    deferredCount_ = 0;
    samples_ = std::move(samples);
    length_ = double(samples_.size()) / double(sampleRate_);
}

}  // namespace engine
