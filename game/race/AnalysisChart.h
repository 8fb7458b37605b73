#pragma once
#include <string>
#include <vector>

#include "engine/ui/Chart.h"
#include "game/race/RunAnalysis.h"

namespace game {

/// The analysis plot of a run: speed, cadence, energy and lean against distance in four
/// panels, the subject in blue and the run it is compared with in orange. The screen
/// draws it and the plot files are written from it, so both are the same picture.
class AnalysisChart {
public:
    /// Series colours: the analysed run and the one beside it.
    static constexpr engine::Color SUBJECT{0.184f, 0.42f, 1.0f, 1.0f};
    static constexpr engine::Color OTHER{1.0f, 0.5f, 0.1f, 1.0f};

    /// The chart of `subject` (and `other` when not null) over an event of `eventMetres`
    /// named `eventName`; opaque white behind it.
    static engine::Chart build(const RunAnalysis& subject, const RunAnalysis* other, float eventMetres,
                               const std::string& eventName);
    /// The chart of runs[subject] beside runs[other] (-1: alone) in race event `raceEvent`.
    static engine::Chart forRace(const std::vector<RunSamples>& runs, int subject, int other, int raceEvent);
    /// The finisher other than runs[subject] with the earliest finish; while nobody else
    /// has finished, the run furthest down the track; -1 when there is no other run.
    static int fastestOther(const std::vector<RunSamples>& runs, int subject);
    /// The run a race's plot is about: the player when there is one, else the winner; -1: none.
    static int subjectOf(const std::vector<RunSamples>& runs, int playerIndex);
};

}  // namespace game
