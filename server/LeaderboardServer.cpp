#include "server/LeaderboardServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/Log.h"
#include "game/leaderboard/ServiceRules.h"
#include "server/LeaderboardStore.h"
#include "server/PackageValidator.h"
#include "server/PasswordHash.h"
#include "server/RateLimiter.h"
#include "server/RequestFields.h"
#include "server/SubmissionDesk.h"

namespace server {
namespace {

using nlohmann::json;
using game::ServiceRules;

/// A route's answer: HTTP status and JSON body.
struct Reply {
    int status = 200;
    json body = json::object();
};

Reply refuse(int status, std::string reason) {
    Reply r;
    r.status = status;
    r.body = json{{"error", std::move(reason)}};
    return r;
}

int64_t unixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

/// Today's date in UTC, "YYYY-MM-DD": the game sends no date of its own.
std::string todayUtc() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
    return buf;
}

}  // namespace

struct LeaderboardServer::Impl {
    LeaderboardStore& store;
    ServerLimits limits;
    RateLimiter perPlayer;
    RateLimiter perAddress;
    httplib::Server http;
    std::thread thread;
    int port = -1;
    int listenSocket = -1;  ///< the bound socket, to widen its accept queue
    SubmissionDesk desk;    ///< re-runs submitted runs off the request threads

    static int rerunWorkers(int asked) {
        if (asked > 0) return asked;
        return std::max(1, static_cast<int>(std::thread::hardware_concurrency()) / 2);
    }

    Impl(LeaderboardStore& s, ServerLimits l)
        : store(s),
          limits(l),
          perPlayer(l.requestsPerSecond, l.requestBurst),
          perAddress(l.loginsPerSecond, l.loginBurst),
          desk(s, rerunWorkers(l.rerunWorkers), l.rerunQueue, unixNow) {}

    /// A route body: the parsed request and the session's player (empty for login).
    using Route = Reply (Impl::*)(const RequestFields& f, const std::string& player, const httplib::Request& req);

    void install() {
        const int threads = limits.threads > 0 ? limits.threads : 1;
        http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
        http.set_payload_max_length(limits.maxRequestBytes);
        // The library listens with a queue of 5 connections: a burst of clients would wait
        // a second for the kernel to retry. Keep its address reuse and note the socket.
        http.set_socket_options([this](socket_t sock) {
            int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
            listenSocket = sock;
        });
        http.set_read_timeout(5, 0);
        http.set_write_timeout(5, 0);
        http.set_keep_alive_timeout(5);
        const size_t cap = limits.maxRequestBytes;
        http.set_error_handler(httplib::Server::HandlerWithResponse([cap](const httplib::Request& req,
                                                                         httplib::Response& res) {
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            std::string reason = "request refused";
            if (res.status == 413) reason = "request larger than " + std::to_string(cap) + " bytes";
            if (res.status == 404) reason = "no such route";
            if (res.status == 400) reason = "malformed request";
            engine::Log::write("leaderboard: " + req.path.substr(0, 40) + " refused (" + std::to_string(res.status) +
                               "): " + reason);
            res.set_content(json{{"error", reason}}.dump(), "application/json");
            return httplib::Server::HandlerResponse::Handled;
        }));
        http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            res.status = 500;
            res.set_content(json{{"error", "internal error"}}.dump(), "application/json");
        });
        http.Get("/v1/health", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(json{{"ok", true}}.dump(), "application/json");
        });
        route("/v1/login", &Impl::login, false);
        route("/v1/display-name", &Impl::displayName, true);
        route("/v1/submit", &Impl::submit, true);
        route("/v1/submission", &Impl::submission, true);
        route("/v1/page", &Impl::page, true);
        route("/v1/entry", &Impl::entry, true);
        route("/v1/place", &Impl::place, true);
        route("/v1/user-data", &Impl::userData, true);
    }

    void route(const std::string& path, Route body, bool needsSession) {
        http.Post(path, [this, path, body, needsSession](const httplib::Request& req, httplib::Response& res) {
            std::string player;
            Reply r = handle(req, body, needsSession, player);
            if (r.status >= 400)
                engine::Log::write("leaderboard: " + path + " refused (" + std::to_string(r.status) + ")" +
                                   (player.empty() ? std::string() : " for player " + player) + ": " +
                                   r.body.value("error", std::string()));
            res.status = r.status;
            res.set_content(r.body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
        });
    }

    Reply handle(const httplib::Request& req, Route body, bool needsSession, std::string& player) {
        if (req.body.size() > limits.maxRequestBytes)
            return refuse(413, "request larger than " + std::to_string(limits.maxRequestBytes) + " bytes");
        if (needsSession) {
            Reply denied;
            if (!authenticate(req, player, denied)) return denied;
            if (!perPlayer.allow(player)) return refuse(429, "too many requests; slow down");
        } else if (!perAddress.allow(req.remote_addr)) {
            return refuse(429, "too many logins from this address; slow down");
        }
        // Values deeper than a request ever nests are dropped while parsing, so a deeply
        // nested body costs no more than a flat one.
        const json parsed = json::parse(
            req.body, [](int depth, json::parse_event_t, json&) { return depth <= 2; }, false);
        if (parsed.is_discarded() || !parsed.is_object()) return refuse(400, "the body must be a JSON object");
        try {
            return (this->*body)(RequestFields(parsed), player, req);
        } catch (const std::exception& e) {
            engine::Log::write(std::string("leaderboard: request failed: ") + e.what());
            return refuse(500, "internal error");
        }
    }

    bool authenticate(const httplib::Request& req, std::string& player, Reply& denied) {
        const std::string header = req.get_header_value("Authorization");
        const std::string prefix = "Bearer ";
        if (header.empty()) {
            denied = refuse(401, "missing session: log in first");
            return false;
        }
        const std::string token = header.compare(0, prefix.size(), prefix) == 0 ? header.substr(prefix.size()) : "";
        std::optional<std::string> who;
        if (ServiceRules::isLowerHex(token, 64, 64)) who = store.sessionPlayer(PasswordHash::sha256Hex(token), unixNow());
        if (!who) {
            denied = refuse(401, "unknown or expired session: log in again");
            return false;
        }
        player = *who;
        return true;
    }

    /// The optional "player" field of a write names its owner: anyone else is refused.
    static bool ownerOnly(const RequestFields& f, const std::string& player, Reply& denied) {
        std::string named, error;
        if (!f.text("player", false, named, error)) {
            denied = refuse(400, error);
            return false;
        }
        if (!named.empty() && named != player) {
            denied = refuse(403, "an entry can only be written by its owner");
            return false;
        }
        return true;
    }

    Reply login(const RequestFields& f, const std::string&, const httplib::Request&) {
        std::string device, secret, error;
        if (!f.onlyKnown({"device", "secret"}, error) || !f.text("device", true, device, error) ||
            !f.text("secret", true, secret, error))
            return refuse(400, error);
        if (!ServiceRules::isLowerHex(device, 32, 64)) return refuse(400, "device must be 32 to 64 hex digits");
        if (!ServiceRules::isLowerHex(secret, 64, 128)) return refuse(400, "secret must be 64 to 128 hex digits");

        bool created = false;
        std::optional<DeviceRow> row = store.findDevice(device);
        for (int attempt = 0; !row && attempt < 3; ++attempt) {
            std::string id = PasswordHash::randomHex(ServiceRules::PLAYER_ID_LENGTH / 2);
            for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            const std::string salt = PasswordHash::randomHex(16);
            if (store.createPlayer(id, device, salt, PasswordHash::hashSecret(salt, secret), "Runner " + id.substr(0, 6),
                                   unixNow())) {
                created = true;
                engine::Log::write("leaderboard: new device account, player " + id);
            }
            row = store.findDevice(device);  // also finds a concurrent first login's account
        }
        if (!row) return refuse(500, "cannot create an account");
        if (!PasswordHash::verify(row->salt, secret, row->secretHash)) {
            engine::Log::write("leaderboard: wrong device secret for player " + row->playerId);
            return refuse(403, "wrong device secret");
        }
        const int64_t now = unixNow();
        store.deleteExpiredSessions(now);
        const std::string token = PasswordHash::randomHex(32);
        if (!store.createSession(PasswordHash::sha256Hex(token), row->playerId, now + limits.sessionSeconds))
            return refuse(500, "cannot create a session");
        const std::optional<PlayerRow> p = store.player(row->playerId);
        Reply r;
        r.body = json{{"session", token},
                      {"player", row->playerId},
                      {"displayName", p ? p->displayName : std::string()},
                      {"created", created}};
        return r;
    }

    Reply displayName(const RequestFields& f, const std::string& player, const httplib::Request&) {
        std::string name, error;
        Reply denied;
        if (!f.onlyKnown({"player", "displayName"}, error) || !f.text("displayName", true, name, error))
            return refuse(400, error);
        if (!ownerOnly(f, player, denied)) return denied;
        if (!ServiceRules::isLegalDisplayName(name, error)) return refuse(400, error);
        if (!store.setDisplayName(player, name)) return refuse(500, "cannot store the name");
        Reply r;
        r.body = json{{"displayName", name}};
        return r;
    }

    Reply submit(const RequestFields& f, const std::string& player, const httplib::Request&) {
        std::string package, date, error;
        Reply denied;
        if (!f.onlyKnown({"player", "package", "date"}, error) || !f.text("package", true, package, error) ||
            !f.text("date", false, date, error))
            return refuse(400, error);
        if (!ownerOnly(f, player, denied)) return denied;
        ValidPackage v;
        bool outdated = false;
        if (!PackageValidator::validate(package, v, error, &outdated))
            return outdated ? refuse(426, error) : refuse(400, "invalid package: " + error);
        if (date.empty()) date = todayUtc();
        if (!ServiceRules::isLegalDate(date)) return refuse(400, "date may hold only digits, \"-\", \"/\", \".\" and spaces");
        Reply r;
        r.body = desk.submit(player, std::move(v), date, r.status);
        return r;
    }

    Reply submission(const RequestFields& f, const std::string& player, const httplib::Request&) {
        std::string ticket, error;
        if (!f.onlyKnown({"ticket"}, error) || !f.text("ticket", true, ticket, error)) return refuse(400, error);
        Reply r;
        r.body = desk.collect(player, ticket, r.status);
        return r;
    }

    static bool readBoard(const RequestFields& f, int& board, std::string& error) {
        int64_t b = 0;
        if (!f.integer("board", true, 0, ServiceRules::BOARD_COUNT - 1, b, error)) return false;
        board = static_cast<int>(b);
        return true;
    }

    Reply page(const RequestFields& f, const std::string& player, const httplib::Request&) {
        std::string error;
        int board = 0;
        int64_t start = 0, count = 10;
        bool friendsOnly = false;
        if (!f.onlyKnown({"board", "friendsOnly", "start", "count"}, error) || !readBoard(f, board, error) ||
            !f.boolean("friendsOnly", friendsOnly, error) || !f.integer("start", false, 0, 1000000, start, error) ||
            !f.integer("count", false, 1, ServiceRules::MAX_PAGE_ENTRIES, count, error))
            return refuse(400, error);
        json entries = json::array();
        for (const EntryRow& e :
             store.page(board, friendsOnly ? player : std::string(), static_cast<int>(start), static_cast<int>(count)))
            entries.push_back(json{{"player", e.playerId},
                                   {"place", e.place},
                                   {"displayName", e.displayName},
                                   {"score", e.score},
                                   {"racerName", e.racerName},
                                   {"date", e.date}});
        Reply r;
        r.body = json{{"board", board}, {"entries", std::move(entries)}};
        return r;
    }

    Reply entry(const RequestFields& f, const std::string& player, const httplib::Request&) {
        std::string error, of;
        int board = 0;
        bool withGhost = false;
        if (!f.onlyKnown({"board", "player", "racerData"}, error) || !readBoard(f, board, error) ||
            !f.text("player", true, of, error) || !f.boolean("racerData", withGhost, error))
            return refuse(400, error);
        if (!ServiceRules::isPlayerId(of)) return refuse(400, "player must be a player identifier");
        const std::optional<EntryRow> e = store.entry(board, of, withGhost);
        if (!e) return refuse(404, "no entry for that player on board " + std::to_string(board));
        // Downloading someone's ghost makes them a friend: the friends view lists them.
        if (withGhost && ServiceRules::isRaceEvent(board) && of != player) store.recordDownload(player, of, unixNow());
        const std::optional<EntryRow> total = store.entry(ServiceRules::USER_SCORE_BOARD, of, false);
        Reply r;
        r.body = json{{"player", e->playerId},     {"place", e->place},        {"displayName", e->displayName},
                      {"score", e->score},         {"racerName", e->racerName}, {"date", e->date},
                      {"totalScore", total ? total->score : -1}};
        if (withGhost) r.body["racerData"] = e->racerData;
        return r;
    }

    Reply place(const RequestFields& f, const std::string& player, const httplib::Request&) {
        std::string error;
        int board = 0;
        if (!f.onlyKnown({"board"}, error) || !readBoard(f, board, error)) return refuse(400, error);
        const PlaceRow p = store.place(board, player);
        Reply r;
        r.body = json{{"board", board}, {"place", p.place}, {"hasEntry", p.hasEntry}, {"score", p.score}};
        return r;
    }

    Reply userData(const RequestFields& f, const std::string& player, const httplib::Request&) {
        std::string error;
        if (!f.onlyKnown({}, error)) return refuse(400, error);
        Reply r;
        r.body = json{{"player", player}, {"data", store.userData(player)}};
        return r;
    }
};

LeaderboardServer::LeaderboardServer(LeaderboardStore& store, ServerLimits limits)
    : impl_(std::make_unique<Impl>(store, limits)) {
    impl_->install();
}

LeaderboardServer::~LeaderboardServer() { stop(); }

int LeaderboardServer::bind(const std::string& host, int port) {
    if (port == 0)
        impl_->port = impl_->http.bind_to_any_port(host);
    else
        impl_->port = impl_->http.bind_to_port(host, port) ? port : -1;
    if (impl_->port <= 0) impl_->port = -1;
    // Listening again on a listening socket only changes its queue length.
    if (impl_->port > 0 && impl_->listenSocket >= 0) ::listen(impl_->listenSocket, SOMAXCONN);
    return impl_->port;
}

bool LeaderboardServer::listen() { return impl_->port > 0 && impl_->http.listen_after_bind(); }

int LeaderboardServer::start(const std::string& host, int port) {
    if (bind(host, port) < 0) return -1;
    impl_->thread = std::thread([this] { listen(); });
    for (int i = 0; i < 5000 && !impl_->http.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return impl_->http.is_running() ? impl_->port : -1;
}

void LeaderboardServer::stop() {
    impl_->http.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

int LeaderboardServer::port() const { return impl_->port; }

}  // namespace server
