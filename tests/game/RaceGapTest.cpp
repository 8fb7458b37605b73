// The live gap's arithmetic, the run analysis and its plot, from known runs.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "game/race/AnalysisChart.h"
#include "game/race/RaceGap.h"
#include "game/race/RunAnalysis.h"
#include "game/race/RunTrace.h"

using namespace game;

namespace {

/// Speeds (world units per second) of a run that accelerates to 20 units/s (10 m/s)
/// over its first second, then holds it, for `ticks` ticks; `late` standing ticks first.
std::vector<float> sprint(int ticks, int late = 0) {
    std::vector<float> v(size_t(late), 0.0f);
    for (int t = 0; t < ticks; ++t) v.push_back(t < 100 ? 0.2f * float(t + 1) : 20.0f);
    return v;
}

/// The tick on which a run of `speeds` first covers `metres`, as a finish line would count it.
int finishOf(const std::vector<float>& speeds, double metres) {
    RunTrace t = RunTrace::fromSpeeds(speeds, int(speeds.size()));
    for (int i = 0; i < t.ticks(); ++i)
        if (t.metresAfter(i) >= metres) return i + 1;
    return -1;
}

}  // namespace

TEST(RunTrace, IntegratesSpeedsIntoMetresAndFindsWhenADistanceWasReached) {
    // 4 units/s for 100 ticks: 2 m/s, so 2 m after one second.
    RunTrace t = RunTrace::fromSpeeds(std::vector<float>(100, 4.0f), 100);
    EXPECT_EQ(t.ticks(), 100);
    EXPECT_NEAR(t.metresAfter(99), 2.0, 1e-9);
    EXPECT_NEAR(t.metresAfter(-1), 0.0, 1e-12);
    EXPECT_NEAR(t.ticksTo(1.0), 50.0, 1e-9);
    EXPECT_NEAR(t.ticksTo(0.01), 0.5, 1e-9) << "between ticks the time is interpolated";
    EXPECT_LT(t.ticksTo(2.5), 0.0) << "not reached";
    // Growing a trace step by step gives the same trace as building it at once.
    RunTrace grown;
    const std::vector<float> v = sprint(300);
    for (int now = 0; now <= 300; now += 7) grown.extend(v, now);
    grown.extend(v, 300);
    RunTrace whole = RunTrace::fromSpeeds(v, 300);
    for (int i = 0; i < 300; ++i) ASSERT_EQ(grown.metresAfter(i), whole.metresAfter(i));
    // Speeds that are no speed move nobody.
    RunTrace bad = RunTrace::fromSpeeds({-5.0f, std::numeric_limits<float>::quiet_NaN(), 2.0f}, 3);
    EXPECT_NEAR(bad.metresAfter(2), 0.01, 1e-9);
}

TEST(RaceGap, AtTheLineItIsTheDifferenceOfFinishTicksForAGhostKTicksSlower) {
    for (int k : {1, 37, 250}) {
        SCOPED_TRACE(k);
        const std::vector<float> mine = sprint(1400), ghost = sprint(1400, k);
        const int myFinish = finishOf(mine, 100.0), ghostFinish = finishOf(ghost, 100.0);
        ASSERT_EQ(ghostFinish - myFinish, k);
        RunTrace me = RunTrace::fromSpeeds(mine, 1400), rival = RunTrace::fromSpeeds(ghost, 1400 + k);
        RaceGap gap(100.0f);
        gap.update(GapRun{&me, myFinish, true}, {GapRun{&rival, ghostFinish, true}}, INT_MAX);
        ASSERT_EQ(gap.marks().size(), 10u);
        for (const GapMark& m : gap.marks()) {
            EXPECT_TRUE(m.hasReference);
            EXPECT_NEAR(m.gapSeconds(), -0.01 * k, 1e-9) << m.metres << " m";
        }
        EXPECT_EQ(gap.marks().back().metres, 100.0f);
        EXPECT_DOUBLE_EQ(gap.marks().back().gapSeconds(), double(myFinish - ghostFinish) * 0.01);
        EXPECT_EQ(RaceGap::format(gap.latest()->gapSeconds()), RaceGap::format(-0.01 * k));
    }
}

TEST(RaceGap, MarksWaitForThePlayerAndForLiveRivalsThatMightStillBeFirst) {
    const std::vector<float> fast = sprint(1400), slow = sprint(1400, 30);
    RunTrace me, leader, chaser;
    RaceGap gap(60.0f);
    // Live runs grow tick by tick: the player is the chaser of one bot and ahead of another.
    const std::vector<float> mine = sprint(1400, 10);
    int decidedAtTen = -1;
    for (int now = 0; now <= 1400; ++now) {
        me.extend(mine, now);
        leader.extend(fast, now);
        chaser.extend(slow, now);
        gap.update(GapRun{&me, -1, false}, {GapRun{&leader, -1, false}, GapRun{&chaser, -1, false}}, now);
        if (decidedAtTen < 0 && !gap.marks().empty()) decidedAtTen = now;
    }
    ASSERT_EQ(gap.marks().size(), 5u) << "no finish tick: the line stays open";
    // The 10 m mark is decided the tick the player (the later of player and leader) gets there.
    EXPECT_EQ(decidedAtTen, int(std::ceil(me.ticksTo(10.0))));
    for (const GapMark& m : gap.marks()) EXPECT_NEAR(m.gapSeconds(), 0.10, 1e-9) << "to the leader, not the chaser";

    // A player ahead of every live rival waits for the first of them.
    RunTrace ahead, behind;
    RaceGap lead(60.0f);
    for (int now = 0; now <= 400; ++now) {
        ahead.extend(fast, now);
        behind.extend(slow, now);
        lead.update(GapRun{&ahead, -1, false}, {GapRun{&behind, -1, false}}, now);
        if (behind.ticksTo(10.0) < 0.0) {
            EXPECT_TRUE(lead.marks().empty()) << now;
        }
    }
    ASSERT_FALSE(lead.marks().empty());
    EXPECT_NEAR(lead.marks()[0].gapSeconds(), -0.30, 1e-9);
    // A stored rival is known in advance: the mark is shown as soon as the player is there.
    RaceGap stored(60.0f);
    RunTrace full = RunTrace::fromSpeeds(slow, 1430);
    RunTrace partial;
    partial.extend(fast, 100);
    stored.update(GapRun{&partial, -1, false}, {GapRun{&full, -1, true}}, 100);
    EXPECT_EQ(stored.marks().size(), size_t(partial.ticksTo(10.0) > 0 ? 1 : 0));
    EXPECT_EQ(RaceGap::format(0.004), "0.00");
    EXPECT_EQ(RaceGap::format(1.235), "+1.24");
    EXPECT_EQ(RaceGap::format(-0.5), "-0.50");
    EXPECT_EQ(RaceGap::markMetres(60.0f), (std::vector<float>{10, 20, 30, 40, 50, 60}));
}

TEST(RunAnalysis, PlotSeriesSplitsAndReactionOfAKnownRun) {
    // A known run: 5 m/s from the first tick, a strike every 20 ticks (5 steps/s), energy
    // falling one point a second, lean rising 0.01 degrees a tick, first press on tick 17.
    // 100 m at 5 m/s is 2000 ticks.
    RunSamples me;
    me.name = "Ann";
    me.kind = "player";
    for (int t = 0; t < 2100; ++t) {
        me.speed.push_back(5.0f);
        me.energy.push_back(100.0f - 0.01f * float(t));
        me.lean.push_back(0.01f * float(t));
        me.strike.push_back(t % 20 == 0 ? 1 : 0);
        me.pressed.push_back(t >= 17 ? 1 : 0);
    }
    me.finishTick = 2000;
    RunSamples other = me;
    other.name = "Bob";
    other.kind = "bot";
    // Bob is 0.5 m/s slower from 40 m to 50 m and 5 m/s again after it.
    for (int t = 800; t < 2100; ++t) other.speed[size_t(t)] = 5.0f;
    for (int t = 800; t < 800 + 222; ++t) other.speed[size_t(t)] = 4.5f;
    std::vector<float> bobUnits;
    for (float v : other.speed) bobUnits.push_back(v * 2.0f);
    other.finishTick = finishOf(bobUnits, 100.0);
    ASSERT_GT(other.finishTick, me.finishTick);

    const RunAnalysis a = RunAnalysis::of(me, 100.0f);
    EXPECT_NEAR(a.reactionSeconds, 0.17, 1e-9);
    ASSERT_GE(a.speed.size(), 390u);
    ASSERT_LE(a.speed.size(), size_t(RunAnalysis::POINTS) + 1);
    for (size_t i = 0; i < a.speed.size(); ++i) {
        const engine::Vec2 p = a.speed[i];
        EXPECT_FLOAT_EQ(p.y, 5.0f);
        // The point of tick t stands at the distance after it: 0.05 m per tick.
        const int t = int(std::lround(p.x / 0.05f)) - 1;
        EXPECT_NEAR(a.energy[i].y, 100.0f - 0.01f * float(t), 1e-3f) << p.x;
        EXPECT_NEAR(a.lean[i].y, 0.01f * float(t), 1e-3f) << p.x;
        if (i) {
            EXPECT_GT(p.x, a.speed[i - 1].x);
        }
        EXPECT_LE(p.x, 100.0f);
    }
    ASSERT_FALSE(a.cadence.empty());
    for (engine::Vec2 c : a.cadence) EXPECT_NEAR(c.y, 5.0f, 1e-4f);
    EXPECT_NEAR(a.cadence.front().x, 41 * 0.05f, 1e-4f) << "the first value needs two strides behind it";

    const RunAnalysis b = RunAnalysis::of(other, 100.0f);
    RunComparison c = RunComparison::of(a, &b, 100.0f);
    ASSERT_EQ(c.splits.size(), 10u);
    EXPECT_NEAR(c.splits[0].subjectSeconds, 2.0, 1e-6);
    EXPECT_NEAR(c.splits[3].gapSeconds, 0.0, 1e-6) << "level to 40 m";
    EXPECT_LT(c.splits[4].gapSeconds, -0.2) << "Bob lost time from 40 to 50 m";
    EXPECT_EQ(c.wonRow, 4) << "the 40-50 m segment is where Ann won the most";
    EXPECT_EQ(c.lostRow, -1) << "Ann lost time nowhere";
    EXPECT_NEAR(c.splits.back().gapSeconds, double(me.finishTick - b.finishTick) * 0.01, 1e-9);

    // The plot: four panels, Ann's series exactly the analysis' series, Bob's beside them.
    engine::Chart chart = AnalysisChart::build(a, &b, 100.0f, "100m");
    ASSERT_EQ(chart.panels.size(), 4u);
    for (const engine::ChartPanel& p : chart.panels) {
        ASSERT_EQ(p.series.size(), 2u) << p.title;
        EXPECT_EQ(p.series[0].label, "Ann");
        EXPECT_EQ(p.series[1].label, "Bob");
        EXPECT_EQ(p.xMax, 100.0f);
    }
    EXPECT_EQ(chart.panels[0].series[0].points, a.speed);
    EXPECT_EQ(chart.panels[1].series[0].points, a.cadence);
    EXPECT_EQ(chart.panels[2].series[1].points, b.energy);
    EXPECT_EQ(chart.panels[3].series[1].points, b.lean);
    EXPECT_EQ(chart.legend().size(), 2u);
    // Every series lands inside its plot area.
    const engine::Vec2 box(1600, 1000);
    for (const engine::ChartPrimitive& p : engine::ChartLayout::layout(chart, box))
        for (engine::Vec2 q : p.points) {
            EXPECT_GE(q.x, 0.0f);
            EXPECT_LE(q.x, box.x);
            EXPECT_GE(q.y, 0.0f);
            EXPECT_LE(q.y, box.y);
        }
}
