/*
 * Turns a component's settings and cues into requests to the world's AudioSystem, which owns the
 * playback state. Starting goes through startAfter, which finds or creates that system; the system
 * then sets the back pointer that later setters, stop and the destructor use. A stopped source has
 * no such pointer, so its setters only store the value.
 */
#include "engine/audio/AudioSource.h"

#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

AudioSource::AudioSource(const AudioSource& other)
    : ComponentOf<AudioSource>(other),
      clip_(other.clip_),
      volume_(other.volume_),
      pitch_(other.pitch_),
      loop_(other.loop_),
      playOnAwake_(other.playOnAwake_) {}

AudioSource::~AudioSource() {
    // The system holds raw pointers, so a playing or waiting source must leave its list before it
    // dies.
    if (system_) system_->forget(*this);
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    // Stops before the swap, since the position belongs to the old clip.
    stop();
    clip_ = std::move(clip);
}

void AudioSource::setVolume(float volume) {
    float v = std::isnan(volume) ? 0.0f : volume < 0.0f ? 0.0f : volume > 1.0f ? 1.0f : volume;
    // Compares after clamping, so going from 1 to 3 sends nothing.
    if (v == volume_) return;
    volume_ = v;
    if (system_) system_->sourceChanged(*this, AudioSystem::Change::Volume);
}

void AudioSource::setPitch(float pitch) {
    float p = pitch > 0.0f ? pitch : 0.0f;  // NaN fails the test too
    if (p == pitch_) return;
    pitch_ = p;
    if (system_) system_->sourceChanged(*this, AudioSystem::Change::Pitch);
}

void AudioSource::setLoop(bool loop) {
    if (loop == loop_) return;
    loop_ = loop;
    if (system_) system_->sourceChanged(*this, AudioSystem::Change::Loop);
}

void AudioSource::play() { startAfter(0.0); }

void AudioSource::playDelayed(float seconds) { startAfter(seconds > 0.0f ? double(seconds) : 0.0); }

void AudioSource::startAfter(double delay) {
    if (!clip_) return;
    if (!isActiveAndEnabled()) {
        Log::write("AudioSource: play ignored on inactive '" + gameObject().path() + "'");
        return;
    }
    AudioSystem::of(world()).startSource(*this, delay);
}

void AudioSource::stop() {
    if (system_) system_->stopSource(*this);
}

void AudioSource::onEnable() {
    if (playOnAwake_) play();
}

void AudioSource::onDisable() { stop(); }

}  // namespace engine
