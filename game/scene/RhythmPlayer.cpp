#include "game/scene/RhythmPlayer.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "game/race/RaceManager.h"

namespace game {

RhythmPlayer::RhythmPlayer(int hold, int gap, int reactionTicks)
    : hold_(std::max(1, hold)), gap_(std::max(0, gap)), reaction_(std::max(0, reactionTicks)) {}

void RhythmPlayer::setJitter(int jitter, uint64_t seed) {
    jitter_ = std::max(0, jitter);
    jitterSeed_ = seed;
    jitterRandom_.seed(seed);
    presses_.clear();
}

const RhythmPlayer::Press* RhythmPlayer::pressAt(int t) {
    auto draw = [this](int base, int least) {
        if (jitter_ == 0) return base;
        return std::max(least, base + jitterRandom_.range(-jitter_, jitter_ + 1));
    };
    while (presses_.empty() || presses_.back().start + presses_.back().hold <= t) {
        int start = 0;
        if (!presses_.empty()) start = presses_.back().start + presses_.back().hold + draw(gap_, 0);
        presses_.push_back({start, draw(hold_, 1)});
        if (presses_.back().start > t) break;
    }
    // The last press starting at or before t (the schedule begins at 0, so there is one).
    auto it = std::upper_bound(presses_.begin(), presses_.end(), t,
                               [](int tick, const Press& p) { return tick < p.start; });
    return it == presses_.begin() ? nullptr : &*(it - 1);
}

bool RhythmPlayer::firstHeld(int t) {
    const Press* p = pressAt(t);
    return p && (p - presses_.data()) % 2 == 0 && t < p->start + p->hold;
}

bool RhythmPlayer::secondHeld(int t) {
    const Press* p = pressAt(t);
    return p && (p - presses_.data()) % 2 == 1 && t < p->start + p->hold;
}

void RhythmPlayer::beforeStep(const RaceManager& rm, engine::Input& input) {
    beforeStep(rm.raceStatus, rm.raceTick, rm.fStart, input);
}

void RhythmPlayer::beforeStep(int raceStatus, int raceTick, bool falseStarted, engine::Input& input) {
    bool r = false, l = false;
    // Once caught out, the player waits for the gun in the restarted race.
    if (falseStarted) reaction_ = std::max(reaction_, RESTART_REACTION);
    if (raceStatus == RaceManager::STATUS_SET) {
        ++setTicks_;
        // A restarted race presses the same rhythm again.
        if (setTicks_ == 1) setJitter(jitter_, jitterSeed_);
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
                // The first button for `hold`, a gap, the other for `hold`, a gap, and again.
                const bool first = firstHeld(t), second = secondHeld(t);
                r = firstLeft_ ? second : first;
                l = firstLeft_ ? first : second;
            }
        }
    } else {
        setTicks_ = 0;
    }
    input.setButtonNow("R", r);
    input.setButtonNow("L", l);
}

}  // namespace game
