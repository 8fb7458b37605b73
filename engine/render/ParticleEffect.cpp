/*
 * Keeps an effect's play state in step with the world's game clock. Starting records the clock
 * time, and each update derives the position and cycle afresh from the time elapsed since then, so
 * frame steps add up no error.
 */
#include "engine/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/World.h"

namespace engine {

namespace {
// Sixty frames of 1/60 s in float must close a 1 s cycle on the sixtieth frame.
constexpr double END_SLACK = 1e-6;
}  // namespace

// Play state is left out, so it takes its initial values.
ParticleEffect::ParticleEffect(const ParticleEffect& other)
    : ComponentOf<ParticleEffect, Renderer>(other),
      emissionRate(other.emissionRate),
      startColor(other.startColor),
      startSize(other.startSize),
      startSpeed(other.startSpeed),
      lifetime(other.lifetime),
      scale(other.scale),
      duration(other.duration),
      looping(other.looping),
      playOnAwake(other.playOnAwake),
      burstCount(other.burstCount) {}

void ParticleEffect::play() {
    if (!isActiveAndEnabled()) return;
    playing_ = true;
    startedAt_ = world().time().time();
    time_ = 0.0f;
    cycle_ = 1;
}

void ParticleEffect::stop() {
    playing_ = false;
    time_ = 0.0f;
    cycle_ = 0;
}

void ParticleEffect::advanceTo(double now) {
    if (!playing_) return;
    double elapsed = now - startedAt_;
    double len = duration > 0.0f ? double(duration) : 0.0;
    if (!looping) {
        if (elapsed + END_SLACK >= len) {
            stop();
            return;
        }
        time_ = float(elapsed);
        return;
    }
    // A looping effect without a length stays at the start of its cycle; this also avoids dividing
    // by zero below.
    if (len <= 0.0) {
        time_ = 0.0f;
        return;
    }
    // With a duration of 2 and 5 seconds elapsed, two cycles are complete, so time is 1 and the
    // cycle is 3.
    double cycles = std::floor((elapsed + END_SLACK) / len);
    // The slack can count a cycle just before it ends, which would make the remainder slightly
    // negative.
    time_ = float(std::max(0.0, elapsed - cycles * len));
    cycle_ = int(cycles) + 1;
}

void ParticleEffect::update() { advanceTo(world().time().time()); }

void ParticleEffect::onEnable() {
    if (playOnAwake) play();
}

void ParticleEffect::onDisable() { stop(); }

}  // namespace engine
