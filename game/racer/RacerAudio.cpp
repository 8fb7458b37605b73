#include "game/racer/RacerAudio.h"

#include "engine/audio/AudioSource.h"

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

void RacerAudio::remapReferences(const engine::CloneMap& map) {
    map.remap(as_startingGun);
    map.remap(as_blockRattle);
    map.remap(as_blockExit);
    map.remap(as_footfall);
    map.remap(as_wind);
}

}  // namespace game
