#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/sequence/Sequence.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

class CountdownController;
class RaceManager;

/// The live start of a race in a race-only world, frame for frame as the game starts one:
/// the countdown from the top at once, the field set up in the next frame, "set" from
/// the first frame the countdown calls it, and the start signal in the first frame after
/// it ends. Its object must be created before the race controller's, as the shell's is,
/// so the start signal comes before the race clock's first tick in the same frame.
class RaceStarter : public engine::ComponentOf<RaceStarter> {
public:
    RaceManager* raceManager = nullptr;        ///< the race it starts (world wiring)
    CountdownController* countdown = nullptr;  ///< the countdown it follows (world wiring)

    /// Starts a live race of `raceEvent` (0 to 3) with `backEndRacers`, each on the lane
    /// its attributes hold; a countdown already running starts again.
    void startLive(int raceEvent, std::vector<engine::GameObject*> backEndRacers);
    /// True from startLive until the start signal.
    bool starting() const { return watching_; }

    /// Per frame while starting: "set" once the countdown has called it; the start signal
    /// once it has finished.
    void update() override;
    /// The countdown watch of every start, here and in the game's shell, so the two cannot
    /// drift: puts `raceManager` (may be null) in "set" on each frame `countdown` shows SET,
    /// and returns true once the countdown has finished, when the start signal is due.
    static bool watchCountdown(const CountdownController& countdown, RaceManager* raceManager);
    void remapReferences(const engine::CloneMap& map) override;

private:
    engine::Sequence setUpField(int raceEvent, std::vector<engine::GameObject*> backEndRacers);
    bool watching_ = false;  ///< between startLive and the start signal
};

}  // namespace game
