#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Random.h"

namespace engine {
class Input;
}

namespace game {

class RaceManager;

/// A scripted player that works the two on-screen run buttons "R" and "L" in a
/// fixed rhythm: each leg held `hold` ticks, then `gap` ticks before the other
/// leg's press. Driven once per physics step, so the rhythm is exact in ticks.
/// With jitter every hold and gap is moved by up to ±jitter ticks, drawn from the
/// player's own seeded source so the game's random sequence is left alone.
class RhythmPlayer {
public:
    /// Reaction in ticks after a false start: the restarted race is run cleanly.
    static constexpr int RESTART_REACTION = 10;
    /// hold >= 1 and gap >= 0 ticks; presses begin `reactionTicks` after the start signal.
    RhythmPlayer(int hold, int gap, int reactionTicks = 10);
    /// Presses a button during "set" (a false start) once per race when true.
    void setFalseStart(bool f) { falseStart_ = f; }
    /// Holds both buttons the whole race instead of alternating.
    void setHoldBoth(bool b) { holdBoth_ = b; }
    /// Presses both buttons together (hold, gap) instead of alternating.
    void setTogether(bool b) { together_ = b; }
    /// Which button the alternation starts with: "L" when `left`, else "R".
    void setFirstLeft(bool left) { firstLeft_ = left; }
    /// Moves every hold and gap by a whole number of ticks in [-jitter, jitter] (a hold
    /// stays >= 1, a gap >= 0); the same seed gives the same presses.
    void setJitter(int jitter, uint64_t seed);
    /// Sets the buttons for the step about to run from the race's status and tick.
    void beforeStep(const RaceManager& rm, engine::Input& input);
    /// The same from the values themselves; `tick` counts from the rhythm's own start.
    void beforeStep(int raceStatus, int tick, bool falseStarted, engine::Input& input);
    /// True once the scripted false start was made.
    bool falseStartMade() const { return falseStartMade_; }
    /// Whether the first button is held `t` ticks into the rhythm (t >= 0), and the second.
    bool firstHeld(int t);
    bool secondHeld(int t);

private:
    /// One press: the tick it starts at (from the rhythm's start) and how long it is held.
    struct Press {
        int start, hold;
    };
    /// The press covering or last before tick t; extends the schedule as needed.
    const Press* pressAt(int t);

    int hold_, gap_, reaction_;
    bool falseStart_ = false, falseStartMade_ = false;
    bool holdBoth_ = false, together_ = false, firstLeft_ = false;
    int jitter_ = 0;
    uint64_t jitterSeed_ = 1;
    engine::Random jitterRandom_;
    /// Alternating presses in order (even index: the first button); restarted with each race.
    std::vector<Press> presses_;
    int setTicks_ = 0;  ///< steps seen in "set" this race
};

}  // namespace game
