/*
 * Turns sampled runs into plot curves over distance and compares two of them split by split.
 * RunAnalysis::of integrates the speeds into a RunTrace and uses it to place each plotted sample
 * at a distance. RunComparison::of passes two such traces to RaceGap and turns the marks it
 * returns into table rows.
 */
#include "game/race/RunAnalysis.h"

#include <algorithm>
#include <climits>
#include <string>

#include "game/race/RaceGap.h"

namespace game {

RunAnalysis RunAnalysis::of(const RunSamples& run, float eventMetres) {
    RunAnalysis a;
    // Field racers often share a name; the lane tells them apart.
    a.name = run.lane > 0 ? run.name + " (" + std::to_string(run.lane) + "道)" : run.name;
    a.finishTick = run.finishTick;
    std::vector<float> units(run.speed.size());
    // RunTrace expects world units per second, so the halving done when sampling is undone here.
    for (size_t i = 0; i < units.size(); ++i) units[i] = run.speed[i] * float(RunTrace::UNITS_PER_METRE);
    const int end = run.finishTick >= 0 ? std::min<int>(run.finishTick, int(units.size())) : int(units.size());
    a.trace = RunTrace::fromSpeeds(units, end);

    // The first tick with an input held gives the reaction: index 14 is 0.14 s. Without one the
    // value stays -1.
    for (int t = 0; t < end && t < int(run.pressed.size()); ++t)
        if (run.pressed[size_t(t)]) {
            a.reactionSeconds = double(t) * RunTrace::TICK_SECONDS;
            break;
        }

    // A 100 m event gives a point every 0.25 m at the closest.
    const float step = eventMetres / float(POINTS);
    float next = 0.0f;
    auto at = [](const std::vector<float>& v, int t) { return t < int(v.size()) ? v[size_t(t)] : 0.0f; };
    std::vector<int> strikes;
    for (int t = 0; t < end; ++t) {
        const float m = float(a.trace.metresAfter(t));
        if (m > eventMetres) break;
        // One point per tick at most: at m = 0.6 with next = 0.25 a single point is added and next
        // moves on to 0.75.
        if (m >= next) {
            a.speed.emplace_back(m, at(run.speed, t));
            a.energy.emplace_back(m, at(run.energy, t));
            a.lean.emplace_back(m, at(run.lean, t));
            while (next <= m) next += step;
        }
        if (t < int(run.strike.size()) && run.strike[size_t(t)]) {
            strikes.push_back(t);
            const size_t k = strikes.size() - 1;
            if (k >= size_t(CADENCE_STRIKES)) {
                // Strikes at ticks 100, 122 and 145 span 45 ticks, giving 2 / 0.45 s = 4.44 steps
                // per second at the third. The first two strikes have no value.
                const int span = t - strikes[k - CADENCE_STRIKES];
                if (span > 0)
                    a.cadence.emplace_back(m, float(CADENCE_STRIKES) / (float(span) * float(RunTrace::TICK_SECONDS)));
            }
        }
    }
    return a;
}

RunComparison RunComparison::of(const RunAnalysis& subject, const RunAnalysis* other, float eventMetres) {
    RunComparison c;
    RaceGap gap(eventMetres);
    std::vector<GapRun> refs;
    if (other) refs.push_back(GapRun{&other->trace, other->finishTick, true});
    gap.update(GapRun{&subject.trace, subject.finishTick, true}, refs, INT_MAX);
    double lastGap = 0.0;
    // Less than the table's half hundredth is no loss or gain.
    double most = 0.005, least = -0.005;
    for (const GapMark& m : gap.marks()) {
        SplitRow row;
        row.metres = m.metres;
        row.subjectSeconds = m.playerTicks * RunTrace::TICK_SECONDS;
        row.hasOther = m.hasReference;
        if (m.hasReference) {
            row.otherSeconds = m.referenceTicks * RunTrace::TICK_SECONDS;
            row.gapSeconds = m.gapSeconds();
            // The change in gap since the previous compared mark: gaps of 0.05 and then 0.08 s
            // mean 0.03 s lost in between.
            row.segmentSeconds = row.gapSeconds - lastGap;
            lastGap = row.gapSeconds;
            // Taken before the push_back below, so it is this row's own index.
            const int index = int(c.splits.size());
            if (row.segmentSeconds > most) {
                most = row.segmentSeconds;
                c.lostRow = index;
            }
            if (row.segmentSeconds < least) {
                least = row.segmentSeconds;
                c.wonRow = index;
            }
        }
        c.splits.push_back(row);
    }
    return c;
}

}  // namespace game
