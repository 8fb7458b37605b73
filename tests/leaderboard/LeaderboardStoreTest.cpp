/*
 * Checks the leaderboard store's contract by running the same test bodies against an SQLite store
 * and a PostgreSQL one. For each test the fixture opens an empty store with its own data and adds
 * six players; the bodies then submit runs and read them back through boards, history, user data,
 * sessions and tickets. Tests of durability drop the store and open it again on the same data. One
 * separate test, outside the fixture, feeds the folder-based open a file that is no database.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "LeaderboardTestKit.h"
#include "engine/core/Log.h"
#include "game/model/ServiceRules.h"
#include "server/LeaderboardStore.h"
#include "server/SubmissionTickets.h"

using server::LeaderboardStore;
using server::Submission;
using server::SubmitResult;

namespace {

/// A store in a temporary folder with a few players.
struct LeaderboardStoreTest : ::testing::TestWithParam<lbtest::StoreKind> {
    // Must be declared before `store`: members are destroyed in reverse order, so the store closes
    // before its temporary folder or database is removed.
    lbtest::TestStore data{GetParam()};
    std::unique_ptr<LeaderboardStore> store;

    // A skip or a failed ASSERT here keeps the test body from running, so the bodies may use
    // `store` without checking it for null.
    void SetUp() override {
        if (!data.skipReason().empty()) GTEST_SKIP() << data.skipReason();
        std::string error;
        store = data.open(error);
        ASSERT_TRUE(store) << error;
        for (int i = 0; i < 6; ++i) ASSERT_TRUE(addPlayer(i));
    }
    // Sixteen upper-case hex digits, offset by 0xA0: id(0) is "00000000000000A0" and id(5) ends in
    // A5. With the terminator that is 17 bytes, which fits the buffer.
    static std::string id(int i) {
        char buf[20];
        std::snprintf(buf, sizeof buf, "%016X", i + 0xA0);
        return buf;
    }
    bool addPlayer(int i) {
        return store->createPlayer(id(i), "device" + std::to_string(i), "salt", "hash", "Runner " + std::to_string(i),
                                   1000);
    }
    // Sends one run and expects the store to take it, even when it improves nothing; callers look
    // at the result for that. The ghost text is built from racer and score, so a test can tell
    // which run an entry kept. `receivedAt` is the same for all runs, so tied scores can only be
    // told apart by the order of submission. A total of -1 means the run brings none.
    SubmitResult submit(int player, int event, int64_t score, const std::string& racer = "Mia", int userScore = -1,
                        int racerScore = -1) {
        Submission s;
        s.playerId = id(player);
        s.raceEvent = event;
        s.timeScore = score;
        s.racerName = racer;
        s.racerData = "ghost of " + racer + " " + std::to_string(score);
        s.userScore = userScore;
        s.racerScore = racerScore;
        s.date = "2024-05-01";
        s.receivedAt = 2000;
        SubmitResult r;
        EXPECT_TRUE(store->submit(s, r));
        return r;
    }
};

// Race scores are negated times, so the larger number is the faster run: -104000 beats -105000,
// and -106000 loses to both. Score, name and ghost have to change together, or an entry would show
// one run's time with another's ghost.
TEST_P(LeaderboardStoreTest, AnEntryKeepsItsBestRunWithItsGhostAndName) {
    EXPECT_TRUE(submit(0, 1, -105000, "Mia").eventImproved);
    EXPECT_FALSE(submit(0, 1, -106000, "Zoe").eventImproved);  // slower: acknowledged, changes nothing
    auto e = store->entry(1, id(0), true);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->score, -105000);
    EXPECT_EQ(e->racerName, "Mia");
    EXPECT_EQ(e->racerData, "ghost of Mia -105000");
    EXPECT_TRUE(submit(0, 1, -104000, "Zoe").eventImproved);
    e = store->entry(1, id(0), false);
    EXPECT_EQ(e->score, -104000);
    EXPECT_EQ(e->racerName, "Zoe");
    EXPECT_EQ(e->racerData, "");  // not asked for
    // The history keeps every accepted submission, in order.
    const auto history = store->submissions(id(0));
    // ASSERT rather than EXPECT, because the lines below index into the list and would read past
    // its end if it were shorter.
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[1].timeScore, -106000);
    EXPECT_LT(history[0].submissionId, history[2].submissionId);
}

TEST_P(LeaderboardStoreTest, PagesRankBestFirstAndTiesByEarlierSubmission) {
    submit(0, 1, -110000);
    submit(1, 1, -100000);
    submit(2, 1, -105000);
    submit(3, 1, -105000);  // ties with player 2, later
    submit(4, 2, -200000);  // another board
    const auto page = store->page(1, "", 0, 10);
    ASSERT_EQ(page.size(), 4u);
    EXPECT_EQ(page[0].playerId, id(1));
    EXPECT_EQ(page[1].playerId, id(2));
    EXPECT_EQ(page[2].playerId, id(3));
    EXPECT_EQ(page[3].playerId, id(0));
    EXPECT_EQ(page[3].place, 3);
    EXPECT_EQ(page[0].displayName, "Runner 1");
    // Places count from 0 over the whole board, not within the page: the first row of a page
    // starting at 2 has place 2.
    const auto second = store->page(1, "", 2, 10);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].place, 2);
    EXPECT_EQ(second[0].playerId, id(3));
    // A start equal to the board's size is past the last row and gives an empty page, not an
    // error.
    EXPECT_TRUE(store->page(1, "", 4, 10).empty());
    // Places agree with pages.
    EXPECT_EQ(store->place(1, id(3)).place, 2);
    EXPECT_EQ(store->entry(1, id(0), false)->place, 3);
    // No entry: placed after everyone.
    const auto none = store->place(1, id(5));
    EXPECT_FALSE(none.hasEntry);
    // Four players have entries on this board, at places 0 to 3, so a player without one gets 4,
    // the size of the board.
    EXPECT_EQ(none.place, 4);
}

// The scores fall by 1000 per player, so player 4 is last of five on the full board (place 4).
// Among the friends 1 and 3 and the player, the same entry is at place 2.
TEST_P(LeaderboardStoreTest, FriendsViewIsThePlayerAndWhoseGhostsTheyDownloaded) {
    for (int p = 0; p < 5; ++p) submit(p, 1, -100000 - p * 1000);
    ASSERT_TRUE(store->recordDownload(id(4), id(1), 10));
    ASSERT_TRUE(store->recordDownload(id(4), id(3), 11));
    ASSERT_TRUE(store->recordDownload(id(4), id(1), 12));  // twice: still one friend
    const auto page = store->page(1, id(4), 0, 10);
    ASSERT_EQ(page.size(), 3u);
    EXPECT_EQ(page[0].playerId, id(1));
    EXPECT_EQ(page[1].playerId, id(3));
    EXPECT_EQ(page[2].playerId, id(4));
    EXPECT_EQ(page[2].place, 2);  // placed among friends
    EXPECT_EQ(store->friendsOf(id(4)), (std::vector<std::string>{id(1), id(3)}));
    EXPECT_TRUE(store->friendsOf(id(1)).empty());  // downloads are one-way
}

TEST_P(LeaderboardStoreTest, ScoreBoardsAndUserDataKeys) {
    submit(0, 1, -105370, "Mia", 4545, 1206);
    // Comes second on purpose: its -1 totals must leave the 4545 stored by the first run
    // untouched.
    submit(0, 0, -70000, "Mia", -1, -1);
    const auto data = store->userData(id(0));
    EXPECT_EQ(data.at("RacerName_100m"), "Mia");
    EXPECT_EQ(data.at("RacerData_100m"), "ghost of Mia -105370");
    EXPECT_EQ(data.at("Date_100m"), "2024-05-01");
    EXPECT_EQ(data.at("RacerName_60m"), "Mia");
    EXPECT_EQ(data.at("UserTotalScore"), "4545");
    EXPECT_EQ(data.at("Date_UserTotalScore"), "2024-05-01");
    EXPECT_EQ(data.at("RacerName_Total Score (Best Racer)"), "Mia");
    EXPECT_EQ(data.at("Date_Total Score (Best Racer)"), "2024-05-01");
    EXPECT_EQ(data.count("RacerName_200m"), 0u);
    EXPECT_EQ(store->entry(4, id(0), true)->racerData, "");  // score boards hold no ghost
    EXPECT_EQ(store->boardSize(5), 1);
}

// Each text closes a quoted SQL literal and appends a statement of its own. Reading both back
// unchanged, with six players and one entry still there, shows that they were treated as data.
TEST_P(LeaderboardStoreTest, ValuesAreBoundNeverSpliced) {
    const std::string nasty = "x'); DELETE FROM entries; --";
    submit(0, 1, -100000, nasty);
    ASSERT_TRUE(store->setDisplayName(id(0), "Robert'); DROP TABLE players;--"));
    const auto e = store->entry(1, id(0), true);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->racerName, nasty);
    EXPECT_EQ(e->displayName, "Robert'); DROP TABLE players;--");
    EXPECT_EQ(store->playerCount(), 6);
    EXPECT_EQ(store->boardSize(1), 1);
}

TEST_P(LeaderboardStoreTest, DevicesAndSessions) {
    EXPECT_FALSE(addPlayer(0));  // the same player and device again
    // The player is new but "device1" already belongs to player 1, so the device alone is enough
    // for a refusal.
    EXPECT_FALSE(store->createPlayer("00000000000000FF", "device1", "s", "h", "X", 1));  // a taken device
    const auto d = store->findDevice("device2");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->playerId, id(2));
    EXPECT_FALSE(store->findDevice("device9"));
    ASSERT_TRUE(store->createSession("tokenhash", id(2), 500));
    EXPECT_EQ(store->sessionPlayer("tokenhash", 499).value_or(""), id(2));
    // The expiry time itself no longer counts as valid: a session that ends at 500 works at 499
    // and is refused at 500.
    EXPECT_FALSE(store->sessionPlayer("tokenhash", 500));  // expired
    EXPECT_EQ(store->deleteExpiredSessions(600), 1);
}

TEST_P(LeaderboardStoreTest, EverythingSurvivesReopening) {
    submit(1, 3, -480000, "Mia");
    // Closes the first store before the second opens, so what is read below can only come from the
    // stored data.
    store.reset();
    std::string error;
    store = data.open(error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->playerCount(), 6);
    ASSERT_EQ(store->page(3, "", 0, 10).size(), 1u);
    EXPECT_EQ(store->page(3, "", 0, 10)[0].score, -480000);
}

TEST_P(LeaderboardStoreTest, EntriesBetweenAreTheRunsInTheRangeBestFirstWithTheirGhosts) {
    submit(0, 1, -105000, "Mia");
    submit(1, 1, -104000, "Zoe");
    submit(2, 1, -110000, "Ada");  // outside the range
    submit(3, 2, -104500, "Eve");  // another board
    submit(4, 1, -104000, "Kim");  // ties the second: the earlier submission first
    // The upper bound is inclusive: both runs at exactly -104000 are returned. The result is 1, 4,
    // 0, best first with the tie in order of submission.
    const auto rows = store->entriesBetween(1, -106000, -104000, 10);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].playerId, id(1));
    EXPECT_EQ(rows[1].playerId, id(4));
    EXPECT_EQ(rows[2].playerId, id(0));
    EXPECT_EQ(rows[2].racerData, "ghost of Mia -105000");
    EXPECT_EQ(rows[2].racerName, "Mia");
    EXPECT_EQ(store->entriesBetween(1, -106000, -104000, 1).size(), 1u);
    EXPECT_TRUE(store->entriesBetween(0, -106000, -104000, 10).empty());
}

TEST_P(LeaderboardStoreTest, TicketsKeepTheirOutcomeAcrossReopeningUntilSwept) {
    ASSERT_TRUE(store->openTicket("t-old", id(0), 100));
    ASSERT_TRUE(store->openTicket("t-new", id(1), 5000));
    // The quiet flag is global, so it has to be switched back. The check in between is an EXPECT
    // because a failing ASSERT would return and leave the log silent for later tests.
    engine::Log::setQuiet(true);
    EXPECT_FALSE(store->openTicket("t-new", id(2), 5001)) << "a ticket identifier is taken once";
    engine::Log::setQuiet(false);
    EXPECT_FALSE(store->finishTicket("t-none", 200, "{}"));
    auto t = store->ticket("t-new");
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->pending);
    EXPECT_EQ(t->playerId, id(1));
    EXPECT_EQ(t->createdAt, 5000);
    ASSERT_TRUE(store->finishTicket("t-new", 403, R"({"error":"it's 'quoted'; --"})"));

    store.reset();
    std::string error;
    store = data.open(error);
    ASSERT_TRUE(store) << error;
    t = store->ticket("t-new");
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->pending);
    EXPECT_EQ(t->status, 403);
    EXPECT_EQ(t->outcome, R"({"error":"it's 'quoted'; --"})");
    // The limit is exclusive: the ticket created at exactly 5000 stays and only the one from 100
    // goes.
    EXPECT_EQ(store->deleteTicketsBefore(5000), 1);
    EXPECT_FALSE(store->ticket("t-old"));
    EXPECT_TRUE(store->ticket("t-new"));
    EXPECT_TRUE(store->dropTicket("t-new"));
    EXPECT_FALSE(store->ticket("t-new"));
}

TEST_P(LeaderboardStoreTest, SubmissionTicketsAnswerOnlyTheirOwnerAndForgetAfterAnHour) {
    int64_t now = 10000;
    // The clock is a lambda that reads `now` by reference, so changing the variable moves time for
    // both ticket desks without waiting.
    server::SubmissionTickets tickets(*store, [&now] { return now; });
    const std::optional<std::string> mine = tickets.open(id(0));
    ASSERT_TRUE(mine);
    EXPECT_TRUE(game::ServiceRules::isLowerHex(*mine, 32, 32)) << *mine;
    // If this second open fails, value_or yields the first ticket and the comparison fails too, so
    // the line checks both success and uniqueness.
    EXPECT_NE(tickets.open(id(0)).value_or(*mine), *mine);
    ASSERT_TRUE(tickets.read(id(0), *mine));
    EXPECT_TRUE(tickets.read(id(0), *mine)->pending);
    EXPECT_FALSE(tickets.read(id(1), *mine)) << "another player's ticket reads as unknown";

    // Another desk on the same data (another instance) answers it once finished.
    server::SubmissionTickets other(*store, [&now] { return now; });
    ASSERT_TRUE(other.finish(*mine, 200, {{"status", "accepted"}, {"submission", 7}}));
    const auto o = tickets.read(id(0), *mine);
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->pending);
    EXPECT_EQ(o->status, 200);
    EXPECT_EQ(o->body["submission"], 7);

    // An unreadable stored outcome is an error, not an empty success.
    ASSERT_TRUE(store->openTicket("broken", id(0), now));
    // The store accepts any text as an outcome; it is the ticket desk's read that has to parse it
    // and answers with 500 when it can't.
    ASSERT_TRUE(store->finishTicket("broken", 200, "not json"));
    EXPECT_EQ(tickets.read(id(0), "broken")->status, 500);

    now += server::SubmissionTickets::KEEP_SECONDS + 1;
    // Nothing has swept the ticket yet, so it is the read that has to check the age. The lines
    // below then look in the store itself to see that opening a new ticket really removes the old
    // row.
    EXPECT_FALSE(tickets.read(id(0), *mine)) << "forgotten after an hour, swept or not";
    ASSERT_TRUE(tickets.open(id(2)));  // opening sweeps the old ones
    EXPECT_FALSE(store->ticket(*mine));
}

// Runs each fixture test once per store, with the store's name as suffix. Without a PostgreSQL
// server the Postgres half is skipped in SetUp.
INSTANTIATE_TEST_SUITE_P(Stores, LeaderboardStoreTest, lbtest::allStores(), lbtest::storeName);

TEST(LeaderboardStoreOpenTest, RefusesAFileThatIsNotADatabase) {
    lbtest::TempDir dir;
    {
        std::FILE* f = std::fopen((std::filesystem::path(dir.path()) / LeaderboardStore::DATABASE_FILE).c_str(), "w");
        ASSERT_TRUE(f);
        std::fputs("this is not a database, just text that is long enough to be read as a header", f);
        // Closing flushes the buffered text, so it is on disk before the store tries to open the
        // file.
        std::fclose(f);
    }
    engine::Log::setQuiet(true);
    std::string error;
    EXPECT_FALSE(LeaderboardStore::open(dir.path(), error));
    engine::Log::setQuiet(false);
    // A refused open must also give a reason, not just a null store.
    EXPECT_FALSE(error.empty());
}

}  // namespace
