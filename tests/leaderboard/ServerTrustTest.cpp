// The service re-runs every submitted run: forged runs are refused with their reason
// and leave nothing behind; real runs of created racers are accepted and stored as re-run.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "LeaderboardTestKit.h"
#include "engine/core/Log.h"
#include "engine/core/NumberFormat.h"
#include "game/model/ServiceRules.h"
#include "game/model/ScoreCalculator.h"
#include "server/PackageValidator.h"

using game::ServiceRules;
using lbtest::Answer;
using lbtest::Device;
using lbtest::RawClient;

namespace {

/// A real run taken apart: its racer and the fields around it, to be changed and put
/// back together as a forger would.
struct Forgery {
    // Decoded from the package's record and path text; the forgeries edit it in place and
    // package() writes it out again.
    game::PlayerAttributes racer;
    std::string id, time, name;
    // Both scores start at -1 and are not read from the source package, so a rebuilt package
    // claims -1 for each unless a forgery sets them.
    int event = 1, userScore = -1, racerScore = -1;
    game::RecordsBook::RunStart start;

    // Reads fields 0 to 3 and 6 to 8 of a '#'-separated package. The package needs its version,
    // lane and start phase, because std::stoi throws on text that does not begin with a number. A
    // record that cannot be read fails the test but does not stop it.
    explicit Forgery(const std::string& package) {
        event = std::stoi(lbtest::packageField(package, 0));
        time = lbtest::packageField(package, 1);
        name = lbtest::packageField(package, 2);
        const std::string data = lbtest::packageField(package, 3);
        // The identifier is what stands before the first ':' of the racer data, and the reader
        // needs it to decode the record.
        id = data.substr(0, data.find(':'));
        std::string error;
        EXPECT_TRUE(game::RacerRecord::readRacerData(data, id, racer, error)) << error;
        start = {std::stoi(lbtest::packageField(package, 6)), std::stoi(lbtest::packageField(package, 7)),
                 std::stoi(lbtest::packageField(package, 8))};
    }
    /// Sets the run's length and keeps time and best in step with it, as a careful forger does.
    void claimTicks(int ticks) {
        // Changes the claimed length but not the path vectors, so a case that wants longer paths
        // has to resize them itself.
        racer.pathLength = ticks;
        // A tick is a hundredth of a second: 1 tick claims 0.01 s and 9000 ticks claim 90 s. The
        // best, the finish time and the text field all come from this one float, so they cannot
        // disagree with each other.
        const float t = float(ticks) / 100.0f;
        (*racer.personalBests)[size_t(event)] = t;
        racer.finishTime = t;
        time = engine::formatFloatG(t);
    }
    // Joins the nine fields in the order the constructor reads them: event, time, name, record and
    // paths (with '&' between), user score, racer score, simulation version, lane, start phase. An
    // empty time gives an empty package.
    std::string package() const {
        return time.empty() ? std::string()
                            : std::to_string(event) + "#" + time + "#" + name + "#" +
                                  game::RacerRecord::writeRecord(racer, id) + "&" +
                                  game::RacerRecord::writePathString(racer) + "#" + std::to_string(userScore) + "#" +
                                  std::to_string(racerScore) + "#" + std::to_string(start.simulationVersion) + "#" +
                                  std::to_string(start.lane) + "#" + std::to_string(start.startPhase);
    }
};

// Runs each test once per kind of store, against a service of its own with two players logged in.
// The client is made in SetUp because it needs the port of the running service.
struct ServerTrustTest : ::testing::TestWithParam<lbtest::StoreKind> {
    lbtest::RunningService service{lbtest::testLimits(), GetParam()};
    std::unique_ptr<RawClient> http;
    Device alice{1}, bob{2};

    void SetUp() override {
        // The skip comes before the check of ok(), so a store kind that reports a reason to skip
        // does not count as a failure. GTEST_SKIP returns from SetUp and the test body is not run.
        if (!service.skipReason().empty()) GTEST_SKIP() << service.skipReason();
        ASSERT_TRUE(service.ok());
        engine::Log::setQuiet(true);
        http = std::make_unique<RawClient>(service.port());
        ASSERT_TRUE(alice.login(*http));
        ASSERT_TRUE(bob.login(*http));
    }
    // Runs after a skipped test too, so the log is not left quiet for the tests that follow.
    void TearDown() override { engine::Log::setQuiet(false); }

    // Sums the sizes of all boards from 0 to BOARD_COUNT - 1, so zero means that neither a time
    // nor a total was written.
    int storedEntries() {
        int n = 0;
        for (int b = 0; b < ServiceRules::BOARD_COUNT; ++b) n += int(service.store().boardSize(b));
        return n;
    }
};

// One way to spoil a real run and the answer it must get. The status is 400 unless a case names
// another, as the simulation version case does with 426.
struct ForgedCase {
    const char* what;
    // Called on a fresh Forgery of the real run, just before it is packed and sent.
    std::function<void(Forgery&)> forge;
    const char* reason;  ///< a piece of the refusal
    int status = 400;
};

TEST_P(ServerTrustTest, ForgedRunsAreRefusedWithTheirReasonAndNothingIsStored) {
    const game::RecordedRun& real = lbtest::realRun(1);
    ASSERT_FALSE(real.package.empty());
    // The tick on which the real run finishes. The cut and padded cases measure from it, and the
    // lambdas hold it by reference, so it has to outlive the table.
    const int ticks = real.finishTick;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();

    // Each case spoils one aspect and keeps the rest consistent, so the expected reason shows
    // which check refused it. A new case needs a piece of text that its own refusal contains.
    const std::vector<ForgedCase> cases = {
        {"100 m in 0.01 s with a 1-tick ghost", [](Forgery& f) { f.claimTicks(1); }, "never reached the finish"},
        {"a real ghost cut short, times edited", [&](Forgery& f) { f.claimTicks(ticks - 150); },
         "never reached the finish"},
        {"a real ghost padded to 9000 ticks",
         [&](Forgery& f) {
             // All six paths are stretched to the claimed 9000 ticks, so lengths and times agree
             // with each other. What gives the run away is that its inputs finish on an earlier
             // tick than the one claimed.
             f.claimTicks(9000);
             for (auto* p : {&f.racer.velMagPath, &f.racer.velPathY, &f.racer.posPathY, &f.racer.posPathZ})
                 (*p)->resize(9000, (**p)[size_t(ticks - 1)]);
             // The added ticks hold 0 for both inputs, while speeds and positions repeat their
             // value at the last real tick, index ticks - 1.
             f.racer.rightInputPath->resize(9000, 0);
             f.racer.leftInputPath->resize(9000, 0);
         },
         "finishes on tick"},
        {"the highest user score after one run",
         [](Forgery& f) { f.userScore = server::PackageValidator::maxTotalScore(); }, "field 4 (user score)"},
        {"a racer score of invented bests",
         [](Forgery& f) {
             *f.racer.personalBests = {5.0f, (*f.racer.personalBests)[1], 12.0f, 30.0f};
             // The score is computed from the invented bests themselves, so it matches the record
             // it travels with; the refusal must not depend on a sum that fails to add up.
             f.racerScore = game::ScoreCalculator::calculateScore(*f.racer.personalBests);
         },
         "field 5 (racer score)"},
        {"a NaN best", [](Forgery& f) { f.time = "NaN"; }, "field 1"},
        {"a NaN best of another event", [nan](Forgery& f) { (*f.racer.personalBests)[3] = nan; }, "personal best"},
        {"NaN positions", [nan](Forgery& f) { f.racer.posPathZ->assign(f.racer.posPathZ->size(), nan); }, "not a number"},
        {"an INF stat", [inf](Forgery& f) { f.racer.LAUNCH_POWER = inf; }, "LAUNCH_POWER"},
        {"a NaN stat", [nan](Forgery& f) { f.racer.QUICKNESS = nan; }, "QUICKNESS"},
        {"inputs altered, the time kept",
         [](Forgery& f) {
             // Swaps left and right for the 40 ticks from 300 to 339. Time, speeds and positions
             // stay as recorded, so the run still looks whole until its inputs are simulated.
             for (size_t t = 300; t < 340; ++t) std::swap((*f.racer.rightInputPath)[t], (*f.racer.leftInputPath)[t]);
         },
         "re-run"},
        {"a stronger racer than its body gives", [](Forgery& f) { f.racer.POWER *= 1.2f; },
         "character creator can make"},
        {"long legs with short-leg stats", [](Forgery& f) { f.racer.legX = 1.3f; }, "legX"},
        {"an outfit beyond the catalogue", [](Forgery& f) { f.racer.topMeshNumber = 99; }, "catalogue"},
        {"a simulation version this service does not run", [](Forgery& f) { f.start.simulationVersion += 1; },
         "update the game to submit", 426},
    };
    for (const ForgedCase& c : cases) {
        // Taken apart anew for each case, so one forgery's edits do not carry over into the next.
        Forgery f(real.package);
        c.forge(f);
        Answer a = http->submit({{"package", f.package()}}, alice.session);
        EXPECT_EQ(a.status, c.status) << c.what << ": " << a.error();
        EXPECT_NE(a.error().find(c.reason), std::string::npos) << c.what << ": " << a.error();
        // Checked inside the loop, so a stored entry is blamed on the forgery that left it and not
        // on a later one.
        EXPECT_EQ(storedEntries(), 0) << c.what;
        EXPECT_TRUE(service.store().submissions(alice.player).empty()) << c.what;
    }
    // An older game's six fields: kept by the game, refused with the same advice.
    std::string six = lbtest::packageField(real.package, 0);
    // Copies fields 0 to 5 and so leaves out simulation version, lane and start phase. Without a
    // version the service cannot match the run to its simulation and answers 426, as it does for a
    // wrong version.
    for (int i = 1; i < 6; ++i) six += "#" + lbtest::packageField(real.package, i);
    Answer old = http->submit({{"package", six}}, alice.session);
    EXPECT_EQ(old.status, 426);
    EXPECT_NE(old.error().find("update the game to submit"), std::string::npos) << old.error();

    // On a staggered start the lane is part of the run.
    Forgery otherLane(lbtest::validPackage(2));
    // Lane 8 becomes 1 and any other lane becomes 8, so the claimed lane is sure to differ from
    // the recorded one: 4 turns into 8, 8 into 1.
    otherLane.start.lane = otherLane.start.lane == 8 ? 1 : 8;
    Answer lane = http->submit({{"package", otherLane.package()}}, alice.session);
    EXPECT_EQ(lane.status, 400);
    // Run on another lane, the inputs reach the line on another tick or on other paths.
    EXPECT_TRUE(lane.error().find("not what its inputs give") != std::string::npos ||
                lane.error().find("the re-run finishes on tick") != std::string::npos)
        << lane.error();
    // Covers the six-field package and the lane change, which were sent after the loop's own
    // checks.
    EXPECT_EQ(storedEntries(), 0);

    // The untouched run is accepted: the refusals were the forgeries'.
    ASSERT_EQ(http->submit({{"package", real.package}}, alice.session).status, 200);
}

// Alice's run must be stored first, since the service can recognise a copy only by comparing it
// with a ghost it already holds.
TEST_P(ServerTrustTest, AnotherPlayersGhostUnderANewNameIsRefused) {
    const game::RecordedRun& real = lbtest::realRun(1);
    ASSERT_EQ(http->submit({{"package", real.package}}, alice.session).status, 200);
    // Bob downloads it and sends it as his own.
    const std::optional<server::EntryRow> e = service.store().entry(1, alice.player, true);
    ASSERT_TRUE(e);
    // Built from the racer data the service serves, with both scores at -1. Simulation version,
    // lane and start phase are taken from the original package, so the copy is a complete run that
    // could be re-run.
    Forgery f(game::RecordsBook::buildPackage(1, real.finishTime, lbtest::packageField(real.package, 2), e->racerData,
                                              -1, -1, Forgery(real.package).start));
    // The name changes both in the package field and inside the record, and the identifier changes
    // below, so the copy has to be recognised by its run and not by who it says it is.
    f.name = f.racer.racerName = "Thief";
    f.id = "Thief__123456789";
    Answer copied = http->submit({{"package", f.package()}}, bob.session);
    EXPECT_EQ(copied.status, 403) << copied.error();
    EXPECT_NE(copied.error().find("another player's ghost"), std::string::npos) << copied.error();
    // Touched up in a few places it is still the same run.
    for (size_t t = 500; t < 505; ++t) (*f.racer.rightInputPath)[t] = 1 - (*f.racer.rightInputPath)[t];
    // Five flipped inputs, ticks 500 to 504, may be refused on other grounds than the exact copy,
    // so the test rules out acceptance and leaves the status open.
    EXPECT_NE(http->submit({{"package", f.package()}}, bob.session).status, 200);
    EXPECT_FALSE(service.store().entry(1, bob.player, false));
    EXPECT_TRUE(service.store().submissions(bob.player).empty());
}

// Sends eight runs, four events for each of two racers. Each racer has a device of its own, so the
// bests and totals of one do not mix with the other's.
TEST_P(ServerTrustTest, RealRunsOfEveryEventFromCreatedRacersOfBothLeadLegsAreAccepted) {
    RawClient& c = *http;
    for (int leadLeg : {1, 0}) {
        Device& d = leadLeg == 1 ? alice : bob;
        // Filled in as runs are accepted. After event 3 no -1 is left, and the total below can be
        // worked out from four real times.
        std::array<float, 4> bests{-1.0f, -1.0f, -1.0f, -1.0f};
        for (int event = 0; event < 4; ++event) {
            const game::RecordedRun& run = lbtest::realRun(event, "Mia", uint64_t(3 + leadLeg), leadLeg, 9 + leadLeg);
            ASSERT_FALSE(run.package.empty()) << "event " << event << " lead leg " << leadLeg << " did not finish";
            Answer a = c.submit({{"package", run.package}}, d.session);
            ASSERT_EQ(a.status, 200) << "event " << event << " lead leg " << leadLeg << ": " << a.error();
            EXPECT_EQ(a.body["score"], ServiceRules::scoreOfTime(run.finishTime));
            bests[size_t(event)] = run.finishTime;

            // What is served is the re-run's path, with only verified bests in its record.
            const std::optional<server::EntryRow> e = service.store().entry(event, d.player, true);
            // An assertion that stops the test, because the lines below read through the optional.
            ASSERT_TRUE(e);
            game::PlayerAttributes served, sent;
            std::string error;
            ASSERT_TRUE(game::RacerRecord::readRacerData(e->racerData, "x", served, error)) << error;
            ASSERT_TRUE(game::RacerRecord::readRacerData(run.racerData, "x", sent, error)) << error;
            EXPECT_EQ(served.pathLength, run.finishTick);
            // Compares just the ticks up to the finish, since the sent paths may go on after it.
            // Both vectors must hold at least finishTick values, or the range would run past their
            // end.
            const auto firstTicks = [&](const std::vector<int>& v) {
                return std::vector<int>(v.begin(), v.begin() + run.finishTick);
            };
            EXPECT_EQ(firstTicks(*served.rightInputPath), firstTicks(*sent.rightInputPath));
            EXPECT_EQ(firstTicks(*served.leftInputPath), firstTicks(*sent.leftInputPath));
            // Exact equality of floats is intended: the served best must be the very time of the
            // recorded run, not a rounded one.
            EXPECT_EQ((*served.personalBests)[size_t(event)], run.finishTime);
        }
        // The totals are the service's own, from the four verified bests.
        EXPECT_EQ(service.store().entry(ServiceRules::USER_SCORE_BOARD, d.player, false)->score,
                  game::ScoreCalculator::calculateScore(bests));
    }
}

TEST_P(ServerTrustTest, ARunRestartedAfterAFalseStartIsAccepted) {
    // The slow motion of a false start leaves the frames at another phase against the steps.
    game::RunRecorder::Options o;
    o.falseStartFirst = true;
    o.seed = 9;
    o.reactionTicks = 14;
    // Recorded directly, so that the options for the false start, the seed and the reaction can be
    // set before the run is made.
    const game::RecordedRun run = game::RunRecorder::record(o);
    ASSERT_FALSE(run.package.empty());
    Answer a = http->submit({{"package", run.package}}, alice.session);
    EXPECT_EQ(a.status, 200) << a.error();
}

// Without this line the TEST_P cases above would have no parameter to run with. Each store kind
// gives its own set of tests, named by storeName.
INSTANTIATE_TEST_SUITE_P(Stores, ServerTrustTest, lbtest::allStores(), lbtest::storeName);

// Stands outside the fixture because it needs its own limits: one worker and one waiting place, so
// that six quick submissions overfill the queue.
TEST(ServerBusyTest, AFullRerunQueueTellsTheClientToRetryLater) {
    server::ServerLimits limits = lbtest::testLimits();
    limits.rerunWorkers = 1;
    limits.rerunQueue = 1;
    lbtest::RunningService service(limits);
    ASSERT_TRUE(service.ok());
    engine::Log::setQuiet(true);
    RawClient http(service.port());
    std::vector<Device> devices;
    for (int i = 0; i < 6; ++i) {
        // Numbers 10 to 15 give six separate players, each of whom submits once.
        devices.emplace_back(10 + i);
        ASSERT_TRUE(devices.back().login(http));
    }
    // One run being re-run, one waiting: the rest are told to come back, at once.
    int queued = 0, busy = 0;
    for (const Device& d : devices) {
        // Posts straight to the endpoint to see the first answer: 202 when the run was taken into
        // the queue, 503 when there was no room.
        Answer a = http.post("/v1/submit", {{"package", lbtest::validPackage(3, "Mia", 4, 1, 10)}}, d.session);
        EXPECT_TRUE(a.status == 202 || a.status == 503) << a.status << " " << a.error();
        if (a.status == 202) ++queued;
        if (a.status == 503) {
            ++busy;
            EXPECT_NE(a.error().find("retry later"), std::string::npos) << a.error();
        }
    }
    // How many runs get in depends on how fast the worker frees a place, so the counts have lower
    // bounds; together they must still account for all six answers.
    EXPECT_GE(queued, 1);
    EXPECT_GE(busy, 1);
    EXPECT_EQ(queued + busy, 6);
    engine::Log::setQuiet(false);
}

}  // namespace
