#pragma once
// Helpers of the leaderboard tests: a service running in-process on a free loopback port
// with a temporary data folder, a raw HTTP client, valid packages with real ghosts, and a
// small world that runs frames until the link has answered.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <random>
#include <unistd.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "engine/app/FrameDriver.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/leaderboard/PlayFabManager.h"
#include "game/model/ServiceRules.h"
#include "game/race/RaceManager.h"
#include "game/model/ScoreCalculator.h"
#include "game/scene/RunRecorder.h"
#include "game/model/RacerRecord.h"
#include "game/model/RecordsBook.h"
#include "server/LeaderboardServer.h"
#include "server/LeaderboardStore.h"
#include "server/PgConnection.h"

namespace lbtest {

using nlohmann::json;

/// A fresh folder under the system temp folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sprint-lb-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

/// The stores the service tests run on.
enum class StoreKind { Sqlite, Postgres };

/// Both stores, for INSTANTIATE_TEST_SUITE_P.
inline auto allStores() { return ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres); }

/// A test name suffix per store.
inline std::string storeName(const ::testing::TestParamInfo<StoreKind>& info) {
    return info.param == StoreKind::Sqlite ? "Sqlite" : "Postgres";
}

/// The PostgreSQL server the tests may use: SPRINT_TEST_POSTGRES, a postgresql:// URL of
/// a database whose role may create databases. Empty when unset: those tests skip.
inline std::string postgresServerUrl() {
    const char* url = std::getenv("SPRINT_TEST_POSTGRES");
    return url ? url : "";
}

/// The same URL naming another database.
inline std::string withDatabase(const std::string& url, const std::string& name) {
    const size_t hostStart = url.find("://");
    const size_t slash = url.find('/', hostStart == std::string::npos ? 0 : hostStart + 3);
    const size_t query = url.find('?');
    const std::string base = url.substr(0, std::min(slash, query));
    return base + "/" + name + (query == std::string::npos ? "" : url.substr(query));
}

/// A database of its own on the test server, dropped with everything in it.
class TempPgDatabase {
public:
    TempPgDatabase() {
        const std::string server = postgresServerUrl();
        if (server.empty()) return;
        char name[40];
        std::snprintf(name, sizeof name, "sprint_test_%08x%04x", static_cast<unsigned>(std::random_device{}()),
                      static_cast<unsigned>(getpid() & 0xffff));
        server::PgConnection admin;
        std::string error;
        // The name is our own hex, never input: safe to place in the command.
        if (admin.open(server, error) && admin.exec(("CREATE DATABASE " + std::string(name)).c_str())) {
            name_ = name;
            url_ = withDatabase(server, name_);
        }
    }
    ~TempPgDatabase() {
        if (name_.empty()) return;
        server::PgConnection admin;
        std::string error;
        if (admin.open(postgresServerUrl(), error)) admin.exec(("DROP DATABASE " + name_ + " WITH (FORCE)").c_str());
    }
    TempPgDatabase(const TempPgDatabase&) = delete;
    TempPgDatabase& operator=(const TempPgDatabase&) = delete;
    /// The database's URL; empty without a server (or when it could not be created).
    const std::string& url() const { return url_; }

private:
    std::string name_, url_;
};

/// A store of either kind with its own data: a temporary folder or database. open()
/// may be called again to reopen the same data.
class TestStore {
public:
    explicit TestStore(StoreKind kind) : kind_(kind) {
        if (kind_ == StoreKind::Postgres) pg_ = std::make_unique<TempPgDatabase>();
    }
    /// Why this store cannot be used here; empty when it can.
    std::string skipReason() const {
        if (kind_ != StoreKind::Postgres || !pg_->url().empty()) return "";
        return postgresServerUrl().empty() ? "no PostgreSQL server: set SPRINT_TEST_POSTGRES to run on it"
                                           : "cannot create a database on SPRINT_TEST_POSTGRES";
    }
    std::unique_ptr<server::LeaderboardStore> open(std::string& error) const {
        if (kind_ == StoreKind::Sqlite) return server::LeaderboardStore::open(dir_.path(), error);
        if (pg_->url().empty()) {
            error = skipReason();
            return nullptr;
        }
        return server::LeaderboardStore::openPostgres(pg_->url(), error, 4);
    }
    StoreKind kind() const { return kind_; }
    const std::string& dataDir() const { return dir_.path(); }
    /// The PostgreSQL URL; empty for SQLite.
    std::string url() const { return pg_ ? pg_->url() : std::string(); }

private:
    StoreKind kind_;
    TempDir dir_;
    std::unique_ptr<TempPgDatabase> pg_;
};

/// Limits loose enough that tests never meet them unless they mean to.
inline server::ServerLimits testLimits() {
    server::ServerLimits l;
    l.requestsPerSecond = 0.0;
    l.loginsPerSecond = 0.0;
    l.threads = 8;
    return l;
}

/// A loopback port of our own for as long as this lives: a bound socket that never
/// listens. The service binds and listens beside it (both allow address reuse), while no
/// port-0 bind or outgoing connection of another process is handed the port, not even
/// while the service is stopped: requests meant to find nobody must not reach another
/// test's service.
class PortHold {
public:
    PortHold() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) return;
        const int on = 1;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
            ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port_ = ntohs(a.sin_port);
    }
    ~PortHold() {
        if (fd_ >= 0) ::close(fd_);
    }
    PortHold(const PortHold&) = delete;
    PortHold& operator=(const PortHold&) = delete;
    /// The held port; 0 when none could be had (the service then takes any free port).
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

/// The service on 127.0.0.1 with its own store of either kind; stop() and start() keep
/// both, and the port stays this service's while it is stopped.
class RunningService {
public:
    explicit RunningService(server::ServerLimits limits = testLimits(), StoreKind kind = StoreKind::Sqlite)
        : limits_(limits), data_(kind) {
        std::string error;
        store_ = data_.open(error);
        if (store_) start();
    }
    /// Why the service cannot run here (no PostgreSQL server); empty when it runs.
    std::string skipReason() const { return data_.skipReason(); }
    ~RunningService() { stop(); }

    /// Serves (again) on the held port; without one, on any free port and from then on that one.
    bool start() {
        server_ = std::make_unique<server::LeaderboardServer>(*store_, limits_);
        const int p = server_->start("127.0.0.1", port_);
        if (p > 0) port_ = p;
        return p > 0;
    }
    void stop() {
        if (server_) server_->stop();
        server_.reset();
    }
    bool ok() const { return store_ && port_ > 0; }
    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    server::LeaderboardStore& store() { return *store_; }
    const std::string& dataDir() const { return data_.dataDir(); }

private:
    server::ServerLimits limits_;
    TestStore data_;
    PortHold hold_;
    std::unique_ptr<server::LeaderboardStore> store_;
    std::unique_ptr<server::LeaderboardServer> server_;
    int port_ = hold_.port();
};

/// One raw answer.
struct Answer {
    int status = 0;
    json body;
    std::string error() const { return body.is_object() ? body.value("error", std::string()) : std::string(); }
};

/// Plain HTTP against the service, for requests the link would never make.
class RawClient {
public:
    explicit RawClient(int port) : http_("127.0.0.1", port) {
        http_.set_connection_timeout(5, 0);
        http_.set_read_timeout(10, 0);
    }
    Answer postText(const std::string& path, const std::string& body, const std::string& session = "") {
        httplib::Headers headers;
        if (!session.empty()) headers.emplace("Authorization", "Bearer " + session);
        Answer a;
        auto res = http_.Post(path, headers, body, "application/json");
        if (!res) return a;
        a.status = res->status;
        a.body = json::parse(res->body, nullptr, false);
        return a;
    }
    Answer post(const std::string& path, const json& body, const std::string& session = "") {
        return postText(path, body.dump(), session);
    }
    /// A submission and, while it is being re-run (202), its ticket's outcome until it
    /// is in: the final answer.
    Answer submit(const json& body, const std::string& session) { return await(post("/v1/submit", body, session), session); }
    /// The outcome of a submission answered with `queued`: asks for its ticket until it is in.
    Answer await(Answer a, const std::string& session) {
        for (int i = 0; i < 3000 && a.status == 202; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            a = post("/v1/submission", {{"ticket", a.body.value("ticket", std::string())}}, session);
        }
        return a;
    }

private:
    httplib::Client http_;
};

/// A device that can log in by hand: its identifier, secret and, after login(), session.
struct Device {
    std::string id, secret, session, player, displayName;
    explicit Device(int n) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%032x", n + 1);
        id = buf;
        secret = std::string(64, 'a' + static_cast<char>(n % 6));
        secret.replace(0, std::min<size_t>(32, std::strlen(buf)), buf);
    }
    bool login(RawClient& c) {
        Answer a = c.post("/v1/login", {{"device", id}, {"secret", secret}});
        if (a.status != 200) return false;
        session = a.body["session"];
        player = a.body["player"];
        displayName = a.body["displayName"];
        return true;
    }
};

/// A racer named `name` whose best for `event` is `time`, with a made-up run that
/// finishes at the tick of that time (a creator's racer, but no run its inputs give):
/// for boards seeded straight into the store and for the validator's own checks.
inline game::PlayerAttributes ghostRacer(const std::string& name, int event, float time) {
    game::PlayerAttributes a;
    a.id = name + "_Coach_123456789";
    a.racerName = name;
    a.setStatsFrom(0.8f, a.legX);
    (*a.personalBests)[static_cast<size_t>(event)] = time;
    a.finishTime = time;
    const int ticks = static_cast<int>(std::lround(time * 100.0f));
    a.setPaths(ticks);
    a.pathLength = ticks;
    for (int i = 0; i < ticks; ++i) {
        (*a.velMagPath)[static_cast<size_t>(i)] = 9.5f + 0.001f * static_cast<float>(i % 100);
        (*a.posPathY)[static_cast<size_t>(i)] = 1.05f;
        (*a.posPathZ)[static_cast<size_t>(i)] = -50.0f + 0.1f * static_cast<float>(i);
        (*a.rightInputPath)[static_cast<size_t>(i)] = (i / 7) % 2;
        (*a.leftInputPath)[static_cast<size_t>(i)] = 1 - (i / 7) % 2;
    }
    return a;
}

/// The racer data of a racer: record "&" path string.
inline std::string racerData(const game::PlayerAttributes& a) {
    return game::RacerRecord::writeRecord(a) + "&" + game::RacerRecord::writePathString(a);
}

/// How this game's runs start: its simulation version, lane 4, start phase 0.
inline game::RecordsBook::RunStart runStart(int lane = 4, int phase = 0) {
    return {game::RaceManager::SIMULATION_VERSION, lane, phase};
}

/// A package of the made-up run of ghostRacer: passes the validator's checks, but
/// not its re-run.
inline std::string madeUpPackage(int event, float time, const std::string& name = "Mia", int userScore = -1,
                                 bool withRacerScore = false) {
    const game::PlayerAttributes a = ghostRacer(name, event, time);
    const int racerScore = withRacerScore ? game::ScoreCalculator::calculateScore(*a.personalBests) : -1;
    return game::RecordsBook::buildPackage(event, time, name, racerData(a), userScore, racerScore, runStart());
}

/// A real run, recorded once per process by the game itself (RunRecorder) and kept:
/// racer `name` made from `seed`, leading with `leadLeg`, first press `reaction` ticks
/// after the gun. Different reactions make ghosts that do not look copied.
inline const game::RecordedRun& realRun(int event, const std::string& name = "Mia", uint64_t seed = 1,
                                        int leadLeg = 1, int reaction = 10) {
    static std::mutex mutex;
    static std::map<std::string, game::RecordedRun> runs;
    const std::string key = std::to_string(event) + "/" + name + "/" + std::to_string(seed) + "/" +
                            std::to_string(leadLeg) + "/" + std::to_string(reaction);
    std::lock_guard<std::mutex> lock(mutex);
    auto it = runs.find(key);
    if (it != runs.end()) return it->second;
    game::RunRecorder::Options o;
    o.event = event;
    o.racerName = name;
    o.seed = seed;
    o.leadLeg = leadLeg;
    o.reactionTicks = reaction;
    return runs.emplace(key, game::RunRecorder::record(o)).first->second;
}

/// Field `i` of a "#"-joined package.
inline std::string packageField(const std::string& package, int i) {
    size_t from = 0;
    for (int k = 0; k < i && from != std::string::npos; ++k) {
        from = package.find('#', from);
        if (from != std::string::npos) ++from;
    }
    if (from == std::string::npos) return std::string();
    return package.substr(from, package.find('#', from) - from);
}

/// The package of realRun: what the game sends after that race.
inline std::string validPackage(int event, const std::string& name = "Mia", uint64_t seed = 1, int leadLeg = 1,
                                int reaction = 10) {
    return realRun(event, name, seed, leadLeg, reaction).package;
}

/// An entry written straight into the store, as if its run had been accepted: boards
/// for tests of what the service serves.
inline bool seedEntry(server::LeaderboardStore& store, const std::string& player, int event, float time,
                      const std::string& name) {
    server::Submission s;
    s.playerId = player;
    s.raceEvent = event;
    s.timeScore = game::ServiceRules::scoreOfTime(time);
    s.racerName = name;
    s.racerData = racerData(ghostRacer(name, event, time));
    s.date = "2026-01-01";
    s.receivedAt = 1;
    server::SubmitResult r;
    return store.submit(s, r);
}

/// A world with the link on a managers object, a temporary preference store, and a
/// frame loop that waits in real time for the link's worker.
struct LinkWorld {
    std::unique_ptr<engine::PrefStore> prefs = engine::PrefStore::openTemporary();
    engine::World world{7};
    engine::FrameDriver driver{world};
    engine::GameObject* managers = world.createObject("Managers");
    game::PlayFabManager* link = nullptr;

    explicit LinkWorld(const std::string& url) {
        link = world.createObject("Leaderboard Link", managers)->addComponent<game::PlayFabManager>();
        link->serviceUrl = url;
        link->prefs = prefs.get();
        link->timeoutSeconds = 5;
    }
    /// Runs frames until `done` holds, for at most `seconds` of real time.
    bool pump(const std::function<bool()>& done, double seconds = 15.0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            driver.runFrame();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    /// Logs the link in and waits for the outcome; true when logged in.
    bool login() {
        link->login();
        return pump([this] { return link->loggedIn || link->loginError; }) && link->loggedIn;
    }
    /// Sends a package and waits; true when the service accepted it.
    bool send(const std::string& package) {
        link->sendLeaderboard(package);
        return pump([this] { return link->leaderboardSent || link->leaderboardSendFailure; }) &&
               link->leaderboardSent;
    }
    /// Loads a page and waits; true when it arrived.
    bool page(int board, bool friendsOnly, int pageNum) {
        link->leaderboardLoaded = false;
        link->getLeaderboard(board, friendsOnly, pageNum * 10, pageNum * 10 + 10);
        return pump([this] { return link->leaderboardLoaded || link->leaderboardGetError; }) &&
               link->leaderboardLoaded;
    }
    /// Fetches an entry with its ghost and waits; true when it arrived.
    bool entry(int board, const std::string& pfid) {
        link->userLeaderboardInfoRetrieved = false;
        link->getLeaderboardEntryInfo(board, pfid);
        return pump([this] { return link->userLeaderboardInfoRetrieved || link->leaderboardGetError; }) &&
               link->userLeaderboardInfoRetrieved;
    }
};

/// The pieces of a page text: entries, each a vector of its six fields.
inline std::vector<std::vector<std::string>> pageEntries(const std::string& pageText) {
    std::vector<std::vector<std::string>> out;
    size_t from = 0;
    for (size_t at; (at = pageText.find(':', from)) != std::string::npos; from = at + 1) {
        std::vector<std::string> fields(1);
        for (char c : pageText.substr(from, at - from)) {
            if (c == '*')
                fields.emplace_back();
            else
                fields.back().push_back(c);
        }
        out.push_back(fields);
    }
    return out;
}

}  // namespace lbtest
