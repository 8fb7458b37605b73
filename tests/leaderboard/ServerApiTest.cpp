/*
 * Talks HTTP to a running leaderboard service and checks status codes, the text of refusals and,
 * through the service's own store, that refused requests left nothing behind. Both suites run once
 * for each kind of store, and a kind that reports a skip reason is skipped. ServerApiTest logs in
 * two devices before each test, so its player count starts at 2 and one player's session can be
 * tried against the other's data. ServerRateLimitTest starts its service in the test body, because
 * the limits must be set before the service exists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "LeaderboardTestKit.h"
#include "engine/core/Log.h"
#include "game/model/ServiceRules.h"

using lbtest::Answer;
using lbtest::Device;
using lbtest::json;
using lbtest::RawClient;

namespace {

/// A running service with two logged-in devices.
struct ServerApiTest : ::testing::TestWithParam<lbtest::StoreKind> {
    lbtest::RunningService service{lbtest::testLimits(), GetParam()};
    std::unique_ptr<RawClient> http;
    Device alice{1}, bob{2};

    void SetUp() override {
        // Skipping in SetUp() keeps the test body from running, so `http` may stay null.
        if (!service.skipReason().empty()) GTEST_SKIP() << service.skipReason();
        ASSERT_TRUE(service.ok());
        engine::Log::setQuiet(true);
        http = std::make_unique<RawClient>(service.port());
        ASSERT_TRUE(alice.login(*http));
        ASSERT_TRUE(bob.login(*http));
    }
    void TearDown() override { engine::Log::setQuiet(false); }

    /// Nothing of any submission was stored.
    void expectNothingStored() {
        // Walks all boards, the score boards included, and then the submissions of both players,
        // so it also catches a refused request that was recorded but not ranked.
        for (int b = 0; b < game::ServiceRules::BOARD_COUNT; ++b) EXPECT_EQ(service.store().boardSize(b), 0) << b;
        EXPECT_TRUE(service.store().submissions(alice.player).empty());
        EXPECT_TRUE(service.store().submissions(bob.player).empty());
    }
};

TEST_P(ServerApiTest, FirstLoginCreatesTheAccountLaterLoginsFindIt) {
    EXPECT_TRUE(game::ServiceRules::isPlayerId(alice.player));
    EXPECT_EQ(alice.displayName, "Runner " + alice.player.substr(0, 6));
    EXPECT_NE(alice.player, bob.player);
    const std::string firstSession = alice.session;
    ASSERT_TRUE(alice.login(*http));
    EXPECT_NE(alice.session, firstSession);  // a new session per login
    EXPECT_EQ(service.store().playerCount(), 2);
    // Both sessions stay valid until they expire.
    EXPECT_EQ(http->post("/v1/place", {{"board", 1}}, firstSession).status, 200);
}

TEST_P(ServerApiTest, AcceptedSubmissionIsOnTheBoard) {
    const game::RecordedRun& run = lbtest::realRun(1);
    // The service answers at once; the re-run's outcome waits on the ticket.
    Answer queued = http->post("/v1/submit", {{"package", run.package}, {"player", alice.player}}, alice.session);
    // 202 means that the package was taken in for checking, not that it is on the board. The body
    // carries the ticket with which the submitter asks for the outcome.
    ASSERT_EQ(queued.status, 202) << queued.error();
    EXPECT_EQ(queued.body["status"], "pending");
    EXPECT_EQ(http->post("/v1/submission", {{"ticket", queued.body["ticket"]}}, bob.session).status, 404)
        << "a ticket is only its submitter's";
    // await() exchanges the ticket for the final answer. The store is read only after that, since
    // until then the run may still be pending.
    Answer a = http->await(queued, alice.session);
    ASSERT_EQ(a.status, 200) << a.error();
    EXPECT_EQ(a.body["score"], game::ServiceRules::scoreOfTime(run.finishTime));
    EXPECT_TRUE(a.body["improved"]["event"]);
    const auto page = service.store().page(1, "", 0, 10);
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0].playerId, alice.player);
    EXPECT_EQ(page[0].date.size(), 10u);  // the service's date: the game sends none
    EXPECT_EQ(service.store().boardSize(game::ServiceRules::USER_SCORE_BOARD), 1);
    EXPECT_EQ(service.store().boardSize(game::ServiceRules::BEST_RACER_BOARD), 1);
}

TEST_P(ServerApiTest, MalformedRequestsAreRefusedAndCreateNothing) {
    struct Case {
        const char* what;
        const char* path;
        std::string body;
        bool withSession;
        int status;
        const char* reason;
    };
    // A well-formed id that neither Alice nor Bob uses. The cases with it are each refused for
    // something else, and findDevice() at the end shows that none of them created the account
    // anyway.
    const std::string device = "00000000000000000000000000000099";
    const std::string secret(64, 'e');
    // The status tells the cases apart: 400 for a malformed request, 403 for a known device with
    // the wrong secret, 404 for something absent. Thus a well-formed player id without an entry
    // gives 404 and a malformed id 400.
    const std::vector<Case> cases = {
        {"not JSON", "/v1/login", "{\"device\":", false, 400, "JSON object"},
        {"an array", "/v1/login", "[1,2]", false, 400, "JSON object"},
        {"no secret", "/v1/login", json{{"device", device}}.dump(), false, 400, "secret"},
        {"secret a number", "/v1/login", json{{"device", device}, {"secret", 5}}.dump(), false, 400, "secret"},
        {"short secret", "/v1/login", json{{"device", device}, {"secret", "abc"}}.dump(), false, 400, "secret"},
        {"device not hex", "/v1/login", json{{"device", std::string(32, 'z')}, {"secret", secret}}.dump(), false, 400,
         "device"},
        {"unknown field", "/v1/login", json{{"device", device}, {"secret", secret}, {"admin", true}}.dump(), false,
         400, "unknown field"},
        {"deep nesting", "/v1/login", std::string(100000, '[') + std::string(100000, ']'), false, 400, "JSON"},
        {"wrong secret", "/v1/login", json{{"device", alice.id}, {"secret", secret}}.dump(), false, 403, "secret"},
        {"board 6", "/v1/page", json{{"board", 6}}.dump(), true, 400, "board"},
        {"101 places", "/v1/page", json{{"board", 1}, {"count", 101}}.dump(), true, 400, "count"},
        {"negative start", "/v1/page", json{{"board", 1}, {"start", -10}}.dump(), true, 400, "start"},
        {"board as text", "/v1/place", json{{"board", "1"}}.dump(), true, 400, "board"},
        {"entry of nobody", "/v1/entry", json{{"board", 1}, {"player", "0123456789ABCDEF"}}.dump(), true, 404,
         "no entry"},
        {"entry of a bad id", "/v1/entry", json{{"board", 1}, {"player", "1' OR '1'='1"}}.dump(), true, 400,
         "player"},
        {"no such route", "/v1/admin", "{}", true, 404, "route"},
    };
    for (const Case& c : cases) {
        Answer a = http->postText(c.path, c.body, c.withSession ? alice.session : "");
        EXPECT_EQ(a.status, c.status) << c.what;
        EXPECT_NE(a.error().find(c.reason), std::string::npos) << c.what << ": " << a.error();
    }
    EXPECT_EQ(service.store().playerCount(), 2);
    EXPECT_FALSE(service.store().findDevice(device));
}

TEST_P(ServerApiTest, MalformedPackagesAreRefusedWithTheirReasonAndNothingStored) {
    // The last three fields of a package: simulation version, lane 4 and start phase 0. Without
    // them the hand-written packages would have six fields and be refused as those of an old game.
    const std::string start = "#" + std::to_string(game::RaceManager::SIMULATION_VERSION) + "#4#0";
    std::string tampered = lbtest::madeUpPackage(1, 10.54f);
    // The search text, with both `#`, is seven characters long. The ghost and its record still say
    // 10.54 s, so the claimed 9.54 s contradicts them.
    tampered.replace(tampered.find("#10.54#"), 7, "#9.54#");
    // `x&y` is no ghost either, yet the cases with it must be refused for field 0 and field 1: the
    // reason names the earlier field.
    const std::vector<std::pair<std::string, const char*>> packages = {
        {"", "fields"},
        {"1#10.54#Mia", "fields"},
        {"7#10.54#Mia#x&y#-1#-1" + start, "field 0"},
        {"1#-3#Mia#x&y#-1#-1" + start, "field 1"},
        {"1#10.54#Mia#not a ghost#-1#-1" + start, "field 3"},
        {tampered, "field 1"},  // a faster time than the ghost ran
        {lbtest::madeUpPackage(1, 10.54f, "Mia", 99999999), "field 4"},
    };
    for (const auto& [package, reason] : packages) {
        Answer a = http->post("/v1/submit", {{"package", package}}, alice.session);
        EXPECT_EQ(a.status, 400) << package.substr(0, 40);
        EXPECT_NE(a.error().find("invalid package"), std::string::npos) << a.error();
        EXPECT_NE(a.error().find(reason), std::string::npos) << a.error();
    }
    Answer badDate = http->post("/v1/submit", {{"package", lbtest::madeUpPackage(1, 10.54f)}, {"date", "12:00*"}},
                                alice.session);
    EXPECT_EQ(badDate.status, 400);
    Answer notText = http->post("/v1/submit", {{"package", 42}}, alice.session);
    EXPECT_EQ(notText.status, 400);
    expectNothingStored();
}

TEST_P(ServerApiTest, OversizeBodiesAreRefusedUnread) {
    // A long ghost inside a body over 1 MB.
    std::string body = json{{"package", lbtest::madeUpPackage(1, 10.54f)}, {"date", ""}}.dump();
    // Inserting before the closing brace keeps the body valid JSON, so its form gives no reason to
    // refuse it: the padding alone is 1,048,576 characters.
    body.insert(body.size() - 1, ",\"pad\":\"" + std::string((1 << 20), 'x') + "\"");
    Answer a = http->postText("/v1/submit", body, alice.session);
    EXPECT_EQ(a.status, 413);
    EXPECT_NE(a.error().find("larger than"), std::string::npos) << a.error();
    Answer login = http->postText("/v1/login", std::string((1 << 20) + 1, ' '));
    EXPECT_EQ(login.status, 413);
    expectNothingStored();
    // The service is still there.
    EXPECT_EQ(http->post("/v1/place", {{"board", 1}}, alice.session).status, 200);
}

TEST_P(ServerApiTest, MissingOrWrongSessionIsRefused) {
    const std::string package = lbtest::madeUpPackage(1, 10.54f);
    struct Case {
        const char* what;
        std::string header;
    };
    // The reversed token has the length and characters of a real one, so a check of the form alone
    // would accept it; the service has to look the session up.
    const std::vector<Case> cases = {
        {"no header", ""},
        {"unknown token", std::string(64, 'a')},
        {"not hex", "'; DROP TABLE sessions;--"},
        {"a secret instead", alice.secret},
        {"a reversed token", std::string(alice.session.rbegin(), alice.session.rend())},
    };
    for (const Case& c : cases) {
        Answer a = http->post("/v1/submit", {{"package", package}}, c.header);
        EXPECT_EQ(a.status, 401) << c.what;
        EXPECT_NE(a.error().find("session"), std::string::npos) << c.what << ": " << a.error();
    }
    // Sets the header by hand: the token is valid, but the `Basic` scheme must not carry it.
    httplib::Client raw("127.0.0.1", service.port());
    auto basic = raw.Post("/v1/page", {{"Authorization", "Basic " + alice.session}}, "{\"board\":1}",
                          "application/json");
    ASSERT_TRUE(basic);
    EXPECT_EQ(basic->status, 401);
    expectNothingStored();
}

TEST_P(ServerApiTest, AnotherPlayersEntryCannotBeWritten) {
    // A request may name a player only if it is the session's own, as in the accepted submission
    // above; here Alice's session names Bob.
    Answer a = http->post("/v1/submit", {{"package", lbtest::madeUpPackage(1, 10.54f)}, {"player", bob.player}},
                          alice.session);
    EXPECT_EQ(a.status, 403);
    EXPECT_NE(a.error().find("owner"), std::string::npos) << a.error();
    Answer rename = http->post("/v1/display-name", {{"displayName", "Evil"}, {"player", bob.player}}, alice.session);
    EXPECT_EQ(rename.status, 403);
    EXPECT_EQ(service.store().player(bob.player)->displayName, bob.displayName);
    expectNothingStored();
}

TEST_P(ServerApiTest, InjectionShapedDisplayNamesAreRefused) {
    // `#` and `&` divide a package and `:` ends an entry on a page, so a name holding one of them
    // could shift the fields that follow. The last two names are empty and all blanks.
    for (const char* name : {"Robert'); DROP TABLE players;--", "a:b", "x*y", "Mia_Coach", "a&b#c",
                             "<color=red>big</color>", "", "                         "}) {
        Answer a = http->post("/v1/display-name", {{"displayName", name}}, alice.session);
        EXPECT_EQ(a.status, 400) << name;
        EXPECT_NE(a.error().find("display name"), std::string::npos) << a.error();
    }
    EXPECT_EQ(service.store().player(alice.player)->displayName, alice.displayName);
    EXPECT_EQ(service.store().playerCount(), 2);
    Answer ok = http->post("/v1/display-name", {{"displayName", "Fast Mia 2"}}, alice.session);
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(service.store().player(alice.player)->displayName, "Fast Mia 2");
}

TEST_P(ServerApiTest, SecretsAndTokensNeverReachTheLog) {
    // Cleared before Carol logs in, so that her login line is among those searched.
    engine::Log::clearRecent();
    Device carol{3};
    ASSERT_TRUE(carol.login(*http));
    // This request and the next two are all refused, since a refusal's reason is where a secret or
    // token might be quoted.
    http->post("/v1/login", {{"device", carol.id}, {"secret", std::string(64, 'f')}});  // wrong secret
    http->post("/v1/submit", {{"package", "1#x"}}, carol.session);
    http->post("/v1/page", {{"board", 1}}, std::string(64, 'b'));
    // A request's line is written once its answer has gone out, so the client can read the
    // answer first, and a later request's line can come before an earlier one's: wait
    // (bounded) until the lines of the refused submit and of the last request are both in.
    const auto logged = [](const std::vector<std::string>& lines, const char* request) {
        return std::any_of(lines.begin(), lines.end(),
                           [request](const std::string& l) { return l.find(request) != std::string::npos; });
    };
    // At most 500 waits of 10 ms, about 5 s. Running out is not a failure by itself; sawRefusal
    // below stays false if the submit line never came.
    for (int i = 0; i < 500; ++i) {
        const std::vector<std::string> lines = engine::Log::recent();
        if (logged(lines, "POST /v1/submit ") && logged(lines, "POST /v1/page ")) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Without this, the checks for absent secrets would also pass on an empty log.
    bool sawRefusal = false;
    for (const std::string& line : engine::Log::recent()) {
        EXPECT_EQ(line.find(carol.secret), std::string::npos) << line;
        EXPECT_EQ(line.find(carol.session), std::string::npos) << line;
        EXPECT_EQ(line.find(std::string(64, 'f')), std::string::npos) << line;
        EXPECT_EQ(line.find(std::string(64, 'b')), std::string::npos) << line;
        // One line per request: method, path, status, milliseconds, then the reason.
        sawRefusal = sawRefusal || (line.find("POST /v1/submit 400 ") != std::string::npos &&
                                    line.find(" ms refused") != std::string::npos &&
                                    line.find("invalid package") != std::string::npos);
    }
    EXPECT_TRUE(sawRefusal);
}

INSTANTIATE_TEST_SUITE_P(Stores, ServerApiTest, lbtest::allStores(), lbtest::storeName);

struct ServerRateLimitTest : ::testing::TestWithParam<lbtest::StoreKind> {};

TEST_P(ServerRateLimitTest, RequestsBeyondTheBurstAreRefusedPerPlayer) {
    server::ServerLimits limits = lbtest::testLimits();
    // 0.01 a second earns one request per 100 s, so practically nothing refills during the test
    // and the bursts alone decide: 3 requests per player, 4 logins per address.
    limits.requestsPerSecond = 0.01;
    limits.requestBurst = 3;
    limits.loginsPerSecond = 0.01;
    limits.loginBurst = 4;
    lbtest::RunningService service(limits, GetParam());
    if (!service.skipReason().empty()) GTEST_SKIP() << service.skipReason();
    ASSERT_TRUE(service.ok());
    engine::Log::setQuiet(true);
    RawClient http(service.port());
    Device a{1}, b{2};
    ASSERT_TRUE(a.login(http));
    ASSERT_TRUE(b.login(http));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(http.post("/v1/place", {{"board", 1}}, a.session).status, 200) << i;
    // The three calls above emptied this player's bucket; the login before them did not draw on
    // it, as logins have a limit of their own.
    Answer refused = http.post("/v1/place", {{"board", 1}}, a.session);
    EXPECT_EQ(refused.status, 429);
    EXPECT_NE(refused.error().find("too many"), std::string::npos);
    // A rate-limited submission is not stored.
    EXPECT_EQ(http.post("/v1/submit", {{"package", lbtest::madeUpPackage(1, 10.54f)}}, a.session).status, 429);
    EXPECT_EQ(service.store().boardSize(1), 0);
    // Another player has a bucket of their own.
    EXPECT_EQ(http.post("/v1/place", {{"board", 1}}, b.session).status, 200);
    // Logins are limited per address.
    EXPECT_TRUE(a.login(http));
    // This is the fourth login from the loopback address, after two at the start and the one just
    // above. The fifth is refused even though its secret is right.
    EXPECT_TRUE(b.login(http));
    EXPECT_EQ(http.post("/v1/login", {{"device", a.id}, {"secret", a.secret}}).status, 429);
    engine::Log::setQuiet(false);
}

// The TEST_P body above runs only through this line, once per value from allStores().
INSTANTIATE_TEST_SUITE_P(Stores, ServerRateLimitTest, lbtest::allStores(), lbtest::storeName);

}  // namespace
