// A bounded load test of the leaderboard service on loopback: the service runs in this
// process on free ports, first on SQLite in a temporary data folder, then, given a
// PostgreSQL server, on a fresh database there with one instance and with two (clients
// spread over both) (rate limits off: this measures
// the service, not the limiter); each client is its own device account and alternates
// a submission (a real 100m run of its own created racer, which the service re-runs:
// submit, then ask for the ticket's outcome until it is in) with a page request. It
// reports throughput and latency per request kind (a submit's from its request to its
// outcome), then checks that nothing was lost: every acknowledged submission is in the
// history and every client's entry on the board is its acknowledged run.
//
// With two instances each client asks for its submissions' outcomes at the other one.
//
//   leaderboard_load [--clients 50] [--seconds 60] [--threads 32] [--rerun-workers W] [--data-dir DIR]
//                    [--database postgresql://user:password@host:port/db]
#include <httplib.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/model/ServiceRules.h"
#include "game/scene/RunRecorder.h"
#include "game/model/RacerRecord.h"
#include "game/model/RecordsBook.h"
#include "server/LeaderboardServer.h"
#include "server/LeaderboardStore.h"
#include "server/PgConnection.h"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

struct Options {
    int clients = 50;
    double seconds = 60.0;
    int threads = 32;
    int rerunWorkers = 0;  ///< 0: the service's default (half the cores)
    std::string dataDir;  ///< empty: a temporary folder, removed afterwards
    std::string database;  ///< a PostgreSQL server: also run on it, one and two instances
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 >= argc) return false;
        const std::string a = argv[i];
        const std::string v = argv[i + 1];
        try {
            if (a == "--clients")
                o.clients = std::stoi(v);
            else if (a == "--seconds")
                o.seconds = std::stod(v);
            else if (a == "--threads")
                o.threads = std::stoi(v);
            else if (a == "--rerun-workers")
                o.rerunWorkers = std::stoi(v);
            else if (a == "--data-dir")
                o.dataDir = v;
            else if (a == "--database")
                o.database = v;
            else
                return false;
        } catch (const std::exception&) {
            return false;
        }
    }
    return o.clients > 0 && o.seconds > 0.0 && o.threads > 0 && o.rerunWorkers >= 0;
}

/// A real run of a created racer for client `index`: its own body and its own
/// reaction, so that no two clients' ghosts look copied. Reactions a whole rhythm cycle
/// apart (32 ticks) would press alike, so every 32 clients hold the legs a tick longer.
std::string package(int index) {
    game::RunRecorder::Options o;
    o.event = 1;
    o.seed = static_cast<uint64_t>(index + 1);
    o.leadLeg = index % 2;
    o.reactionTicks = 8 + index % 32;
    o.hold = 11 + index / 32;
    o.racerName = "Load" + std::to_string(index);
    return game::RunRecorder::record(o).package;
}

struct Acked {
    int64_t submissionId = 0;
    int64_t score = 0;
};

/// What one client saw.
struct ClientLog {
    std::string player;
    std::vector<double> submitMs, pageMs;
    std::vector<Acked> acked;
    int errors = 0;
    int busy = 0;  ///< submissions told to retry later
    std::string firstError;
};

/// Client `index` submits to `port` and asks for its outcomes at `askPort` (another
/// instance when there are two: tickets are the database's, not the instance's).
void runClient(int index, int port, int askPort, Clock::time_point until, const std::string& package,
               ClientLog& log) {
    httplib::Client http("127.0.0.1", port);
    http.set_connection_timeout(5, 0);
    http.set_read_timeout(30, 0);
    httplib::Client asking("127.0.0.1", askPort);
    asking.set_connection_timeout(5, 0);
    asking.set_read_timeout(30, 0);
    char device[40];
    std::snprintf(device, sizeof device, "%032x", index + 1);
    const std::string secret(64, 'a' + static_cast<char>(index % 6));
    auto fail = [&log](const std::string& what) {
        ++log.errors;
        if (log.firstError.empty()) log.firstError = what;
    };
    auto login = http.Post("/v1/login", json{{"device", device}, {"secret", secret}}.dump(), "application/json");
    if (!login || login->status != 200) {
        fail("login failed");
        return;
    }
    const json who = json::parse(login->body);
    log.player = who["player"];
    const httplib::Headers auth = {{"Authorization", "Bearer " + who["session"].get<std::string>()}};
    const std::string body = json{{"package", package}}.dump();
    for (int round = 0; Clock::now() < until; ++round) {
        // The same run again: each is re-run and stored; the entry keeps the first.
        auto t0 = Clock::now();
        auto res = http.Post("/v1/submit", auth, body, "application/json");
        if (res && res->status == 503) {
            ++log.busy;  // the re-run queue is full: the game would try again later
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        // The service answers at once with a ticket; the outcome follows its re-run.
        while (res && res->status == 202) {
            const json pending = json::parse(res->body, nullptr, false);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res = asking.Post("/v1/submission", auth, json{{"ticket", pending.value("ticket", "")}}.dump(),
                            "application/json");
        }
        log.submitMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (res && res->status == 200) {
            const json ack = json::parse(res->body, nullptr, false);
            log.acked.push_back({ack.value("submission", int64_t{0}), ack.value("score", int64_t{0})});
        } else {
            fail(res ? "submit answered " + std::to_string(res->status) + ": " + res->body
                     : "submit: " + httplib::to_string(res.error()));
        }
        const std::string pageBody = json{{"board", 1}, {"start", (round * 10) % 50}, {"count", 10}}.dump();
        t0 = Clock::now();
        auto page = http.Post("/v1/page", auth, pageBody, "application/json");
        log.pageMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (!page || page->status != 200) fail(page ? "page answered " + std::to_string(page->status) : "page: no answer");
    }
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(std::ceil(p * static_cast<double>(v.size())) - 1));
    return v[i];
}

void report(const char* kind, const std::vector<double>& ms, double seconds) {
    std::printf("%-7s %8zu requests  %8.1f /s  p50 %7.2f ms  p99 %7.2f ms  max %7.2f ms\n", kind, ms.size(),
                static_cast<double>(ms.size()) / seconds, percentile(ms, 0.50), percentile(ms, 0.99),
                ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()));
}

/// One measured run against `ports` (clients spread over them round-robin) with
/// `stores` behind them; false when anything was lost or failed.
bool runPhase(const char* name, const Options& o, const std::vector<server::LeaderboardStore*>& stores) {
    server::ServerLimits limits;
    limits.requestsPerSecond = 0.0;
    limits.loginsPerSecond = 0.0;
    limits.threads = o.threads;
    limits.rerunWorkers = o.rerunWorkers;
    std::vector<std::unique_ptr<server::LeaderboardServer>> services;
    std::vector<int> ports;
    for (server::LeaderboardStore* store : stores) {
        services.push_back(std::make_unique<server::LeaderboardServer>(*store, limits));
        const int port = services.back()->start("127.0.0.1", 0);
        if (port < 0) return false;
        ports.push_back(port);
    }
    std::printf("\n== %s: %d clients for %.0f s over %zu instance(s), %d worker threads and %d re-run workers each\n",
                name, o.clients, o.seconds, ports.size(), o.threads, limits.rerunWorkerCount());

    std::vector<std::string> packages;
    for (int i = 0; i < o.clients; ++i) packages.push_back(package(i));
    std::vector<ClientLog> logs(static_cast<size_t>(o.clients));
    std::vector<std::thread> clients;
    const auto start = Clock::now();
    const auto until = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds));
    for (int i = 0; i < o.clients; ++i)
        clients.emplace_back(runClient, i, ports[static_cast<size_t>(i) % ports.size()],
                             ports[static_cast<size_t>(i + 1) % ports.size()], until,
                             std::cref(packages[static_cast<size_t>(i)]),
                             std::ref(logs[static_cast<size_t>(i)]));
    for (auto& t : clients) t.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

    std::vector<double> submitMs, pageMs;
    int errors = 0, busy = 0;
    size_t acked = 0;
    for (const ClientLog& l : logs) {
        busy += l.busy;
        submitMs.insert(submitMs.end(), l.submitMs.begin(), l.submitMs.end());
        pageMs.insert(pageMs.end(), l.pageMs.begin(), l.pageMs.end());
        errors += l.errors;
        acked += l.acked.size();
        if (!l.firstError.empty()) std::printf("client error: %s\n", l.firstError.substr(0, 200).c_str());
    }
    report("submit", submitMs, elapsed);
    std::printf("submit  %8d told to retry later (re-run queue full); %.1f runs re-run and stored /s\n", busy,
                static_cast<double>(acked) / elapsed);
    report("page", pageMs, elapsed);
    std::printf("total   %8zu requests  %8.1f /s over %.1f s, %d errors\n", submitMs.size() + pageMs.size(),
                static_cast<double>(submitMs.size() + pageMs.size()) / elapsed, elapsed, errors);
    for (auto& s : services) s->stop();

    // Nothing lost: every acknowledged submission is in the history with its score, and
    // each client's entry is its last (fastest) acknowledged run.
    server::LeaderboardStore& store = *stores.front();
    size_t missing = 0, wrongEntries = 0;
    for (const ClientLog& l : logs) {
        if (l.player.empty()) continue;
        std::map<int64_t, int64_t> history;
        for (const server::SubmissionRow& r : store.submissions(l.player)) history[r.submissionId] = r.timeScore;
        for (const Acked& a : l.acked) {
            auto it = history.find(a.submissionId);
            if (it == history.end() || it->second != a.score) ++missing;
        }
        if (l.acked.empty()) continue;
        const auto entry = store.entry(1, l.player, false);
        if (!entry || entry->score != l.acked.back().score) ++wrongEntries;
    }
    const int64_t onBoard = store.boardSize(1);
    const bool ok = missing == 0 && wrongEntries == 0 && errors == 0 && onBoard == o.clients;
    std::printf("check: %zu acknowledged submissions, %zu missing from the history, %zu entries not the last run, "
                "%lld of %d clients on the board: %s\n",
                acked, missing, wrongEntries, static_cast<long long>(onBoard), o.clients, ok ? "nothing lost" : "FAILED");
    return ok;
}

/// A database of its own on the PostgreSQL server at `url`, dropped afterwards.
struct ScratchDatabase {
    std::string server, name, url;
    ScratchDatabase(const std::string& serverUrl, const std::string& dbName) : server(serverUrl) {
        server::PgConnection admin;
        std::string error;
        // Our own fixed name, never input.
        if (!admin.open(server, error)) return;
        admin.exec(("DROP DATABASE IF EXISTS " + dbName + " WITH (FORCE)").c_str());
        if (!admin.exec(("CREATE DATABASE " + dbName).c_str())) return;
        name = dbName;
        const size_t hostStart = server.find("://");
        const size_t slash = server.find('/', hostStart == std::string::npos ? 0 : hostStart + 3);
        const size_t query = server.find('?');
        url = server.substr(0, std::min(slash, query)) + "/" + name +
              (query == std::string::npos ? "" : server.substr(query));
    }
    ~ScratchDatabase() {
        if (name.empty()) return;
        server::PgConnection admin;
        std::string error;
        if (admin.open(server, error)) admin.exec(("DROP DATABASE " + name + " WITH (FORCE)").c_str());
    }
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: leaderboard_load [--clients N] [--seconds S] [--threads T] [--rerun-workers W] [--data-dir DIR] "
                     "[--database postgresql://...]\n");
        return 2;
    }
    engine::Log::setQuiet(true);
    std::string dir = o.dataDir;
    const bool temporary = dir.empty();
    if (temporary) {
        std::string pattern = (std::filesystem::temp_directory_path() / "sprint-lb-load-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return 1;
        dir = pattern;
    }
    bool ok = true;
    {
        std::string error;
        auto store = server::LeaderboardStore::open(dir, error);
        if (!store) {
            std::fprintf(stderr, "leaderboard_load: %s\n", error.c_str());
            return 1;
        }
        std::printf("leaderboard_load: SQLite data in %s\n", dir.c_str());
        ok = runPhase("SQLite", o, {store.get()}) && ok;
    }
    if (temporary) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    if (!o.database.empty()) {
        // Each run on a fresh database, so each finds its own clients alone on the board.
        for (int instances : {1, 2}) {
            ScratchDatabase db(o.database, instances == 1 ? "sprint_load_one" : "sprint_load_two");
            if (db.url.empty()) {
                std::fprintf(stderr, "leaderboard_load: cannot create a database on the PostgreSQL server\n");
                return 1;
            }
            std::vector<std::unique_ptr<server::LeaderboardStore>> stores;
            std::vector<server::LeaderboardStore*> raw;
            for (int i = 0; i < instances; ++i) {
                std::string error;
                server::ServerLimits limits;
                limits.rerunWorkers = o.rerunWorkers;
                stores.push_back(
                    server::LeaderboardStore::openPostgres(db.url, error, o.threads + limits.rerunWorkerCount()));
                if (!stores.back()) {
                    std::fprintf(stderr, "leaderboard_load: %s\n", error.c_str());
                    return 1;
                }
                raw.push_back(stores.back().get());
            }
            ok = runPhase(instances == 1 ? "PostgreSQL" : "PostgreSQL, two instances", o, raw) && ok;
        }
    }
    std::printf("\nleaderboard_load: %s\n", ok ? "nothing lost in any run" : "FAILED");
    return ok ? 0 : 1;
}
