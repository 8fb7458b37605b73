/*
 * Plays sounds by index and sets their volume, either on all sources at once or gradually on one
 * through a sequence. Empty source slots are skipped.
 */
#include "game/menus/AudioController.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/World.h"

namespace game {

void AudioController::playSound(int soundIndex, float delay) {
    if (soundIndex < 0 || soundIndex >= SOUND_COUNT) return;
    engine::AudioSource* s = audioSources[size_t(soundIndex)];
    if (!s) return;
    if (delay > 0.0f)
        s->playDelayed(delay);
    else
        s->play();
}

void AudioController::setVolume(float vol) {
    soundVolume = vol * 5.0f;
    for (engine::AudioSource* s : audioSources)
        if (s) s->setVolume(soundVolume);
    // Stores the value before the factor of 5: for 0.1 the sources get 0.5 and the store 0.1.
    if (prefs) prefs->setFloat("Audio Volume", vol);
}

void AudioController::easeSoundVolume(int soundIndex, float vol) {
    // easeSequence uses the index and source unchecked, so both are tested here.
    if (soundIndex < 0 || soundIndex >= SOUND_COUNT || !audioSources[size_t(soundIndex)]) return;
    startSequence(easeSequence(soundIndex, vol));
}

engine::Sequence AudioController::easeSequence(int soundIndex, float vol) {
    engine::AudioSource* s = audioSources[size_t(soundIndex)];
    for (;;) {
        float v = s->volume();
        if (std::fabs(v - vol) <= 0.1f) {
            s->setVolume(vol);
            co_return;
        }
        float dt = world().time().deltaTime();
        // Each step covers dt × 60 of the remaining gap: half of it at 120 frames per second, all
        // at 60. Within 0.1 the volume snaps to the target.
        s->setVolume(std::clamp(v + (vol - v) * dt * 60.0f, 0.0f, 1.0f));
        co_await engine::waitSeconds(dt);
    }
}

void AudioController::remapReferences(const engine::CloneMap& map) {
    for (auto*& s : audioSources) map.remap(s);
}

}  // namespace game
