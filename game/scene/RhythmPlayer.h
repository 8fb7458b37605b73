#pragma once
#include <cstdint>

namespace engine {
class Input;
}

namespace game {

class RaceManager;

/// A scripted player that works the two on-screen run buttons "R" and "L" in a
/// fixed rhythm: each leg held `hold` ticks, then `gap` ticks before the other
/// leg's press. Driven once per physics step, so the rhythm is exact in ticks.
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
    /// Sets the buttons for the step about to run from the race's status and tick.
    void beforeStep(const RaceManager& rm, engine::Input& input);
    /// The same from the values themselves; `tick` counts from the rhythm's own start.
    void beforeStep(int raceStatus, int tick, bool falseStarted, engine::Input& input);
    /// True once the scripted false start was made.
    bool falseStartMade() const { return falseStartMade_; }

private:
    int hold_, gap_, reaction_;
    bool falseStart_ = false, falseStartMade_ = false;
    bool holdBoth_ = false, together_ = false;
    int setTicks_ = 0;  ///< steps seen in "set" this race
};

}  // namespace game
