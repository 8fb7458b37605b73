/*
 * Settles distance marks strictly in order, stopping at the first one still open. Each compares
 * the player's arrival tick with the earliest reference arrival, read from the traces before the
 * line and from the finish ticks at it.
 */
#include "game/race/RaceGap.h"

#include <cmath>
#include <cstdio>

namespace game {

namespace {

// When `run` got to the mark, in elapsed ticks; negative when it has not (yet).
double reached(const GapRun& run, float metres, bool line) {
    if (line) return run.finishTick >= 0 ? double(run.finishTick) : -1.0;
    return run.trace ? run.trace->ticksTo(metres) : -1.0;
}

}  // namespace

RaceGap::RaceGap(float eventMetres) : metres_(markMetres(eventMetres)) {}

std::vector<float> RaceGap::markMetres(float eventMetres) {
    std::vector<float> out;
    // The half-metre margin avoids a mark right before the line: 60.3 m gives 10 to 50, then 60.3.
    for (float m = MARK_METRES; m < eventMetres - 0.5f; m += MARK_METRES) out.push_back(m);
    if (eventMetres > 0.0f) out.push_back(eventMetres);
    return out;
}

std::string RaceGap::format(double gap) {
    const long hundredths = std::lround(gap * 100.0);
    char buf[32];
    if (hundredths == 0) return "0.00";
    // The sign is written separately because -37 / 100 is 0 and would lose it.
    std::snprintf(buf, sizeof buf, "%c%ld.%02ld", hundredths > 0 ? '+' : '-', std::labs(hundredths) / 100,
                  std::labs(hundredths) % 100);
    return buf;
}

int RaceGap::update(const GapRun& player, const std::vector<GapRun>& references, int now) {
    int count = 0;
    while (!done()) {
        const size_t i = decided_.size();
        const float m = metres_[i];
        const bool line = i + 1 == metres_.size();
        const double p = reached(player, m, line);
        // A stored player run is known ahead of time, so its marks wait for the clock.
        if (p < 0.0 || p > double(now)) break;

        double best = -1.0;
        bool pending = false;  // a live reference that may still get there first
        for (const GapRun& r : references) {
            const double t = reached(r, m, line);
            if (t >= 0.0 && (r.complete || t <= double(now))) {
                if (best < 0.0 || t < best) best = t;
            } else if (!r.complete) {
                pending = true;
            }
        }
        // With now at 500 and a stored best of 520, a live run could still arrive at 510, so the
        // mark stays open. Once the best is at or before now, no later arrival can beat it.
        if (pending && (best < 0.0 || best > double(now))) break;
        GapMark mark;
        mark.metres = m;
        mark.playerTicks = p;
        mark.hasReference = best >= 0.0;
        mark.referenceTicks = mark.hasReference ? best : 0.0;
        decided_.push_back(mark);
        ++count;
    }
    return count;
}

const GapMark* RaceGap::latest() const {
    for (auto it = decided_.rbegin(); it != decided_.rend(); ++it)
        if (it->hasReference) return &*it;
    return nullptr;
}

}  // namespace game
