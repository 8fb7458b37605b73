#pragma once
#include <string_view>

#include "engine/scene/Component.h"

namespace engine {
class AudioSource;
}

namespace game {

class PlayerAnimationV2;

/// The racer's own sounds, played by name from its animations and controls. A running
/// racer sounds a footfall at each foot strike and a wind that grows with its speed.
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

    /// Speed (world units per second) at which the wind is at its full volume; it grows
    /// with the square of the speed below that.
    static constexpr float WIND_FULL_SPEED = 24.0f;

    /// A foot of this racer struck the ground while running: one footfall.
    void footStrike();
    /// Footfalls sounded since the racer was created.
    int footfalls() const { return footfalls_; }
    /// The wind's share of its full volume for a running speed in world units per second.
    static float windLevel(float speed);

    /// Takes the wind's full volume from its source.
    void start() override;
    /// The wind follows the running racer's speed; it is silent in the blocks, after the
    /// finish and at a standstill.
    void update() override;
    /// A copied racer plays through its own sources.
    void remapReferences(const engine::CloneMap& map) override;

private:
    int footfalls_ = 0;       ///< footStrike calls, >= 0
    float windVolume_ = -1.0f;  ///< the wind source's volume at start; < 0 until start
};

}  // namespace game
