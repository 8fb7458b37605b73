#include "game/scene/RhythmPlayer.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "game/race/RaceManager.h"

namespace game {

RhythmPlayer::RhythmPlayer(int hold, int gap, int reactionTicks)
    : hold_(std::max(1, hold)), gap_(std::max(0, gap)), reaction_(std::max(0, reactionTicks)) {}

void RhythmPlayer::beforeStep(const RaceManager& rm, engine::Input& input) {
    beforeStep(rm.raceStatus, rm.raceTick, rm.fStart, input);
}

void RhythmPlayer::beforeStep(int raceStatus, int raceTick, bool falseStarted, engine::Input& input) {
    bool r = false, l = false;
    // Once caught out, the player waits for the gun in the restarted race.
    if (falseStarted) reaction_ = std::max(reaction_, RESTART_REACTION);
    if (raceStatus == RaceManager::STATUS_SET) {
        ++setTicks_;
        // A twitch in the blocks, half a second into "set".
        if (falseStart_ && !falseStartMade_ && setTicks_ >= 50 && setTicks_ < 55) {
            r = true;
            if (setTicks_ == 54) falseStartMade_ = true;
        }
    } else if (raceStatus == RaceManager::STATUS_GO || raceStatus == RaceManager::STATUS_FINISHED) {
        setTicks_ = 0;
        int t = raceTick - reaction_;
        if (t >= 0) {
            if (holdBoth_) {
                r = l = true;
            } else if (together_) {
                int period = hold_ + gap_;
                r = l = (t % period) < hold_;
            } else {
                // R for `hold`, a gap, L for `hold`, a gap, and again.
                int period = 2 * (hold_ + gap_);
                int p = t % period;
                r = p < hold_;
                l = p >= hold_ + gap_ && p < 2 * hold_ + gap_;
            }
        }
    } else {
        setTicks_ = 0;
    }
    input.setButtonNow("R", r);
    input.setButtonNow("L", l);
}

}  // namespace game
