/*
 * Checks how a finish becomes stored bests, local records, score totals and a result package to
 * send. A finish that beats the racer's own best saves the racer; if it also beats the user's
 * best, a package is built and offered to a sender. A package that is not accepted stays in the
 * store under its event's key, where sendUnsentScores picks it up later. The store and racer come
 * fresh from the fixture for each test, and the fixture's finish method carries out the steps in
 * the order they depend on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/race/RaceManager.h"
#include "game/model/RacerRecord.h"
#include "game/model/RecordsBook.h"

using game::PlayerAttributes;
using game::RaceManager;
using game::RacerRecord;
using game::RecordsBook;

namespace {

// Begins with one empty part and keeps empty ones, so "a##b" gives three parts and "" gives one.
// Counting fields relies on that.
std::vector<std::string> splitAt(const std::string& s, char sep) {
    std::vector<std::string> parts(1);
    for (char c : s) {
        if (c == sep)
            parts.emplace_back();
        else
            parts.back().push_back(c);
    }
    return parts;
}

/// A store after the first-run writes of the bests, records and totals.
struct BestsTest : ::testing::Test {
    std::unique_ptr<engine::PrefStore> store = engine::PrefStore::openTemporary();
    PlayerAttributes racer;

    void SetUp() override {
        // A fatal failure in SetUp makes the test body be skipped, so no test dereferences a null
        // store.
        ASSERT_TRUE(store);
        engine::Log::setQuiet(true);
        for (int e : {1, 2, 3, 0}) RecordsBook::saveUserPB(*store, e, RecordsBook::NO_TIME);
        for (int e : {1, 2, 3, 0}) RecordsBook::setUserRecord(*store, e, RecordsBook::NO_TIME, "None");
        store->setInt(RecordsBook::TOTAL_SCORE_KEY, 0);
        store->setInt(RecordsBook::BEST_RACER_SCORE_KEY, 0);
        racer.id = "Mia__000000042";
        racer.racerName = "Mia";
        racer.setPaths(PlayerAttributes::DEFAULT_PATH_LENGTH);
        racer.pathLength = 3;
        // Lane and start phase differ from each other so that the package fields they end up in, 3
        // and 7, cannot be confused.
        racer.lane = 3;
        racer.startPhase = 7;
    }
    void TearDown() override { engine::Log::setQuiet(false); }

    /// The saves queued after a finish in `time` on `event`, as the shell runs them.
    std::string finish(int event, float time, const game::PackageSender& send) {
        // A stored -1 means the racer has no best yet, so any time counts. Both flags are worked
        // out before anything is written, because the writes below change the very values they
        // compare with.
        const bool racerBest = (*racer.personalBests)[event] == -1.0f || time < (*racer.personalBests)[event];
        const bool userBest = racerBest && time < RecordsBook::getUserPB(*store, event);
        if (racerBest) (*racer.personalBests)[event] = time;
        if (userBest) {
            RecordsBook::saveUserPB(*store, event, time);
            RecordsBook::setUserRecord(*store, event, time, racer.racerName);
        }
        // Without a racer best nothing is saved and there is no package.
        if (!racerBest) return "";
        return RacerRecord::saveRacer(*store, racer, event,
                                      {RacerRecord::PLAYABLE_RACER_IDS, RacerRecord::SAVED_RACER_IDS}, userBest,
                                      false, send);
    }
    bool anyUnsent() {
        for (int e = 0; e < 4; ++e)
            if (store->hasKey(RecordsBook::unsentKey(e))) return true;
        return false;
    }
};

TEST_F(BestsTest, FirstRunValuesReadAsNoTimeAndNoRecord) {
    for (int e = 0; e < 4; ++e) {
        EXPECT_EQ(RecordsBook::getUserPB(*store, e), RecordsBook::NO_TIME) << e;
        EXPECT_EQ(RecordsBook::getUserRecordTime(*store, e), RecordsBook::NO_TIME) << e;
        EXPECT_EQ(RecordsBook::getUserRecordName(*store, e), "None") << e;
    }
    // Time and name share one string, split by a colon, and the "no time" value is written out as
    // a number like any other.
    EXPECT_EQ(store->getString("wr_local_400m"), "3.402823E+38:None");
    EXPECT_EQ(store->getFloat("user_PB_60m"), RecordsBook::NO_TIME);
}

TEST_F(BestsTest, UnknownEventsReadEmptyAndStoreNothing) {
    // Emptied first, so that the check for no keys proves the writes for -1 and 4, just outside
    // the events 0 to 3, were ignored.
    store->deleteAll();
    for (int e : {-1, 4}) {
        RecordsBook::saveUserPB(*store, e, 9.0f);
        RecordsBook::setUserRecord(*store, e, 9.0f, "X");
        EXPECT_EQ(RecordsBook::getUserPB(*store, e), 0.0f);
        EXPECT_EQ(RecordsBook::getUserRecordTime(*store, e), 0.0f);
        EXPECT_EQ(RecordsBook::getUserRecordName(*store, e), "");
    }
    EXPECT_TRUE(store->keys().empty());
    // A missing best is no time, never 0 s that nothing could beat.
    EXPECT_EQ(RecordsBook::getUserPB(*store, 1), RecordsBook::NO_TIME);
    EXPECT_EQ(RecordsBook::getUserRecordName(*store, 1), "None");
    // A record whose time cannot be parsed counts as no time, so any finish can replace it.
    store->setString("wr_local_100m", "fast:Mia");
    EXPECT_EQ(RecordsBook::getUserRecordTime(*store, 1), RecordsBook::NO_TIME);
}

TEST_F(BestsTest, LocalRecordKeepsTimeAndName) {
    // 21.375 is exact in binary, which lets both the text and the float read back be compared for
    // equality.
    RecordsBook::setUserRecord(*store, 2, 21.375f, "Mia Two");
    EXPECT_EQ(store->getString("wr_local_200m"), "21.375:Mia Two");
    EXPECT_EQ(RecordsBook::getUserRecordTime(*store, 2), 21.375f);
    EXPECT_EQ(RecordsBook::getUserRecordName(*store, 2), "Mia Two");
}

TEST_F(BestsTest, ScoreTotalsRiseOnlyWhenStrictlyBeaten) {
    RecordsBook::saveUserPB(*store, 0, 7.0f);
    RecordsBook::saveUserPB(*store, 1, 10.0f);
    RecordsBook::saveUserPB(*store, 2, 20.0f);
    RecordsBook::saveUserPB(*store, 3, 45.0f);
    // In the racer's times -1 marks an event without one. The user's total sums four bests, 4545,
    // while the racer's single 7.0 s at event 0 is worth 939.
    auto sent = RecordsBook::updateScoreTotals(*store, {7.0f, -1.0f, -1.0f, -1.0f});
    EXPECT_EQ(sent.userScore, 4545);
    EXPECT_EQ(sent.racerScore, 939);
    EXPECT_EQ(store->getInt(RecordsBook::TOTAL_SCORE_KEY), 4545);
    EXPECT_EQ(store->getInt(RecordsBook::BEST_RACER_SCORE_KEY), 939);

    sent = RecordsBook::updateScoreTotals(*store, {-1.0f, 10.0f, -1.0f, -1.0f});  // 1206 beats 939
    // A returned -1 means that total did not rise: the user's bests are unchanged, so they give
    // 4545 again.
    EXPECT_EQ(sent.userScore, -1);
    EXPECT_EQ(sent.racerScore, 1206);
    sent = RecordsBook::updateScoreTotals(*store, {-1.0f, 10.0f, -1.0f, -1.0f});  // equal is not greater
    EXPECT_EQ(sent.racerScore, -1);
    sent = RecordsBook::updateScoreTotals(*store, {11.0f, -1.0f, -1.0f, -1.0f});
    EXPECT_EQ(sent.racerScore, -1);
    EXPECT_EQ(store->getInt(RecordsBook::TOTAL_SCORE_KEY), 4545);
    EXPECT_EQ(store->getInt(RecordsBook::BEST_RACER_SCORE_KEY), 1206);
}

TEST_F(BestsTest, RacerBestThatIsNotAUserBestSavesWithoutAPackage) {
    // The racer's 10.7 is a personal first but slower than the user's 10.5, so the racer is saved
    // while the sender, record and totals are left alone.
    RecordsBook::saveUserPB(*store, 1, 10.5f);
    int offered = 0;
    EXPECT_EQ(finish(1, 10.7f, [&](const std::string&) { return ++offered, true; }), "");
    EXPECT_EQ(offered, 0);
    EXPECT_FALSE(anyUnsent());
    EXPECT_EQ(RecordsBook::getUserPB(*store, 1), 10.5f);
    EXPECT_EQ(RecordsBook::getUserRecordName(*store, 1), "None");
    EXPECT_EQ(store->getInt(RecordsBook::TOTAL_SCORE_KEY), 0);
    EXPECT_EQ(store->getInt(RecordsBook::BEST_RACER_SCORE_KEY), 0);
    EXPECT_TRUE(store->hasKey(racer.id));
}

TEST_F(BestsTest, UserBestOfflineKeepsThePackageUntilALaterSend) {
    // An empty sender stands for being offline: the package is still built and returned, and the
    // same text is kept in the store.
    const std::string package = finish(1, 10.0f, {});
    EXPECT_EQ(RecordsBook::getUserPB(*store, 1), 10.0f);
    EXPECT_EQ(RecordsBook::getUserRecordTime(*store, 1), 10.0f);
    EXPECT_EQ(RecordsBook::getUserRecordName(*store, 1), "Mia");
    ASSERT_EQ(store->getString(RecordsBook::unsentKey(1), RecordsBook::NO_PACKAGE), package);

    const std::vector<std::string> fields = splitAt(package, '#');
    ASSERT_EQ(fields.size(), size_t(RecordsBook::PACKAGE_FIELDS));
    EXPECT_EQ(fields[0], "1");
    EXPECT_EQ(fields[1], "10");
    EXPECT_EQ(fields[2], "Mia");
    // The racer's record and the path for this event travel in one field, joined by an ampersand.
    EXPECT_EQ(fields[3], store->getString(racer.id) + "&" + store->getString(RacerRecord::pathKey(racer.id, 1)));
    EXPECT_EQ(fields[4], "1206");  // only the 100m user best counts: 1206
    EXPECT_EQ(fields[5], "1206");
    // How the run started, for the service's re-run.
    EXPECT_EQ(fields[6], std::to_string(RaceManager::SIMULATION_VERSION));
    EXPECT_EQ(fields[7], "3");
    EXPECT_EQ(fields[8], "7");
    EXPECT_EQ(store->getInt(RecordsBook::TOTAL_SCORE_KEY), 1206);
    EXPECT_EQ(store->getInt(RecordsBook::BEST_RACER_SCORE_KEY), 1206);

    std::vector<std::string> sent;
    const auto online = [&](const std::string& p) { return sent.push_back(p), true; };
    // An accepted package is removed from the store, so the second call finds nothing and the
    // service gets it only once.
    EXPECT_EQ(RecordsBook::sendUnsentScores(*store, online), 1);
    EXPECT_EQ(sent, std::vector<std::string>{package});
    EXPECT_FALSE(anyUnsent());
    EXPECT_EQ(RecordsBook::sendUnsentScores(*store, online), 0);
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(BestsTest, UserBestThatDoesNotRaiseTheTotalSendsMinusOne) {
    // A total far above what one best can add keeps the user's score from rising, so its field is
    // -1. The racer's best score still starts at 0 and is reported as 939.
    store->setInt(RecordsBook::TOTAL_SCORE_KEY, 99999);
    std::vector<std::string> sent;
    const std::string package = finish(0, 7.0f, [&](const std::string& p) { return sent.push_back(p), true; });
    const std::vector<std::string> fields = splitAt(package, '#');
    ASSERT_EQ(fields.size(), size_t(RecordsBook::PACKAGE_FIELDS));
    EXPECT_EQ(fields[4], "-1");
    EXPECT_EQ(fields[5], "939");
    EXPECT_EQ(sent, std::vector<std::string>{package});
    EXPECT_FALSE(anyUnsent());
    EXPECT_EQ(store->getInt(RecordsBook::TOTAL_SCORE_KEY), 99999);
}

TEST_F(BestsTest, FailedSendsKeepTheLatestPackagePerEventAndOneLoginSendsAll) {
    const auto refusing = [](const std::string&) { return false; };
    const std::string first = finish(1, 10.0f, refusing);
    // Has to be faster than the first time, or finish would return no package. There is one slot
    // per event, so this one replaces the 10.0 package.
    const std::string second = finish(1, 9.9f, refusing);
    const std::string other = finish(3, 44.5f, refusing);
    EXPECT_NE(first, second);
    EXPECT_EQ(store->getString(RecordsBook::unsentKey(1)), second);
    EXPECT_EQ(store->getString(RecordsBook::unsentKey(3)), other);
    EXPECT_EQ(RecordsBook::sendUnsentScores(*store, refusing), 0);
    EXPECT_EQ(store->getString(RecordsBook::unsentKey(1)), second);

    std::vector<std::string> sent;
    EXPECT_EQ(RecordsBook::sendUnsentScores(*store, [&](const std::string& p) { return sent.push_back(p), true; }), 2);
    // They go out in event order, and the replaced first package is not among them.
    EXPECT_EQ(sent, (std::vector<std::string>{second, other}));
    EXPECT_FALSE(anyUnsent());
}

}  // namespace

namespace {

TEST_F(BestsTest, PackagesOfAnOlderSimulationStayStoredButAreNotOffered) {
    const auto refusing = [](const std::string&) { return false; };
    const std::string current = finish(0, 7.0f, refusing);
    ASSERT_TRUE(RecordsBook::reRunnable(current));
    const std::vector<std::string> f = splitAt(current, '#');
    // The package with field `field` replaced by `value`, cut to `count` fields.
    const auto variant = [&f](size_t field, const std::string& value, size_t count) {
        std::string p;
        for (size_t i = 0; i < count; ++i) p += (i ? "#" : "") + (i == field ? value : f[i]);
        return p;
    };
    const std::string older = variant(6, std::to_string(RaceManager::SIMULATION_VERSION - 1), f.size());
    // Field 6 lies beyond the six fields copied, so the empty value is never used and the package
    // simply ends before the version.
    const std::string sixFields = variant(6, "", 6);
    // A package qualifies only with the exact field count and the exact simulation version; a
    // newer version is turned down just like an older one.
    const struct {
        const char* what;
        std::string package;
        bool reRunnable;
    } cases[] = {{"this simulation", current, true},
                 {"an older simulation", older, false},
                 {"a newer simulation", variant(6, std::to_string(RaceManager::SIMULATION_VERSION + 1), f.size()), false},
                 {"no simulation version", sixFields, false},
                 {"a version that is no number", variant(6, "x", f.size()), false},
                 {"a field too many", current + "#0", false}};
    for (const auto& c : cases) EXPECT_EQ(RecordsBook::reRunnable(c.package), c.reRunnable) << c.what;

    store->setString(RecordsBook::unsentKey(2), older);
    store->setString(RecordsBook::unsentKey(3), sixFields);
    std::vector<std::string> sent;
    // Only the package under event 0 is offered and counted. The two that cannot be re-run are
    // passed over without being deleted, which the last checks confirm.
    EXPECT_EQ(RecordsBook::sendUnsentScores(*store, [&](const std::string& p) { return sent.push_back(p), true; }), 1);
    EXPECT_EQ(sent, std::vector<std::string>{current});
    EXPECT_EQ(store->getString(RecordsBook::unsentKey(2)), older);
    EXPECT_EQ(store->getString(RecordsBook::unsentKey(3)), sixFields);
}

}  // namespace
