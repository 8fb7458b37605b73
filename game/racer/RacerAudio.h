#pragma once
#include <string_view>

#include "engine/scene/Component.h"

namespace engine {
class AudioSource;
}

namespace game {

/// The racer's own sounds, played by name from its animations and controls.
class RacerAudio : public engine::ComponentOf<RacerAudio> {
public:
    /// The sound names playSound knows.
    static constexpr const char* STARTING_GUN = "Starting Gun";
    static constexpr const char* BLOCK_RATTLE = "Block Rattle";
    static constexpr const char* BLOCK_EXIT = "Block Exit";
    static constexpr const char* FOOTFALL = "Footfall";
    static constexpr const char* WIND = "Wind";

    /// One source per sound (scene), inside the racer.
    engine::AudioSource* as_startingGun = nullptr;
    engine::AudioSource* as_blockRattle = nullptr;
    engine::AudioSource* as_blockExit = nullptr;
    engine::AudioSource* as_footfall = nullptr;
    engine::AudioSource* as_wind = nullptr;

    /// The source of `sound`, or null for any other name.
    engine::AudioSource* sourceOf(std::string_view sound) const;
    /// Plays the named sound from its start at once; any other name does nothing.
    void playSound(std::string_view sound);

    /// A copied racer plays through its own sources.
    void remapReferences(const engine::CloneMap& map) override;
};

}  // namespace game
