/*
 * Plays a racer's sounds by name and, on each update, sets the wind from the mode and speed of the
 * runner model on the same object. The wind's full volume is taken once, before the first scaling,
 * and later levels are fractions of it.
 */
#include "game/racer/RacerAudio.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "game/racer/PlayerAnimationV2.h"

namespace game {

engine::AudioSource* RacerAudio::sourceOf(std::string_view sound) const {
    if (sound == STARTING_GUN) return as_startingGun;
    if (sound == BLOCK_RATTLE) return as_blockRattle;
    if (sound == BLOCK_EXIT) return as_blockExit;
    if (sound == FOOTFALL) return as_footfall;
    if (sound == WIND) return as_wind;
    return nullptr;
}

void RacerAudio::playSound(std::string_view sound) {
    if (engine::AudioSource* s = sourceOf(sound)) s->play();
}

void RacerAudio::footStrike() {
    // Counts the strike even when as_footfall is null and nothing sounds.
    ++footfalls_;
    playSound(FOOTFALL);
}

float RacerAudio::windLevel(float speed) {
    // At speed 12, s is 0.5 and the level 0.25; 30 clamps to 1.
    const float s = std::clamp(speed / WIND_FULL_SPEED, 0.0f, 1.0f);
    return s * s;
}

void RacerAudio::start() {
    if (as_wind && windVolume_ < 0.0f) windVolume_ = as_wind->volume();
}

void RacerAudio::update() {
    if (!as_wind) return;
    // Covers a source assigned after start; once taken, the scaled volume set below is not read
    // back as full.
    if (windVolume_ < 0.0f) windVolume_ = as_wind->volume();
    // Only a runner's wind follows its speed; without a runner model the source is the scene's.
    const auto* anim = gameObject().getComponent<PlayerAnimationV2>();
    if (!anim) return;
    const bool running = anim->mode == PlayerAnimationV2::Run && !anim->finished;
    const float level = running ? windLevel(anim->speedHoriz) : 0.0f;
    if (level <= 0.0f) {
        if (as_wind->isPlaying()) as_wind->stop();
        return;
    }
    as_wind->setVolume(windVolume_ * level);
    // Starts only a silent source, so a sounding wind isn't restarted every update.
    if (!as_wind->isPlaying()) as_wind->play();
}

void RacerAudio::remapReferences(const engine::CloneMap& map) {
    map.remap(as_startingGun);
    map.remap(as_blockRattle);
    map.remap(as_blockExit);
    map.remap(as_footfall);
    map.remap(as_wind);
}

}  // namespace game
