#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/sequence/Sequence.h"

namespace engine {
class AudioClip;
class AudioSource;
class Button;
class GameObject;
class Slider;
}  // namespace engine

namespace game {

class AudioController;

/// The background music: a shuffled playlist that moves on whenever a track ends, a mute
/// button and a volume slider. One volume drives the music and, at five times its level,
/// the sound effects; it is stored under "Audio Volume".
class MusicManager : public engine::ComponentOf<MusicManager> {
public:
    AudioController* audioController = nullptr;  ///< scene: the sound effects follow the volume; may be absent
    engine::Button* audioButton = nullptr;   ///< scene: the mute button
    /// The audio button's two looks (scene): exactly one is shown once the music started.
    engine::GameObject* audio_on = nullptr;
    engine::GameObject* audio_off = nullptr;
    engine::Slider* audioSlider = nullptr;   ///< scene: volume 0 to 1
    /// The music clips (scene), track 0 first.
    std::vector<std::shared_ptr<engine::AudioClip>> tracks;
    /// Every track once, in the order they play.
    std::vector<std::shared_ptr<engine::AudioClip>> playlist;
    /// Index in playlist of the current track; -1 before the first.
    int trackIndex = -1;
    /// Music switched on (the button's state; the slider can make a muted game audible).
    bool sound = true;
    /// The last volume set, 0 to 1.
    float volume = 0.0f;
    engine::AudioSource* audio = nullptr;    ///< scene: plays the music

    /// At start-up with the stored volume: shuffles the playlist (track 0 first when
    /// `intro`, the first run), sets the volume and the slider, starts playing.
    void init(float vol, bool intro);
    /// Starts the playing sequence: every real second, the next track once the current one ended.
    void play();
    /// The playing sequence; runs for the game's whole life.
    engine::Sequence playing();
    /// The next playlist entry (after the last, the first), played from its start.
    void nextTrack();
    /// The audio button: mute when on, else unmute.
    void toggleMusic();
    /// Volume 0 (stored), the button shows audio_off.
    void mute();
    /// The slider's volume, the button shows audio_on.
    void unmute();
    /// Shows audio_on (true) or audio_off.
    void showAudioButton(bool on);
    /// Music at v, effects at 5 × v (each source capped at 1), v stored as "Audio Volume".
    void setVolume(float v);
    /// The slider's change.
    void setVolumeFromSlider();

    /// Follows references into a copied tree.
    void remapReferences(const engine::CloneMap& map) override;
};

}  // namespace game
