/*
 * Checks that PackageValidator turns a submission's `#`-separated text into a ValidPackage, or
 * refuses it with a reason and leaves the output alone. One test reads the values back from a good
 * package, another spoils a good package in one way per case, and the last probes how far the
 * stated time may lie from the ghost's finish. The ghost inside must agree with the fields around
 * it, so a test that changes one side often has to change the other to reach the check it wants.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "LeaderboardTestKit.h"
#include "engine/core/Log.h"
#include "game/model/ScoreCalculator.h"
#include "game/model/RecordsBook.h"
#include "server/PackageValidator.h"

using game::RecordsBook;
using server::PackageValidator;
using server::ValidPackage;

namespace {

TEST(PackageValidatorTest, ReadsAValidPackage) {
    const std::string package = lbtest::madeUpPackage(1, 10.537f, "Mia", 4545, true);
    ValidPackage v;
    std::string error;
    ASSERT_TRUE(PackageValidator::validate(package, v, error)) << error;
    EXPECT_EQ(v.raceEvent, 1);
    EXPECT_FLOAT_EQ(v.time, 10.537f);
    EXPECT_EQ(v.timeScore, -105370);
    EXPECT_EQ(v.racerName, "Mia");
    EXPECT_EQ(v.userScore, 4545);
    EXPECT_EQ(v.racerScore, game::ScoreCalculator::calculateScore({-1.0f, 10.537f, -1.0f, -1.0f}));
    // At 100 ticks a second, 10.537 s is 1053.7 ticks; the run ends on the whole tick 1054.
    EXPECT_EQ(v.ghostTicks, 1054);
    EXPECT_EQ(v.simulationVersion, game::RaceManager::SIMULATION_VERSION);
    EXPECT_EQ(v.lane, 4);
    EXPECT_EQ(v.startPhase, 0);
    EXPECT_EQ(v.recordId, "Mia_Coach_123456789");
}

/// Builds a package from parts so each case changes one thing.
struct Parts {
    std::string event = "1", time = "10.54", name = "Mia", data, userScore = "-1", racerScore = "-1";
    std::string version = std::to_string(game::RaceManager::SIMULATION_VERSION), lane = "4", phase = "0";
    bool dropLast = false;  ///< leave the start phase field out
    bool oldGame = false;   ///< the six fields of a game that sent no simulation version
    // Fields are numbered from 0 in this order, which is what `field N` in a refusal refers to: 1
    // is the time, 3 the racer data, 8 the start phase. Unchanged parts give nine fields and
    // dropLast eight; oldGame stops after six, whatever the other three parts and dropLast say.
    std::string join() const {
        const std::string six = event + "#" + time + "#" + name + "#" + data + "#" + userScore + "#" + racerScore;
        return oldGame ? six : six + "#" + version + "#" + lane + (dropLast ? "" : "#" + phase);
    }
};

struct BadCase {
    const char* what;
    std::function<void(Parts&)> change;
    const char* reason;  ///< a piece of the refusal's text
};

TEST(PackageValidatorTest, RefusesEachMalformedField) {
    const game::PlayerAttributes racer = lbtest::ghostRacer("Mia", 1, 10.54f);
    const std::string good = lbtest::racerData(racer);
    // The path text below holds six complete lists of 9001 values, so nothing but the length is
    // wrong with it. The case using it also sets event 3 and 90.01 s, the time of tick 9001, to
    // keep those fields in step.
    game::PlayerAttributes longRun = lbtest::ghostRacer("Mia", 3, 89.0f);
    longRun.setPaths(9001);
    longRun.pathLength = 9001;
    const std::string tooLong = game::RacerRecord::writeRecord(longRun) + "&9001:0" + [] {
        std::string lists;
        for (int l = 0; l < 6; ++l) {
            lists += ":";
            for (int i = 0; i < 9001; ++i) lists += "0,";
        }
        return lists;
    }();
    // This record claims 10.50 s for the event while the package submits 10.54 s, a time that
    // still fits the ghost's finish.
    game::PlayerAttributes otherBest = lbtest::ghostRacer("Mia", 1, 10.54f);
    (*otherBest.personalBests)[1] = 10.50f;
    const std::string path = game::RacerRecord::writePathString(racer);
    const std::string record = game::RacerRecord::writeRecord(racer);
    // One value of the racer changed as a forger would change it.
    auto changed = [&](const std::function<void(game::PlayerAttributes&)>& f) {
        // A fresh racer per call keeps one case's change out of the next.
        game::PlayerAttributes a = lbtest::ghostRacer("Mia", 1, 10.54f);
        f(a);
        return lbtest::racerData(a);
    };
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();

    // Some cases change a second value so that the intended check refuses them: `legs out of
    // range` recomputes the stats from the new legX, since stats that do not fit the body are
    // refused on their own, as in `power no body gives`.
    const BadCase cases[] = {
        {"eight fields", [](Parts& p) { p.dropLast = true; }, "has 8"},
        {"ten fields", [](Parts& p) { p.phase += "#1"; }, "fields"},
        {"an old game's six fields", [](Parts& p) { p.oldGame = true; }, "update the game to submit"},
        {"another simulation version", [](Parts& p) { p.version = "999"; }, "update the game to submit"},
        {"version text", [](Parts& p) { p.version = "v1"; }, "field 6"},
        {"lane 0", [](Parts& p) { p.lane = "0"; }, "field 7"},
        {"lane 9", [](Parts& p) { p.lane = "9"; }, "field 7"},
        {"start phase 12", [](Parts& p) { p.phase = "12"; }, "field 8"},
        {"NaN positions", [&](Parts& p) { p.data = changed([&](auto& a) { a.posPathZ->assign(a.posPathZ->size(), nan); }); },
         "not a number"},
        {"INF speed", [&](Parts& p) { p.data = changed([&](auto& a) { (*a.velMagPath)[3] = inf; }); }, "not a number"},
        {"INF stat", [&](Parts& p) { p.data = changed([&](auto& a) { a.POWER = inf; }); }, "POWER"},
        {"NaN stat", [&](Parts& p) { p.data = changed([&](auto& a) { a.FITNESS = nan; }); }, "FITNESS"},
        {"NaN best of another event", [&](Parts& p) { p.data = changed([&](auto& a) { (*a.personalBests)[0] = nan; }); },
         "personal best"},
        {"power no body gives", [&](Parts& p) { p.data = changed([](auto& a) { a.POWER *= 1.5f; }); }, "POWER"},
        {"legs out of range", [&](Parts& p) { p.data = changed([](auto& a) { a.legX = 1.4f; a.setStatsFrom(0.8f, 1.4f); }); },
         "legX"},
        {"cruise out of range", [&](Parts& p) { p.data = changed([](auto& a) { a.setStatsFrom(0.3f, a.legX); }); },
         "CRUISE"},
        {"colour past white", [&](Parts& p) { p.data = changed([](auto& a) { a.topRGB[1] = 2.0f; }); }, "colour"},
        {"lead leg 2", [&](Parts& p) { p.data = changed([](auto& a) { a.leadLeg = 2; }); }, "leadLeg"},
        {"event 4", [](Parts& p) { p.event = "4"; }, "field 0"},
        {"event -1", [](Parts& p) { p.event = "-1"; }, "field 0"},
        {"event text", [](Parts& p) { p.event = "1m"; }, "field 0"},
        {"zero time", [](Parts& p) { p.time = "0"; }, "field 1"},
        {"negative time", [](Parts& p) { p.time = "-10.54"; }, "field 1"},
        {"NaN time", [](Parts& p) { p.time = "NAN"; }, "field 1"},
        {"comma decimal", [](Parts& p) { p.time = "10,54"; }, "field 1"},
        {"time off the ghost", [](Parts& p) { p.time = "10.6"; }, "finish at tick"},
        {"name with underscore", [](Parts& p) { p.name = "Mia_X"; }, "field 2"},
        {"injection-shaped name", [](Parts& p) { p.name = "x'); DROP TABLE entries;--"; }, "field 2"},
        {"name not the record's", [](Parts& p) { p.name = "Zoe"; }, "differs from the name"},
        {"no ghost", [](Parts& p) { p.data = ""; }, "field 3"},
        {"record only", [&](Parts& p) { p.data = record; }, "field 3"},
        {"broken path", [&](Parts& p) { p.data = record + "&1054:0:1,2,"; }, "field 3"},
        {"record short of values", [&](Parts& p) { p.data = record.substr(0, record.rfind(':')) + "&" + path; },
         "field 3"},
        {"more than 9000 ticks", [&](Parts& p) { p.data = tooLong; p.event = "3"; p.time = "90.01"; }, "field 3"},
        {"user score text", [](Parts& p) { p.userScore = "lots"; }, "field 4"},
        {"user score beyond any", [](Parts& p) { p.userScore = "999999"; }, "field 4"},
        {"time not the record's best", [&](Parts& p) { p.data = lbtest::racerData(otherBest); },
         "personal best"},
    };
    for (const BadCase& c : cases) {
        Parts p;
        p.data = good;
        // Runs after the good data is in place, so a case may replace it. The lambdas capture the
        // locals above by reference and are called while those still exist.
        c.change(p);
        ValidPackage v;
        // A marker that no valid package could set, since event 4 is already refused; it shows
        // whether a refused package wrote to the output.
        v.raceEvent = 42;
        std::string error;
        EXPECT_FALSE(PackageValidator::validate(p.join(), v, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        // A null reason would ask for a refusal with any text.
        if (c.reason) {
            EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        }
        EXPECT_EQ(v.raceEvent, 42) << c.what << ": the output must stay untouched";
    }
}

TEST(PackageValidatorTest, TimeMayDifferFromTheFinishTickByUpToFiftyMilliseconds) {
    // A ghost of 1054 ticks; the record's best must equal the submitted time, so it follows.
    for (const auto& [time, accepted] : std::vector<std::pair<float, bool>>{
             {10.49f, true}, {10.59f, true}, {10.48f, false}, {10.60f, false}}) {
        // Tick 1054 is 10.54 s. 10.49 and 10.59 are 0.05 s away and pass; 10.48 and 10.60 are 0.06
        // s away and fail. The stored best has to move along, or its mismatch with the submitted
        // time would get even the two good times refused.
        game::PlayerAttributes a = lbtest::ghostRacer("Mia", 1, 10.54f);
        (*a.personalBests)[1] = time;
        const std::string package =
            RecordsBook::buildPackage(1, time, "Mia", lbtest::racerData(a), -1, -1, lbtest::runStart());
        ValidPackage v;
        std::string error;
        EXPECT_EQ(PackageValidator::validate(package, v, error), accepted) << time << ": " << error;
    }
}

}  // namespace
