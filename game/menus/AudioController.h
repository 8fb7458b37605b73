#pragma once
#include <array>

#include "engine/scene/Component.h"
#include "engine/sequence/Sequence.h"

namespace engine {
class AudioSource;
class PrefStore;
}  // namespace engine

namespace game {

/// The fixed sound effects (gun, blocks, crowd, the starter's two calls), played on
/// request at five times the music volume.
class AudioController : public engine::ComponentOf<AudioController> {
public:
    static constexpr int GUNSHOT = 0;
    static constexpr int BLOCK_RATTLE = 1;
    static constexpr int BLOCK_EXIT = 2;
    static constexpr int CHEERING = 3;
    static constexpr int VOICE_READY = 4;
    static constexpr int VOICE_SET = 5;
    static constexpr int SOUND_COUNT = 6;

    /// One source per effect, indexed by the constants (scene).
    std::array<engine::AudioSource*, SOUND_COUNT> audioSources{};
    /// Always 5 × the last volume given.
    float soundVolume = 0.2f;
    /// Where "Audio Volume" is stored (scene).
    engine::PrefStore* prefs = nullptr;

    /// Starts the effect after `delay` seconds; unknown indices do nothing.
    void playSound(int soundIndex, float delay);
    /// soundVolume = vol × 5 on every source (each clamps to 1); stores vol as "Audio Volume".
    void setVolume(float vol);
    /// Eases one source's volume towards `vol`.
    void easeSoundVolume(int soundIndex, float vol);
    engine::Sequence easeSequence(int soundIndex, float vol);

    void remapReferences(const engine::CloneMap& map) override;
};

}  // namespace game
