/*
 * Turns recorded runs into a four-panel chart of speed, cadence, energy and lean over distance,
 * for one runner or for two compared. forRace checks the indices, analyses the samples and hands
 * them to build, which lays out the panels. subjectOf and fastestOther pick indices for it and
 * return -1 when no run qualifies, a value forRace accepts for either runner.
 */
#include "game/race/AnalysisChart.h"

#include <algorithm>
#include <cmath>

#include "game/model/TrackGeometry.h"

namespace game {

namespace {

float topOf(const std::vector<engine::Vec2>& a, const std::vector<engine::Vec2>* b, float atLeast, float step) {
    float top = atLeast;
    for (engine::Vec2 p : a) top = std::max(top, p.y);
    if (b)
        for (engine::Vec2 p : *b) top = std::max(top, p.y);
    // Rounds up to a whole grid step: with a step of 2, a peak of 12.5 gives 14. The small
    // tolerance keeps a peak of 12.001 at 12 instead of adding an empty step for a rounding error.
    return std::ceil(top / step - 1e-3f) * step;
}

}  // namespace

engine::Chart AnalysisChart::build(const RunAnalysis& subject, const RunAnalysis* other, float eventMetres,
                                   const std::string& eventName) {
    engine::Chart c;
    c.title = eventName + " 比赛分析: " + subject.name + (other ? " 对比 " + other->name : std::string());
    c.columns = 2;
    c.background = engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    // The legend tells the runs apart by name: a racer against its own ghost needs two.
    const std::string otherLabel = other && other->name == subject.name ? other->name + " (对比)" : other ? other->name : "";
    // Keeps the grid to between six and ten steps for the four events: 60 m gives 6, 100 m and 200
    // m give 10, and 400 m gives 8.
    const float xStep = eventMetres <= 100.0f ? 10.0f : eventMetres <= 200.0f ? 20.0f : 50.0f;

    struct PanelShape {
        const char* title;
        std::vector<engine::Vec2> RunAnalysis::*series;
        float yMin, atLeast, yStep;
        bool fixedTop;
    };
    const PanelShape panels[] = {
        {"速度 (m/s)", &RunAnalysis::speed, 0.0f, 12.0f, 2.0f, false},
        {"步频 (步/秒)", &RunAnalysis::cadence, 0.0f, 6.0f, 1.0f, false},
        {"能量", &RunAnalysis::energy, 0.0f, 100.0f, 20.0f, true},
        {"前倾 (°)", &RunAnalysis::lean, -45.0f, 45.0f, 15.0f, true},
    };
    for (const PanelShape& s : panels) {
        engine::ChartPanel p;
        p.title = s.title;
        p.xLabel = "距离 (m)";
        p.xMin = 0.0f;
        p.xMax = eventMetres;
        p.xStep = xStep;
        p.yMin = s.yMin;
        // A fixed top ignores the samples; otherwise atLeast is the minimum, and the higher peak
        // of both runs can raise it so that they share one scale.
        p.yMax = s.fixedTop ? s.atLeast : topOf(subject.*s.series, other ? &(other->*s.series) : nullptr, s.atLeast,
                                                 s.yStep);
        p.yStep = s.yStep;
        p.series.push_back(engine::ChartSeries{subject.name, SUBJECT, subject.*s.series});
        if (other) p.series.push_back(engine::ChartSeries{otherLabel, OTHER, other->*s.series});
        c.panels.push_back(std::move(p));
    }
    return c;
}

engine::Chart AnalysisChart::forRace(const std::vector<RunSamples>& runs, int subject, int other, int raceEvent) {
    const float metres = TrackGeometry::eventMetres(raceEvent);
    static const char* NAMES[4] = {"60m", "100m", "200m", "400m"};
    const std::string name = raceEvent >= 0 && raceEvent < 4 ? NAMES[raceEvent] : "";
    // Without a valid subject the result is a chart with no panels.
    if (subject < 0 || size_t(subject) >= runs.size()) return engine::Chart{};
    const RunAnalysis a = RunAnalysis::of(runs[size_t(subject)], metres);
    // A missing comparison, or the subject against itself, gives a chart of the subject alone.
    if (other < 0 || size_t(other) >= runs.size() || other == subject) return build(a, nullptr, metres, name);
    const RunAnalysis b = RunAnalysis::of(runs[size_t(other)], metres);
    return build(a, &b, metres, name);
}

int AnalysisChart::fastestOther(const std::vector<RunSamples>& runs, int subject) {
    int best = -1;
    for (size_t i = 0; i < runs.size(); ++i) {
        // A negative finishTick counts as not finished. The strict comparison below gives a tie to
        // the lower index: ticks 700, 650 and 650 with subject 0 pick 1.
        if (int(i) == subject || runs[i].finishTick < 0) continue;
        if (best < 0 || runs[i].finishTick < runs[size_t(best)].finishTick) best = int(i);
    }
    if (best >= 0) return best;
    // Nobody else is in yet: the one furthest down the track.
    double furthest = -1.0;
    // Distance is the sum of speed times tick length. Starting from -1 lets a runner with samples
    // who has not moved, at 0 m, still be chosen.
    for (size_t i = 0; i < runs.size(); ++i) {
        if (int(i) == subject || runs[i].speed.empty()) continue;
        double m = 0.0;
        for (float v : runs[i].speed) m += double(v) * RunTrace::TICK_SECONDS;
        if (m > furthest) {
            furthest = m;
            best = int(i);
        }
    }
    return best;
}

int AnalysisChart::subjectOf(const std::vector<RunSamples>& runs, int playerIndex) {
    if (playerIndex >= 0 && size_t(playerIndex) < runs.size()) return playerIndex;
    // No index equals -1, so nobody is excluded and the fastest of all runs becomes the subject.
    return fastestOther(runs, -1);
}

}  // namespace game
