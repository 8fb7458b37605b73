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

size_t AudioClip::sampleCount() const {
    if (!samples_.empty()) return samples_.size();
    return size_t(std::llround(length_ * double(sampleRate_)));
}

void AudioClip::setSamples(std::vector<float> samples) {
    samples_ = std::move(samples);
    length_ = double(samples_.size()) / double(sampleRate_);
}

}  // namespace engine
