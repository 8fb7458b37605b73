// Whole live races through the player's doors: created racers of both lead legs with
// either button first, steady, mashed and jittered rhythms, full fields in every lane,
// finishers listed once, drawn names and the racer's sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "LiveRace.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"
#include "engine/ui/Image.h"
#include "game/race/RaceHudCues.h"
#include "game/racer/RacerAudio.h"
#include "game/racer/RunnerRig.h"
#include "game/racer/RacerFootV2.h"
#include "game/scene/RaceHarness.h"

using game::RaceHarness;
using game::RaceManager;
using game::RaceOptions;
using game::RaceOutcome;
using sprint_test::LiveRace;

namespace {

// With no bots the player is alone in the field, so no contact with another racer can alter the
// time. The caller gets a copy and sets lead leg, first button, jitter or seed on it before
// running.
RaceOptions solo(int event, int hold, int gap) {
    RaceOptions o;
    o.event = event;
    o.bots = 0;
    o.player = true;
    o.hold = hold;
    o.gap = gap;
    o.maxRaceSeconds = 60.0f;
    return o;
}

// Returns a reference into `r`, so the outcome has to outlive its use. The field must hold at
// least one racer: with no player in it the test is marked failed, yet the first racer is still
// returned so that the caller can go on.
const game::RacerResult& thePlayer(const RaceOutcome& r) {
    for (const game::RacerResult& x : r.racers)
        if (x.kind == "player") return x;
    ADD_FAILURE() << "no player in the field";
    return r.racers.front();
}

}  // namespace

TEST(RaceField, NoRhythmLocksOneLegForEitherLeadLegOrFirstButton) {
    // Rhythms that locked the old rig onto one leg (a press in the other leg's flight was
    // dropped), quick mashing, the best steady rhythm and jittered ones: each finishes the
    // 100 m close to the best steady time (about 9.3 s), whichever leg leads and starts.
    struct Case {
        int hold, gap, jitter;
        float limit;  // seconds
    };
    // Ten rhythms, each with its own ceiling, run for two lead legs and two first buttons, which
    // makes 40 races. The ceilings differ because the rhythms are not equally fast: 11:5 must beat
    // 9.9 s, while 3:1 has until 13.6 s.
    const Case cases[] = {
        {12, 12, 0, 11.6f}, {5, 4, 0, 10.6f}, {4, 2, 0, 10.6f}, {3, 1, 0, 13.6f}, {1, 1, 0, 10.8f},
        {2, 1, 0, 10.8f},   {1, 2, 0, 10.8f}, {11, 5, 0, 9.9f}, {10, 14, 3, 11.6f}, {8, 4, 4, 11.0f},
    };
    for (int lead : {1, 0}) {
        for (bool firstLeft : {false, true}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << "lead " << (lead ? "R" : "L") << " first "
                                                << (firstLeft ? "L" : "R") << " rhythm " << c.hold << ":" << c.gap
                                                << " jitter " << c.jitter);
                RaceOptions o = solo(RaceManager::RACE_EVENT_100M, c.hold, c.gap);
                o.leadLeg = lead;
                o.firstLeft = firstLeft;
                o.jitter = c.jitter;
                // The outcome is a temporary that lives to the end of this statement, so the time
                // is copied out rather than kept by reference.
                const float t = thePlayer(RaceHarness::run(o)).finishTime;
                // The lower bound also rejects a zero or negative time, which the upper limit
                // alone would let through.
                EXPECT_GT(t, 8.5f);
                EXPECT_LT(t, c.limit);
            }
        }
    }
}

TEST(RaceField, CreatedRacersOfBothLeadLegsRunTheSameRhythmsToTheLine) {
    // Created racers (random build, stats and lead leg) from several seeds, both buttons
    // first, a steady rhythm and quick mashing.
    std::set<int> leads;
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        for (bool firstLeft : {false, true}) {
            // The gap also picks the hold: 5 goes with 11 for the steady rhythm, 1 with 2 for
            // mashing.
            for (int gap : {5, 1}) {
                SCOPED_TRACE(testing::Message() << "seed " << seed << " first " << (firstLeft ? "L" : "R")
                                                << (gap == 5 ? " steady 11:5" : " mashed 2:1"));
                RaceOptions o = solo(RaceManager::RACE_EVENT_100M, gap == 5 ? 11 : 2, gap);
                o.bodyRandom = true;
                o.seed = seed;
                o.firstLeft = firstLeft;
                // Kept in a variable because `p` refers into it and is read on the lines below.
                const RaceOutcome outcome = RaceHarness::run(o);
                const game::RacerResult& p = thePlayer(outcome);
                leads.insert(p.leadLeg);
                EXPECT_GT(p.finishTime, 8.0f);
                EXPECT_LT(p.finishTime, 11.5f);
            }
        }
    }
    // Without this the test could pass with seeds that all drew the same lead leg, leaving the
    // other one untried.
    EXPECT_EQ(leads.size(), 2u) << "the seeds made racers of both lead legs";
}

TEST(RaceField, EveryEventAndLaneOfAFullFieldRunsItsDistanceAndListsEachFinisherOnce) {
    // Eight equal bots: every lane finishes within a small spread of the others, and a
    // minute after the last finisher each racer is still on the sheet exactly once.
    struct Case {
        int event;
        float spread;  // seconds between the fastest and the slowest lane
    };
    const Case cases[] = {{RaceManager::RACE_EVENT_60M, 0.6f},
                          {RaceManager::RACE_EVENT_100M, 0.8f},
                          {RaceManager::RACE_EVENT_200M, 1.0f},
                          {RaceManager::RACE_EVENT_400M, 2.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        RaceOptions o;
        o.event = c.event;
        o.bots = 8;
        o.difficulty = 1.0f;
        o.seed = 4;
        o.maxRaceSeconds = 140.0f;
        RaceOutcome r = RaceHarness::run(o);
        ASSERT_EQ(r.racers.size(), 8u);
        std::set<int> lanes;
        // Start values that the first real time replaces, whichever lane comes first.
        float fastest = 1e9f, slowest = 0.0f;
        for (const game::RacerResult& x : r.racers) {
            SCOPED_TRACE(x.lane);
            lanes.insert(x.lane);
            // Fatal, because a zero or negative time would become `fastest` and turn the spread
            // below into nonsense.
            ASSERT_GT(x.finishTime, 0.0f);
            fastest = std::min(fastest, x.finishTime);
            slowest = std::max(slowest, x.finishTime);
            EXPECT_EQ(x.finishes, 1) << x.name;
        }
        // The set drops duplicates, so eight entries from eight racers mean that no two shared a
        // lane.
        EXPECT_EQ(lanes.size(), 8u);
        EXPECT_LT(slowest - fastest, c.spread);
    }
}

TEST(RaceField, AFinishedBotLeavesTheRaceAndIsListedOnce) {
    // The sheet a minute after a 200 m: bots run on past the line, never back into the race.
    LiveRace race(RaceManager::RACE_EVENT_200M, 9, 3, game::RhythmPlayer(11, 5));
    ASSERT_TRUE(race.until(
        [&] {
            // Three bots and the player make four. The field size is checked along with the finish
            // count, so the wait ends on this race with its whole field in.
            return race.rm().raceStatus >= RaceManager::STATUS_GO && race.rm().racerCount == 4 &&
                   race.rm().racersFinished >= 4;
        },
        60.0f));
    // A copy of the text as it stands with the last finisher in, to compare with the sheet a
    // minute later.
    const std::string sheet = race.rm().resultsText->text();
    // The condition never holds, so this simply runs 60 x 60 = 3600 frames; the false it returns
    // is expected.
    race.until([] { return false; }, 60.0f);
    EXPECT_EQ(race.rm().resultsText->text(), sheet);
    EXPECT_EQ(race.rm().racersFinished, 4);
    for (engine::GameObject* r : race.rm().racers) EXPECT_TRUE(r->getComponent<game::PlayerAnimationV2>()->finished);
    int lines = 0;
    // Counts the places where a newline is followed by a space, which is how a racer's line
    // begins. A sheet such as "A\n b\n c" would give 2, as its first line has no newline before
    // it.
    for (size_t at = sheet.find("\n "); at != std::string::npos; at = sheet.find("\n ", at + 1)) ++lines;
    EXPECT_EQ(lines, 4);
}

TEST(RaceField, BotsCarryVariedNamesTheSameForTheSameSeed) {
    auto names = [](uint64_t seed) {
        RaceOptions o;
        o.event = RaceManager::RACE_EVENT_60M;
        o.bots = 8;
        o.seed = seed;
        std::vector<std::string> out;
        for (const game::RacerResult& x : RaceHarness::run(o).racers) out.push_back(x.name);
        return out;
    };
    const std::vector<std::string> a = names(21), b = names(21), c = names(22);
    EXPECT_EQ(a, b) << "deterministic per seed";
    EXPECT_NE(a, c);
    // Six different names among eight bots leaves room for a couple of repeats.
    EXPECT_GE(std::set<std::string>(a.begin(), a.end()).size(), 6u) << "varied";
    for (const std::string& n : a) EXPECT_NE(n, "玩家");
}

TEST(RaceField, EachFootStrikeSoundsAFootfallAndTheWindRisesWithSpeed) {
    LiveRace race(RaceManager::RACE_EVENT_100M, 5, 1, game::RhythmPlayer(11, 5));
    ASSERT_TRUE(race.until([&] { return race.rm().raceStatus == RaceManager::STATUS_SET; }, 20.0f));
    game::PlayerAnimationV2* p = race.player();
    auto* audio = p->gameObject().getComponent<game::RacerAudio>();
    ASSERT_TRUE(audio && audio->as_wind && audio->as_footfall);
    race.frame();
    EXPECT_FALSE(audio->as_wind->isPlaying()) << "no wind in the blocks";
    // Read before the run changes the volume; the last check scales it by the wind level for the
    // speed reached.
    const float fullVolume = audio->as_wind->volume();

    int strikes = 0;
    // Both feet start as down, so feet already on the ground at the first step are not counted. A
    // strike is a change from up to down between two steps.
    bool rightDown = true, leftDown = true;
    race.driver->setAfterStep([&](uint64_t) {
        const bool r = p->rightFootScript->touchDown, l = p->leftFootScript->touchDown;
        strikes += int(r && !rightDown) + int(l && !leftDown);
        rightDown = r;
        leftDown = l;
    });
    ASSERT_TRUE(race.until([&] { return race.rm().raceStatus == RaceManager::STATUS_GO; }, 10.0f));
    // The footfall count and `strikes` are both taken from this same frame, so the steps before
    // the gun drop out of the comparison.
    const int before = audio->footfalls();
    strikes = 0;
    float slowVolume = -1.0f;
    ASSERT_TRUE(race.until(
        [&] {
            // Keeps the first volume heard between speeds 4 and 8; -1 marks that none has been
            // taken yet.
            if (slowVolume < 0.0f && p->speedHoriz > 4.0f && p->speedHoriz < 8.0f && audio->as_wind->isPlaying())
                slowVolume = audio->as_wind->volume();
            return p->speedHoriz > 22.0f;
        },
        10.0f));
    // Ends the counting before the totals are compared.
    race.driver->setAfterStep(nullptr);
    EXPECT_GT(strikes, 6);
    EXPECT_EQ(audio->footfalls() - before, strikes) << "one footfall per strike";
    EXPECT_TRUE(audio->as_footfall->isPlaying() || audio->footfalls() > before);
    ASSERT_TRUE(audio->as_wind->isPlaying());
    // Has to hold for the next check to mean anything: if no slow sample was taken, 4 x -1 = -4
    // would be beaten by any volume.
    EXPECT_GT(slowVolume, 0.0f);
    EXPECT_GT(audio->as_wind->volume(), 4.0f * slowVolume) << "louder at speed";
    EXPECT_NEAR(audio->as_wind->volume(), fullVolume * game::RacerAudio::windLevel(p->speedHoriz), 0.05f);
}

TEST(RaceField, TheLeadLegsButtonIsMarkedDuringSet) {
    for (int lead : {1, 0}) {
        SCOPED_TRACE(lead);
        LiveRace race(RaceManager::RACE_EVENT_60M, 2, 1, game::RhythmPlayer(11, 5), LiveRace::Racer::Default, lead);
        auto* cues = race.rm().gameObject().getComponent<game::RaceHudCues>();
        ASSERT_TRUE(cues && cues->runButtonR && cues->runButtonL);
        // The unmarked colour, read before "set" puts the mark on.
        const engine::Color normal = cues->runButtonR->color;
        ASSERT_TRUE(race.until([&] { return race.rm().raceStatus == RaceManager::STATUS_SET; }, 20.0f));
        // One more frame after the status changes, so the cues have had an update that sees it.
        race.frame();
        engine::Image* leadButton = lead == 1 ? cues->runButtonR : cues->runButtonL;
        engine::Image* other = lead == 1 ? cues->runButtonL : cues->runButtonR;
        EXPECT_EQ(leadButton->color, game::RaceHudCues::AMBER);
        EXPECT_EQ(other->color, normal);
        ASSERT_TRUE(race.until([&] { return race.rm().raceStatus == RaceManager::STATUS_GO; }, 10.0f));
        race.frame();
        EXPECT_EQ(leadButton->color, normal) << "the mark goes with the gun";
    }
}

TEST(RaceField, ALeanPastTheThresholdShowsOnTheBodyAndTheHud) {
    // Holding the buttons almost without a break leans the body past the threshold; a
    // steady rhythm stays under it.
    struct Case {
        int hold, gap;
        bool pastThreshold;
    };
    // At 10:1 a button is held for 10 of 11 frames, about 91%; at 11:5 for 11 of 16, about 69%.
    for (const Case& c : {Case{10, 1, true}, Case{11, 5, false}}) {
        SCOPED_TRACE(c.hold);
        LiveRace race(RaceManager::RACE_EVENT_100M, 6, 1, game::RhythmPlayer(c.hold, c.gap));
        ASSERT_TRUE(race.until([&] { return race.rm().raceStatus == RaceManager::STATUS_GO; }, 20.0f));
        // Runs five seconds, 300 frames, past the gun so the lean can build up before it is
        // measured.
        race.until([] { return false; }, 5.0f);
        game::PlayerAnimationV2* p = race.player();
        auto* cues = race.rm().gameObject().getComponent<game::RaceHudCues>();
        const bool past = p->rightFootScript->leanMagnitude > p->leanThreshold;
        // Fatal, since the checks that follow compare the display with `past` and would say little
        // if the rhythm had not produced the intended lean.
        ASSERT_EQ(past, c.pastThreshold);
        EXPECT_EQ(cues->leaningTooFar(), past);
        // Comparing two truth values tests both ways: amber when past the threshold, and not amber
        // when under it.
        EXPECT_EQ(cues->energyFrame->color == game::RaceHudCues::AMBER, past) << "the energy bar's frame";
        const float spine = p->gameObject().findDescendant("spine")->transform().localEulerAngles().x;
        const float shown = spine - game::RunnerRig::SPINE_REST_PITCH;
        // The spine's pitch beyond its rest angle should be the body's tilt times a fixed factor.
        // A negative tilt counts as zero, so leaning back is expected to leave the spine at rest.
        EXPECT_NEAR(shown, game::RunnerRig::LEAN_SHOWN * std::max(p->zTilt, 0.0f), 1.0f) << "the spine carries the lean";
        if (past) {
            EXPECT_GT(shown, 15.0f) << "far enough forward to be seen";
        }
    }
}
