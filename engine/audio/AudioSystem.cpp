/*
 * Keeps the list of playing and waiting sources and drives their state, position and delay, while
 * the back-end only hears of the results. A source enters the list through startSource and leaves
 * it through remove, which resets its fields. Each frame endOfFrame advances the list by real time
 * and then polls the back-end. Waiting sources stay unknown to the back-end until their delay runs
 * out.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// Frame lengths are floats of 1/60; sixty of them must end a 1 s clip on the sixtieth frame.
constexpr double END_SLACK = 1e-6;
}  // namespace

AudioSystem::AudioSystem(World& world, std::unique_ptr<AudioBackend> backend)
    : world_(&world), backend_(backend ? std::move(backend) : std::make_unique<SilentAudioBackend>()) {}

AudioSystem::~AudioSystem() {
    // Detaches the sources, which may outlive the system and would otherwise call into it from
    // their destructors.
    for (AudioSource* s : active_) {
        s->system_ = nullptr;
        s->state_ = AudioSource::State::Stopped;
    }
}

AudioSystem& AudioSystem::of(World& world) {
    if (AudioSystem* s = world.system<AudioSystem>()) return *s;
    return world.addSystem(std::make_unique<AudioSystem>(world));
}

void AudioSystem::replaceBackend(std::unique_ptr<AudioBackend> backend) {
    // The old mixer is silenced while it still exists; the new one gets the master volume before
    // any source starts on it.
    for (AudioSource* s : active_)
        if (s->state_ == AudioSource::State::Playing) backend_->stop(s->id());
    backend_ = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
    backend_->setMasterVolume(masterVolume_);
    for (AudioSource* s : active_)
        if (s->state_ == AudioSource::State::Playing) sound(*s);
}

void AudioSystem::setMasterVolume(float volume) {
    float v = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    masterVolume_ = v;
    backend_->setMasterVolume(v);
}

float AudioSystem::effectiveVolume(const AudioSource& source) const { return source.volume() * masterVolume_; }

void AudioSystem::sound(AudioSource& s) {
    backend_->play(s.id(), s.clip_, s.position_, s.volume_, s.pitch_, s.loop_);
}

void AudioSystem::remove(AudioSource& s) {
    active_.erase(std::remove(active_.begin(), active_.end(), &s), active_.end());
    s.system_ = nullptr;
    s.state_ = AudioSource::State::Stopped;
    s.position_ = 0.0;
    s.delayLeft_ = 0.0;
}

void AudioSystem::startSource(AudioSource& s, double delay) {
    // The state still describes the previous run here, so this must come before it is overwritten.
    if (s.state_ == AudioSource::State::Playing) backend_->stop(s.id());
    // A restart moves the source to the back: the order is that of the latest start.
    active_.erase(std::remove(active_.begin(), active_.end(), &s), active_.end());
    active_.push_back(&s);
    s.system_ = this;
    s.position_ = 0.0;
    if (delay > 0.0) {
        s.state_ = AudioSource::State::Waiting;
        s.delayLeft_ = delay;
        return;
    }
    s.state_ = AudioSource::State::Playing;
    s.delayLeft_ = 0.0;
    sound(s);
}

void AudioSystem::stopSource(AudioSource& s) {
    // Makes stopping an already stopped source harmless, which objectDestroyed relies on as it
    // passes every source of the object.
    if (s.system_ != this) return;
    if (s.state_ == AudioSource::State::Playing) backend_->stop(s.id());
    remove(s);
}

void AudioSystem::forget(AudioSource& s) { stopSource(s); }

void AudioSystem::sourceChanged(AudioSource& s, Change what) {
    if (s.state_ != AudioSource::State::Playing) return;  // a waiting source sends all at its start
    switch (what) {
        case Change::Volume: backend_->setVolume(s.id(), s.volume_); break;
        case Change::Pitch: backend_->setPitch(s.id(), s.pitch_); break;
        case Change::Loop: backend_->setLoop(s.id(), s.loop_); break;
    }
}

void AudioSystem::advance(double realSeconds) {
    // The negated test rejects NaN as well as zero and negative times.
    if (!(realSeconds > 0.0)) return;
    std::vector<AudioSource*> ended;
    for (AudioSource* s : active_) {
        double playSeconds = realSeconds;  // real time left for this source to play this frame
        if (s->state_ == AudioSource::State::Waiting) {
            s->delayLeft_ -= realSeconds;
            if (s->delayLeft_ > END_SLACK) continue;
            // The overshoot is played in the same frame: a delay of 0.01 s in a 0.016 s frame
            // leaves 0.006 s of playing.
            playSeconds = -s->delayLeft_;
            if (playSeconds < 0.0) playSeconds = 0.0;
            s->delayLeft_ = 0.0;
            s->state_ = AudioSource::State::Playing;
            s->position_ = 0.0;
            sound(*s);
        }
        s->position_ += playSeconds * double(s->pitch_);
        double len = s->clip_ ? s->clip_->length() : 0.0;
        if (s->position_ + END_SLACK < len) continue;
        if (s->loop_) {
            // Keeps the excess over the end: 1.05 s into a 1 s clip becomes 0.05 s. A clip of
            // length 0 stays at 0, as fmod by 0 gives NaN.
            s->position_ = len > 0.0 ? std::fmod(s->position_, len) : 0.0;
            // A position just short of the end passes the slack test above but is unchanged by
            // fmod, so it is moved to the start here.
            if (len - s->position_ <= END_SLACK) s->position_ = 0.0;
        } else {
            ended.push_back(s);
        }
    }
    // Stopping erases from the active list, which would invalidate the loop above if done there.
    for (AudioSource* s : ended) stopSource(*s);
}

void AudioSystem::endOfFrame() {
    advance(double(world_->time().unscaledDeltaTime()));
    backend_->poll();
}

void AudioSystem::objectDestroyed(GameObject& o) {
    for (AudioSource* s : o.getComponents<AudioSource>()) stopSource(*s);
}

}  // namespace engine
