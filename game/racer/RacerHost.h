#pragma once
#include <memory>

namespace engine {
class Material;
}  // namespace engine

namespace game {

class RaceContext;

/// What a runner takes from the game hosting the race when it is prepared: the race
/// it runs in, the head-marker look and the one cue it sounds. The game shell
/// implements it; tests may hand a runner its race directly instead.
class RacerHost {
public:
    virtual ~RacerHost() = default;

    /// The race the runner is about to run in; nullptr while there is none.
    virtual RaceContext* raceContext() = 0;
    /// The head marker's material: the player's (`player` true) or everyone else's.
    /// May be empty, in which case the marker keeps its own.
    virtual std::shared_ptr<engine::Material> markerMaterial(bool player) const = 0;
    /// The player's racer came out of its block in a live race.
    virtual void playBlockExitCue() = 0;

protected:
    RacerHost() = default;
    RacerHost(const RacerHost&) = default;
    RacerHost& operator=(const RacerHost&) = default;
};

}  // namespace game
