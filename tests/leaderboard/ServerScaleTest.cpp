/*
 * Checks that leaderboard data stays right when several service instances share one PostgreSQL
 * database, and when a database of another schema version is opened. The two-instance tests run
 * both servers in this process but give each its own store, so what one knows of the other's work
 * has to come through the database. They send requests alternately to both and compare the
 * results. The migration tests open stores directly, some at the same moment, and edit the version
 * table by hand between openings. Tests that need PostgreSQL are skipped when no server is
 * configured.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "LeaderboardTestKit.h"
#include "engine/core/Log.h"
#include "server/LeaderboardStoreSqlite.h"
#include "server/LeaderboardStorePostgres.h"
#include "server/PgConnection.h"

using lbtest::Answer;
using lbtest::Device;
using lbtest::json;
using lbtest::RawClient;

namespace {

/// Two services, each with its own store, on one PostgreSQL database.
struct TwoInstancesTest : ::testing::Test {
    // Members are destroyed in reverse order, so the servers go first, then the stores they were
    // built on, and the database last. Keep this order when adding fields.
    lbtest::TempPgDatabase db;
    std::unique_ptr<server::LeaderboardStore> storeA, storeB;
    std::unique_ptr<server::LeaderboardServer> a, b;
    int portA = -1, portB = -1;

    void SetUp() override {
        // A skip here keeps the test body from running, but TearDown still runs, which is why it
        // checks both servers for null.
        if (lbtest::postgresServerUrl().empty()) GTEST_SKIP() << "no PostgreSQL server: set SPRINT_TEST_POSTGRES";
        ASSERT_FALSE(db.url().empty());
        engine::Log::setQuiet(true);
    }
    // Called by each test rather than by SetUp, because the limits differ and must be known when
    // the servers are built.
    void startBoth(server::ServerLimits limits) {
        std::string error;
        storeA = server::LeaderboardStore::openPostgres(db.url(), error, 4);
        ASSERT_TRUE(storeA) << error;
        storeB = server::LeaderboardStore::openPostgres(db.url(), error, 4);
        ASSERT_TRUE(storeB) << error;
        a = std::make_unique<server::LeaderboardServer>(*storeA, limits);
        b = std::make_unique<server::LeaderboardServer>(*storeB, limits);
        // Port 0 lets the system choose, so the two instances cannot collide; the return value is
        // the port really in use.
        portA = a->start("127.0.0.1", 0);
        portB = b->start("127.0.0.1", 0);
        ASSERT_GT(portA, 0);
        ASSERT_GT(portB, 0);
    }
    void TearDown() override {
        if (a) a->stop();
        if (b) b->stop();
        engine::Log::setQuiet(false);
    }
};

TEST_F(TwoInstancesTest, ClientsSpreadOverBothSeeEveryAcknowledgedSubmissionOnBothBoards) {
    startBoth(lbtest::testLimits());
    constexpr int CLIENTS = 8, ROUNDS = 6;
    // What one client thread saw. Threads only record here, and the checks follow on the main
    // thread after the join.
    struct Seen {
        std::string player;
        std::vector<int64_t> ackedIds;
        // Starts at the lowest value so that the first acknowledged score replaces it, even a
        // negative one.
        int64_t bestScore = std::numeric_limits<int64_t>::min();
        int failures = 0;
        std::string firstFailure;
    };
    // Sized before any thread starts, so the elements never move. Each thread writes only its own,
    // which makes a lock unnecessary.
    std::vector<Seen> seen(CLIENTS);
    std::vector<std::thread> clients;
    for (int i = 0; i < CLIENTS; ++i)
        clients.emplace_back([&, i] {
            // Each request goes to the other instance than the one before: a session made
            // on one must serve on the other.
            RawClient one(i % 2 ? portA : portB), other(i % 2 ? portB : portA);
            Device d(100 + i);
            Seen& s = seen[static_cast<size_t>(i)];
            if (!d.login(one)) {
                ++s.failures;
                return;
            }
            s.player = d.player;
            for (int r = 0; r < ROUNDS; ++r) {
                // Submitted to one instance, its outcome asked of the other: tickets are
                // the database's. Two runs per client, every client's reactions within
                // 16 ticks of the others': no two players' inputs are the same rhythm
                // shifted by a whole cycle, so none looks copied.
                RawClient& via = r % 2 ? one : other;
                // Client 0 logs in on B, submits round 0 to A and asks B for the outcome, then
                // swaps the two in round 1. Odd clients do the mirror image, so both instances get
                // submissions in every round.
                RawClient& asked = r % 2 ? other : one;
                // The last argument runs from 10 to 25: client 3 passes 13 in even rounds and 21
                // in odd ones. Rounds 0, 2 and 4 thus repeat the same arguments, as do 1, 3 and 5,
                // and the repeats must be acknowledged too.
                const std::string package =
                    lbtest::validPackage(1, "Mia", uint64_t(i + 1), i % 2, 10 + i + (r % 2) * CLIENTS);
                Answer ack = asked.await(via.post("/v1/submit", {{"package", package}}, d.session), d.session);
                if (ack.status != 200) {
                    // Only the first failure keeps its text, while the count goes on and the
                    // remaining rounds are still tried.
                    if (s.failures++ == 0) s.firstFailure = std::to_string(ack.status) + " " + ack.error();
                    continue;
                }
                s.ackedIds.push_back(ack.body["submission"].get<int64_t>());
                s.bestScore = std::max(s.bestScore, ack.body["score"].get<int64_t>());
            }
        });
    for (auto& t : clients) t.join();

    for (const Seen& s : seen) {
        EXPECT_EQ(s.failures, 0) << s.player << ": " << s.firstFailure;
        std::map<int64_t, bool> history;
        // The history is read through one store and the board entry through the other, so each
        // must see work that entered by either instance. The map serves as a set of ids.
        for (const server::SubmissionRow& r : storeA->submissions(s.player)) history[r.submissionId] = true;
        for (int64_t id : s.ackedIds) EXPECT_TRUE(history.count(id)) << "acknowledged submission " << id << " lost";
        const auto e = storeB->entry(1, s.player, false);
        ASSERT_TRUE(e) << s.player;
        EXPECT_EQ(e->score, s.bestScore);  // each client's fastest acknowledged run
    }
    // Both instances serve the same board.
    Device viewer(99);
    RawClient ca(portA), cb(portB);
    ASSERT_TRUE(viewer.login(ca));
    // A count of 20 leaves room for all 8 players on one page. Six submissions each must still
    // give one entry per player, so 8 entries are expected.
    const Answer pa = ca.post("/v1/page", {{"board", 1}, {"count", 20}}, viewer.session);
    const Answer pb = cb.post("/v1/page", {{"board", 1}, {"count", 20}}, viewer.session);
    ASSERT_EQ(pa.status, 200);
    ASSERT_EQ(pb.status, 200);
    EXPECT_EQ(pa.body["entries"].size(), static_cast<size_t>(CLIENTS));
    // Comparing the whole bodies covers order, places and scores at once.
    EXPECT_EQ(pa.body, pb.body);
}

TEST_F(TwoInstancesTest, RateLimitsAreSharedByBothInstances) {
    server::ServerLimits limits = lbtest::testLimits();
    // At 0.01 per second a single request is regained only after 100 seconds, so during the test
    // the burst of 4 is all there is.
    limits.requestsPerSecond = 0.01;
    limits.requestBurst = 4;
    startBoth(limits);
    RawClient ca(portA), cb(portB);
    Device d(5);
    ASSERT_TRUE(d.login(ca));
    // Four requests in all, whichever instance serves them.
    EXPECT_EQ(ca.post("/v1/place", {{"board", 1}}, d.session).status, 200);
    EXPECT_EQ(cb.post("/v1/place", {{"board", 1}}, d.session).status, 200);
    EXPECT_EQ(cb.post("/v1/place", {{"board", 1}}, d.session).status, 200);
    EXPECT_EQ(ca.post("/v1/place", {{"board", 1}}, d.session).status, 200);
    // Each instance has served two requests by now. Separate counts would leave both with two to
    // spare, so a 429 from each shows that the count is shared. The login did not use up any of
    // the four.
    EXPECT_EQ(cb.post("/v1/place", {{"board", 1}}, d.session).status, 429);
    EXPECT_EQ(ca.post("/v1/place", {{"board", 1}}, d.session).status, 429);
}

TEST(PostgresMigrationTest, InstancesStartingAtOnceMigrateOnceAndANewerSchemaIsRefused) {
    if (lbtest::postgresServerUrl().empty()) GTEST_SKIP() << "no PostgreSQL server: set SPRINT_TEST_POSTGRES";
    lbtest::TempPgDatabase db;
    ASSERT_FALSE(db.url().empty());
    engine::Log::setQuiet(true);
    // One slot per thread, allocated beforehand, so the openers need no lock among themselves.
    std::vector<std::unique_ptr<server::LeaderboardStore>> stores(4);
    std::vector<std::string> errors(4);
    std::vector<std::thread> openers;
    for (size_t i = 0; i < stores.size(); ++i)
        openers.emplace_back([&, i] { stores[i] = server::LeaderboardStore::openPostgres(db.url(), errors[i], 1); });
    for (auto& t : openers) t.join();
    // The list of migrations defines the schema version: a database that has had all of them is at
    // the list's length.
    const int latest = static_cast<int>(server::LeaderboardStorePostgres::migrations().size());
    for (size_t i = 0; i < stores.size(); ++i) {
        ASSERT_TRUE(stores[i]) << errors[i];
        EXPECT_EQ(stores[i]->schemaVersion(), latest);
    }
    // Lets go of the stores before the version table is changed behind their back.
    stores.clear();
    {
        server::PgConnection c;
        std::string error;
        ASSERT_TRUE(c.open(db.url(), error)) << error;
        // One more than the latest known version makes the database look as if a later release had
        // migrated it.
        ASSERT_TRUE(c.run("INSERT INTO schema_version (version) VALUES ($1)", {std::to_string(latest + 1)}).ok());
    }
    std::string error;
    EXPECT_FALSE(server::LeaderboardStore::openPostgres(db.url(), error, 1));
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
    engine::Log::setQuiet(false);
}

TEST(SqliteMigrationTest, AFirstVersionDatabaseOpensAndANewerSchemaIsRefused) {
    lbtest::TempDir dir;
    const std::string path = (std::filesystem::path(dir.path()) / server::LeaderboardStore::DATABASE_FILE).string();
    {
        // A database as the first release left it: the schema and one version row.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE schema_version (version INTEGER PRIMARY KEY)", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
        // Only the first migration is applied by hand, so opening the store has to bring the rest.
        ASSERT_EQ(sqlite3_exec(db, server::LeaderboardStoreSqlite::migrations()[0], nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // The player row is there to show that upgrading keeps existing data; its values are given
        // by position and must match the columns of the first migration.
        ASSERT_EQ(sqlite3_exec(db,
                               "INSERT INTO schema_version VALUES (1); INSERT INTO players VALUES "
                               "('00000000000000A1', 'dev', 's', 'h', 'Old Runner', 1)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // Closed before the store opens the same file.
        sqlite3_close(db);
    }
    std::string error;
    auto store = server::LeaderboardStore::open(dir.path(), error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->schemaVersion(), static_cast<int>(server::LeaderboardStoreSqlite::migrations().size()));
    EXPECT_EQ(store->player("00000000000000A1")->displayName, "Old Runner");
    // Releases the database, so that the version can be changed from outside and the next open
    // starts afresh.
    store.reset();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "INSERT INTO schema_version VALUES (99)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    engine::Log::setQuiet(true);
    // Opening must fail rather than work on a schema it does not know, and the message has to say
    // that the database is newer.
    EXPECT_FALSE(server::LeaderboardStore::open(dir.path(), error));
    engine::Log::setQuiet(false);
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

}  // namespace
