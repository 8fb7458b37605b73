/*
 * Plays a shuffled playlist round and round, with one volume for music and effects. init comes
 * first: it builds the playlist and starts the sequence that checks the source every second and
 * calls nextTrack once it is silent. Muting only sets the volume to 0, so tracks keep advancing
 * unheard.
 */
#include "game/menus/MusicManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Slider.h"
#include "game/menus/AudioController.h"

namespace game {

void MusicManager::init(float vol, bool intro) {
    std::vector<std::shared_ptr<engine::AudioClip>> remaining = tracks;
    playlist.clear();
    playlist.reserve(remaining.size());
    // Each draw takes its track out of remaining, so none repeats; without tracks the playlist
    // stays empty.
    for (size_t i = 0; !remaining.empty(); ++i) {
        // The very first run always opens with the intro track; the last one left needs no draw.
        size_t pick = (i == 0 && intro) || remaining.size() == 1
                          ? 0
                          : size_t(world().random().range(0, int(remaining.size())));
        playlist.push_back(remaining[pick]);
        remaining.erase(remaining.begin() + long(pick));
    }
    // nextTrack adds one before it plays, so -1 makes it start at index 0.
    trackIndex = -1;
    sound = true;
    showAudioButton(true);
    setVolume(vol);
    // Set without notifying, since the volume has just been applied.
    if (audioSlider) audioSlider->setValueWithoutNotify(vol);
    play();
}

void MusicManager::play() { startSequence("playlist", playing()); }

engine::Sequence MusicManager::playing() {
    // Music runs on real time, so slow motion does not stretch the checks either.
    for (;;) {
        if (audio && !audio->isPlaying()) nextTrack();
        co_await engine::waitRealSeconds(1.0);
    }
}

void MusicManager::nextTrack() {
    if (playlist.empty() || !audio) return;
    // With three tracks the index runs 0, 1, 2, 0; the order is not shuffled again.
    trackIndex = trackIndex + 1 >= int(playlist.size()) ? 0 : trackIndex + 1;
    audio->setClip(playlist[size_t(trackIndex)]);
    audio->play();
}

void MusicManager::toggleMusic() {
    if (sound)
        mute();
    else
        unmute();
}

// The slider is left where it is, because unmute takes the volume back from it.
void MusicManager::mute() {
    setVolume(0.0f);
    sound = false;
    showAudioButton(false);
}

void MusicManager::unmute() {
    setVolumeFromSlider();
    sound = true;
    showAudioButton(true);
}

void MusicManager::showAudioButton(bool on) {
    if (audio_on) audio_on->setActive(on);
    if (audio_off) audio_off->setActive(!on);
}

void MusicManager::setVolume(float v) {
    volume = v;
    if (audio) audio->setVolume(v);
    if (audioController) audioController->setVolume(v);
}

void MusicManager::setVolumeFromSlider() {
    if (audioSlider) setVolume(audioSlider->value());
}

void MusicManager::remapReferences(const engine::CloneMap& map) {
    map.remap(audioButton);
    map.remap(audio_on);
    map.remap(audio_off);
    map.remap(audioSlider);
    map.remap(audio);
    map.remap(audioController);
}

}  // namespace game
