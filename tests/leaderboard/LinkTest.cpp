/*
 * Runs a PlayFabManager against a real leaderboard service on loopback and checks what its flags
 * and fields say after each request. Answers arrive in the background and take effect only when a
 * frame runs, so a test starts a request, pumps frames until a success or error flag rises, then
 * reads the link's fields and sometimes the service's own store. Other players are written
 * straight into that store, and tamper() changes its rows from outside. Failure tests use ports
 * that are closed or never answer. LinkTest also silences the log, which the whole process shares,
 * and restores it after each test.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "LeaderboardTestKit.h"
#include "engine/core/Log.h"
#include "game/leaderboard/DeviceCredentials.h"
#include "game/model/ServiceRules.h"
#include "game/model/RacerRecord.h"

using game::PlayFabManager;
using game::ServiceRules;
using lbtest::Device;
using lbtest::LinkWorld;
using lbtest::RawClient;

namespace {

/// Runs `sql` on the service's database from a second connection (what an attacker
/// with a broken server, or a bug, could leave there).
void tamper(const std::string& dataDir, const std::string& sql, const std::string& value) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((std::filesystem::path(dataDir) / server::LeaderboardStore::DATABASE_FILE).c_str(), &db),
              SQLITE_OK);
    // The running service has the same file open, so a lock it holds makes this connection wait up
    // to 5000 ms instead of failing at once with SQLITE_BUSY.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    if (sqlite3_bind_parameter_count(stmt) > 0)
        sqlite3_bind_text(stmt, 1, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE) << sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

/// A loopback port that accepts connections into its backlog but never answers.
struct SilentPort {
    int fd = -1;
    int port = 0;
    SilentPort() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zero-initialising leaves sin_port at 0, so bind() picks a free port; getsockname() then
        // writes the chosen one back into `a`, and ntohs() turns it into host order.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd, 16) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
    }
    ~SilentPort() {
        if (fd >= 0) ::close(fd);
    }
};

/// A free loopback port with nothing listening on it.
int closedPort() {
    // The socket is bound for a moment only to learn a port number that was free. Connecting to it
    // afterwards is normally refused at once, unlike SilentPort, where a client waits for its
    // timeout.
    SilentPort p;
    return p.port;  // closed again when p goes
}

// Each test gets a fixture, and so a service, of its own; counts such as playerCount() therefore
// start from nothing.
struct LinkTest : ::testing::Test {
    lbtest::RunningService service;
    void SetUp() override {
        ASSERT_TRUE(service.ok());
        engine::Log::setQuiet(true);
    }
    void TearDown() override { engine::Log::setQuiet(false); }

    /// `n` other players, each with a 100m entry in the store: player i ran
    /// `base` + i / 10 seconds.
    std::vector<Device> othersOn100m(int n, float base = 10.0f) {
        RawClient http(service.port());
        std::vector<Device> devices;
        for (int i = 0; i < n; ++i) {
            Device d(100 + i);
            EXPECT_TRUE(d.login(http));
            // The entry goes into the store directly and touches board 1 alone: the score boards
            // hold no totals for these players.
            EXPECT_TRUE(lbtest::seedEntry(service.store(), d.player, 1, time(i, base), "Bot" + std::to_string(i)));
            devices.push_back(d);
        }
        return devices;
    }
    // With base 10, player 3 runs 10.3 s. The tests repeat this call to work out expected scores,
    // so it must stay the formula that othersOn100m() seeds with.
    static float time(int i, float base) { return base + 0.1f * static_cast<float>(i); }
    // Page fields are text, so expected scores are compared in that form. A time of 9.537 s scores
    // -95370: ten-thousandths of a second, negated, so a faster run has the higher score.
    static std::string score(float t) { return std::to_string(ServiceRules::scoreOfTime(t)); }
};

// With no address given, login() sets its error flag within the call itself. The later requests
// find no login and return silently: neither a success nor an error flag rises, and nothing is
// pending.
TEST(OfflineLinkTest, WithoutAnAddressEveryLoginFailsAtOnceAndNothingIsAsked) {
    engine::World world;
    auto* link = world.createObject("Leaderboard Link")->addComponent<PlayFabManager>();
    link->login();
    EXPECT_TRUE(link->loginError);  // before any frame: the waits end on the next one
    EXPECT_FALSE(link->loggedIn);
    link->sendLeaderboard(lbtest::madeUpPackage(1, 10.54f));
    link->getLeaderboard(1, false, 0, 10);
    link->getLeaderboardEntryInfo(1, "0123456789ABCDEF");
    link->getThisUserLeaderboardInfo();
    link->getWorldRecordInfo(1);
    EXPECT_FALSE(link->leaderboardSent || link->leaderboardSendFailure || link->leaderboardLoaded ||
                 link->leaderboardGetError || link->userLeaderboardInfoRetrieved || link->thisUserInfoRetrieved);
    EXPECT_EQ(link->pendingRequests(), 0);
}

TEST_F(LinkTest, LoginCreatesTheDeviceAccountOnceAndFlagsChangeOnlyBetweenFrames) {
    LinkWorld w(service.url());
    w.link->login();
    // The worker answers in the background; nothing changes until a frame applies it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(w.link->loggedIn || w.link->loginError);
    ASSERT_TRUE(w.pump([&] { return w.link->loggedIn || w.link->loginError; }));
    ASSERT_TRUE(w.link->loggedIn);
    EXPECT_FALSE(w.link->loginError);
    EXPECT_TRUE(ServiceRules::isPlayerId(w.link->thisUserPlayerId));
    EXPECT_EQ(w.link->thisUserDisplayName, "Runner " + w.link->thisUserPlayerId.substr(0, 6));
    const std::string secret = w.prefs->getString(game::DeviceCredentials::SECRET_KEY);
    EXPECT_TRUE(ServiceRules::isLowerHex(secret, 64, 64));
    // The service keeps only a salted hash of it.
    const auto device = service.store().findDevice(w.prefs->getString(game::DeviceCredentials::DEVICE_KEY));
    ASSERT_TRUE(device);
    EXPECT_NE(device->secretHash, secret);
    EXPECT_EQ(device->secretHash.find(secret), std::string::npos);

    // A second link on the same store is the same player; the account is not made twice.
    const std::string player = w.link->thisUserPlayerId;
    ASSERT_TRUE(w.login());
    EXPECT_EQ(w.link->thisUserPlayerId, player);
    EXPECT_EQ(service.store().playerCount(), 1);
    // Forgetting the device account makes a new one at the next login.
    w.link->unlinkAccount();
    // A copy of the link (a copied scene tree) keeps the settings, not the connection.
    const PlayFabManager copy(*w.link);
    EXPECT_EQ(copy.serviceUrl, service.url());
    EXPECT_EQ(copy.pendingRequests(), 0);
    ASSERT_TRUE(w.login());
    EXPECT_NE(w.link->thisUserPlayerId, player);
    // The first account stays in the store; forgetting it was local to the device.
    EXPECT_EQ(service.store().playerCount(), 2);
}

// Three ways to get no answer: a refused connection, one that is accepted but stays silent, and an
// address that cannot be parsed. Each must end in loginError, or a caller waiting on the flags
// would hang.
TEST_F(LinkTest, LoginFailsWhenTheServiceIsDownOrSilent) {
    LinkWorld down("http://127.0.0.1:" + std::to_string(closedPort()));
    ASSERT_FALSE(down.login());
    EXPECT_TRUE(down.link->loginError);

    SilentPort silent;
    ASSERT_GT(silent.port, 0);
    LinkWorld slow("http://127.0.0.1:" + std::to_string(silent.port));
    slow.link->timeoutSeconds = 1;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_FALSE(slow.login());
    EXPECT_TRUE(slow.link->loginError);  // the timeout ended the wait
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));

    LinkWorld nonsense("not a url at all");
    ASSERT_FALSE(nonsense.login());
    EXPECT_TRUE(nonsense.link->loginError);
}

TEST_F(LinkTest, SubmitPagesOfTenOwnPlaceAndEntryDetails) {
    const game::RecordedRun& mia = lbtest::realRun(1);
    // Bot5 runs base + 0.5, which is 0.05 s faster than Mia, and Bot6 runs base + 0.6, 0.05 s
    // slower. Six players are ahead of her, so she stands at place 6, counted from 0.
    const float base = mia.finishTime - 0.55f;  // Mia runs between Bot5 and Bot6
    const std::vector<Device> others = othersOn100m(24, base);
    LinkWorld w(service.url());
    ASSERT_TRUE(w.login());
    ASSERT_TRUE(w.send(mia.package));
    EXPECT_EQ(w.link->selectedRaceEvent, 1);

    ASSERT_TRUE(w.page(1, false, 0));
    const std::string page0 = w.link->leaderboardString;
    auto entries = lbtest::pageEntries(page0);
    ASSERT_EQ(entries.size(), 10u);
    // Ten entries, each ending in ":", make eleven pieces: the screen allows a next page.
    EXPECT_EQ(std::count(page0.begin(), page0.end(), ':'), 10);
    EXPECT_EQ(page0.back(), ':');
    // An entry's fields are, in order, player id, place from 0, display name, score, racer name
    // and a ten-character date.
    EXPECT_EQ(entries[0][0], others[0].player);
    EXPECT_EQ(entries[0][1], "0");
    EXPECT_EQ(entries[0][2], others[0].displayName);
    EXPECT_EQ(entries[0][3], score(base));
    EXPECT_EQ(entries[0][4], "Bot0");
    EXPECT_EQ(entries[0][5].size(), 10u);
    EXPECT_EQ(entries[6][0], w.link->thisUserPlayerId);
    EXPECT_EQ(entries[6][3], score(mia.finishTime));
    for (size_t i = 0; i < entries.size(); ++i) {
        ASSERT_EQ(entries[i].size(), 6u);
        EXPECT_EQ(entries[i][1], std::to_string(i));
    }

    // 24 seeded players and Mia make 25 entries. Pages count from 0, so page 2 holds places 20 to
    // 24 and page 3 nothing. A page past the end is a success with an empty string, not an error.
    ASSERT_TRUE(w.page(1, false, 2));
    entries = lbtest::pageEntries(w.link->leaderboardString);
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0][1], "20");
    EXPECT_EQ(entries[4][1], "24");
    ASSERT_TRUE(w.page(1, false, 3));
    EXPECT_EQ(w.link->leaderboardString, "");

    // The flag is cleared before asking so that the wait cannot end on an earlier answer. The call
    // has no board argument; selectedRaceEvent chooses it.
    w.link->thisUserInfoRetrieved = false;
    w.link->selectedRaceEvent = 1;
    w.link->getThisUserLeaderboardInfo();
    ASSERT_TRUE(w.pump([&] { return w.link->thisUserInfoRetrieved || w.link->thisUserInfoError; }));
    EXPECT_TRUE(w.link->thisUserInfoRetrieved);
    EXPECT_EQ(w.link->thisUserPosition, 6);
    EXPECT_EQ(w.link->thisUserScore, ServiceRules::scoreOfTime(mia.finishTime));

    // A board without the user's entry: placed after everyone.
    w.link->thisUserInfoRetrieved = false;
    w.link->selectedRaceEvent = 2;
    w.link->getThisUserLeaderboardInfo();
    ASSERT_TRUE(w.pump([&] { return w.link->thisUserInfoRetrieved; }));
    // Nobody has run event 2, so the place after everyone is 0, the same number a leader would
    // have.
    EXPECT_EQ(w.link->thisUserPosition, 0);

    ASSERT_TRUE(w.entry(1, others[3].player));
    EXPECT_EQ(w.link->userRacerName, "Bot3");
    EXPECT_EQ(w.link->userDisplayName, others[3].displayName);
    EXPECT_EQ(w.link->userScore, ServiceRules::scoreOfTime(time(3, base)));
    EXPECT_EQ(w.link->userPosition, 3);
    EXPECT_EQ(w.link->userPlayerId, others[3].player);
    // The ghost arrives whole and loads like a stored racer.
    game::PlayerAttributes ghost;
    std::string error;
    ASSERT_TRUE(game::RacerRecord::readRacerData(w.link->userRacerData, "Bot3_X_000000001", ghost, error)) << error;
    EXPECT_EQ(ghost.racerName, "Bot3");
    EXPECT_EQ(w.link->userRacerData, lbtest::racerData(lbtest::ghostRacer("Bot3", 1, time(3, base))));

    // The score boards list the totals the service computed, with no ghost behind them.
    const int total = game::ScoreCalculator::calculateScore({-1.0f, mia.finishTime, -1.0f, -1.0f});
    ASSERT_TRUE(w.page(ServiceRules::USER_SCORE_BOARD, false, 0));
    entries = lbtest::pageEntries(w.link->leaderboardString);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0][3], std::to_string(total));
    ASSERT_TRUE(w.entry(ServiceRules::BEST_RACER_BOARD, w.link->thisUserPlayerId));
    EXPECT_EQ(w.link->userRacerData, "");
    EXPECT_EQ(w.link->userRacerName, lbtest::packageField(mia.package, 2));
    EXPECT_EQ(w.link->userTotalScore, total);
}

TEST_F(LinkTest, FriendsAreTheUserAndThePlayersWhoseGhostsTheyDownloaded) {
    const game::RecordedRun& mia = lbtest::realRun(1);
    const std::vector<Device> others = othersOn100m(12, mia.finishTime - 0.45f);  // Mia after Bot4
    LinkWorld w(service.url());
    ASSERT_TRUE(w.login());
    ASSERT_TRUE(w.send(mia.package));
    ASSERT_TRUE(w.page(1, true, 0));
    auto entries = lbtest::pageEntries(w.link->leaderboardString);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0][0], w.link->thisUserPlayerId);

    ASSERT_TRUE(w.entry(1, others[11].player));
    ASSERT_TRUE(w.entry(1, others[4].player));
    // Looking at the world record is not a download.
    w.link->userLeaderboardInfoRetrieved = false;
    w.link->getWorldRecordInfo(1);
    ASSERT_TRUE(w.pump([&] { return w.link->userLeaderboardInfoRetrieved || w.link->leaderboardGetError; }));
    ASSERT_TRUE(w.page(1, true, 0));
    entries = lbtest::pageEntries(w.link->leaderboardString);
    // The world record here is Bot0's. Had looking at it counted as a download, there would be
    // four entries with Bot0 on top.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0][0], others[4].player);
    EXPECT_EQ(entries[1][0], w.link->thisUserPlayerId);
    EXPECT_EQ(entries[2][0], others[11].player);
    // Places are counted within the friends' list: Bot11 is third here, so 2, though 12 on the
    // whole board.
    EXPECT_EQ(entries[2][1], "2");
    // The global view is unchanged by it.
    ASSERT_TRUE(w.page(1, false, 1));
    EXPECT_EQ(lbtest::pageEntries(w.link->leaderboardString).size(), 3u);
}

TEST_F(LinkTest, WorldRecordIsTheBoardsFirstPlaceWithoutItsGhost) {
    LinkWorld w(service.url());
    ASSERT_TRUE(w.login());
    w.link->userLeaderboardInfoRetrieved = false;
    w.link->getWorldRecordInfo(2);
    ASSERT_TRUE(w.pump([&] { return w.link->userLeaderboardInfoRetrieved || w.link->leaderboardGetError; }));
    // An empty board is an answer: no record, and no error.
    EXPECT_TRUE(w.link->userLeaderboardInfoRetrieved);
    EXPECT_FALSE(w.link->leaderboardGetError);
    EXPECT_TRUE(w.link->worldRecordEmpty);
    EXPECT_EQ(w.link->userRacerName, "");

    const std::vector<Device> others = othersOn100m(3, 9.537f);
    w.link->userLeaderboardInfoRetrieved = false;
    w.link->getWorldRecordInfo(1);
    ASSERT_TRUE(w.pump([&] { return w.link->userLeaderboardInfoRetrieved || w.link->leaderboardGetError; }));
    ASSERT_TRUE(w.link->userLeaderboardInfoRetrieved);
    EXPECT_FALSE(w.link->leaderboardGetError);
    EXPECT_FALSE(w.link->worldRecordEmpty);
    EXPECT_EQ(w.link->userScore, -95370);
    EXPECT_EQ(w.link->userRacerName, "Bot0");
    EXPECT_EQ(w.link->userDisplayName, others[0].displayName);
    // Bot0's stored entry does have a ghost; the world record request leaves it out, so a caller
    // must not expect one.
    EXPECT_EQ(w.link->userRacerData, "");
}

TEST_F(LinkTest, MalformedDownloadedGhostsAreRefusedWithALogLine) {
    const std::vector<Device> others = othersOn100m(1);
    // Racer data is a record and a path joined by `&`. This half is well formed, so the cases that
    // use it whole are refused for their path or separator alone.
    const std::string record = game::RacerRecord::writeRecord(lbtest::ghostRacer("Bot0", 1, 10.0f));
    // A path is written as its length, a second number and six comma-ended lists, with `:` before
    // each. This one is consistent in itself but 9001 long, one more than the 9000 a ghost may
    // have.
    std::string longPath = "9001:0";
    for (int l = 0; l < 6; ++l) {
        longPath += ":";
        for (int i = 0; i < 9001; ++i) longPath += "1,";
    }
    const std::vector<std::string> corrupt = {
        "",
        "garbage",
        record,
        record + "&",
        record + "&3:0:1,2,3,:1,2,3,:1,2,3,:1,2,3,:0,1,0,:0,1,2,",  // an input flag of 2
        record + "&5:0:1,2,:1,2,:1,2,:1,2,:0,1,:0,1,",                // lists shorter than the length
        record + "&" + longPath,
        record.substr(0, record.size() / 2) + "&0:0::::::",
        std::string(3000, ':') + "&" + std::string(3000, ','),
    };
    LinkWorld w(service.url());
    ASSERT_TRUE(w.login());
    for (const std::string& data : corrupt) {
        // The text goes into the stored row directly, past the checks a submission meets, so it is
        // the link that has to refuse it on arrival.
        tamper(service.dataDir(), "UPDATE entries SET racer_data = ? WHERE board = 1", data);
        // Without this, the refusal line of the previous case would satisfy the log check below.
        engine::Log::clearRecent();
        // A marker: a refused download must leave this field as it was.
        w.link->userRacerData = "untouched";
        EXPECT_FALSE(w.entry(1, others[0].player)) << data.substr(0, 60);
        EXPECT_TRUE(w.link->leaderboardGetError);
        EXPECT_FALSE(w.link->userLeaderboardInfoRetrieved);
        EXPECT_EQ(w.link->userRacerData, "untouched");
        EXPECT_TRUE(engine::Log::contains("downloaded ghost of player " + others[0].player + " refused"))
            << data.substr(0, 60);
    }
}

TEST_F(LinkTest, ALostSessionLogsTheLinkOutAndTheNextLoginRecovers) {
    LinkWorld w(service.url());
    ASSERT_TRUE(w.login());
    // Only the sessions go, the accounts stay. The link still holds a token the service no longer
    // knows, and the same device can log in again.
    tamper(service.dataDir(), "DELETE FROM sessions", "");
    EXPECT_FALSE(w.page(1, false, 0));
    EXPECT_TRUE(w.link->leaderboardGetError);
    EXPECT_FALSE(w.link->loggedIn);
    // Not logged in: requests return without asking.
    w.link->leaderboardGetError = false;
    w.link->getLeaderboard(1, false, 0, 10);
    EXPECT_EQ(w.link->pendingRequests(), 0);
    ASSERT_TRUE(w.login());
    EXPECT_TRUE(w.page(1, false, 0));
}

TEST_F(LinkTest, OverlappingSendsReportOnceAllHaveEnded) {
    LinkWorld w(service.url());
    ASSERT_TRUE(w.login());
    // One good and one refused package: nobody may take "sent" for the refused one.
    w.link->sendLeaderboard(lbtest::validPackage(1));
    // Six fields pass the link's own count, so this one does reach the service and is refused
    // there.
    w.link->sendLeaderboard("3#50#Mia#no ghost#-1#-1");
    // The wait ends at the first flag to rise. That pendingRequests() is then 0 shows that no flag
    // rose while the other send was still open.
    ASSERT_TRUE(w.pump([&] { return w.link->leaderboardSent || w.link->leaderboardSendFailure; }));
    EXPECT_TRUE(w.link->leaderboardSendFailure);
    EXPECT_FALSE(w.link->leaderboardSent);
    EXPECT_EQ(w.link->pendingRequests(), 0);
    EXPECT_EQ(service.store().boardSize(1), 1);
    // Two good ones: sent.
    w.link->sendLeaderboard(lbtest::validPackage(0));
    w.link->sendLeaderboard(lbtest::validPackage(2));
    // The test did not reset the failure flag of the first round, so this also relies on a new
    // send clearing it.
    ASSERT_TRUE(w.pump([&] { return w.link->leaderboardSent || w.link->leaderboardSendFailure; }));
    EXPECT_TRUE(w.link->leaderboardSent);
    EXPECT_EQ(w.link->pendingRequests(), 0);
    EXPECT_EQ(service.store().boardSize(0), 1);
    EXPECT_EQ(service.store().boardSize(2), 1);
    // A package that is neither six nor nine fields fails without a request.
    EXPECT_FALSE(w.send("1#10.5"));
    EXPECT_TRUE(w.link->leaderboardSendFailure);
}

TEST_F(LinkTest, OnlyTheLatestPageRequestReports) {
    othersOn100m(2);
    LinkWorld w(service.url());
    ASSERT_TRUE(w.login());
    // The first request fails (no such board), the second succeeds: the caller waiting on
    // the flags must see only the second one's outcome.
    w.link->leaderboardLoaded = false;
    w.link->getLeaderboard(9, false, 0, 10);
    w.link->getLeaderboard(1, false, 0, 10);
    // Waiting for zero pending requests rather than for a flag makes sure that both answers are
    // in; a late failure of the first could otherwise slip past the checks.
    ASSERT_TRUE(w.pump([&] { return w.link->pendingRequests() == 0; }));
    EXPECT_TRUE(w.link->leaderboardLoaded);
    EXPECT_FALSE(w.link->leaderboardGetError);
    EXPECT_EQ(lbtest::pageEntries(w.link->leaderboardString).size(), 2u);
}

TEST_F(LinkTest, DestroyingTheLinkWithARequestUnderWayReturnsPromptly) {
    SilentPort silent;
    ASSERT_GT(silent.port, 0);
    const auto start = std::chrono::steady_clock::now();
    {
        LinkWorld w("http://127.0.0.1:" + std::to_string(silent.port));
        // Far above the 10 s allowed below, so a destructor that sat out the request's timeout
        // would fail the test.
        w.link->timeoutSeconds = 30;
        w.link->login();
        w.link->login();  // a login under way is not started twice
        EXPECT_EQ(w.link->pendingRequests(), 1);
        // Gives the worker time to get into the request, so that the destructor meets one under
        // way.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(LinkTest, RenameGoesThroughTheServiceAndIllegalNamesStayLocal) {
    LinkWorld w(service.url());
    ASSERT_TRUE(w.login());
    w.link->setUserDisplayName("Bad_Name");
    EXPECT_EQ(w.link->pendingRequests(), 0);
    w.link->setUserDisplayName("Quick Mia");
    // The rename is awaited through the pending count; the link's copy of the name and the
    // service's must then agree.
    ASSERT_TRUE(w.pump([&] { return w.link->pendingRequests() == 0; }));
    EXPECT_EQ(w.link->thisUserDisplayName, "Quick Mia");
    EXPECT_EQ(service.store().player(w.link->thisUserPlayerId)->displayName, "Quick Mia");
}

}  // namespace
