/*
 * Runs the leaderboard's JSON service on two kinds of threads: two I/O threads that accept
 * connections and a pool that executes requests. An accepted connection enters a registry under
 * connectionsMutex; its complete requests come back through dispatch, which posts them to the
 * pool, where serve picks a route and handle applies size, session, rate and JSON checks before
 * the route body reads or writes the store. Submitted packages go on to the desk, which has its
 * own workers. bind must succeed before listen, and stop relies on the registry emptying before it
 * halts the I/O threads.
 */
#include "server/LeaderboardServer.h"

#include <algorithm>
#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>
#include <ctime>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/Log.h"
#include "game/model/ServiceRules.h"
#include "server/HttpConnection.h"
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
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

/// A route's answer: HTTP status and JSON body.
struct Reply {
    int status = 200;
    json body = json::object();
};

// The reason goes to the client under "error", and toResponse later copies the same text into the
// log note, so it must not contain secrets.
Reply refuse(int status, std::string reason) {
    Reply r;
    r.status = status;
    r.body = json{{"error", std::move(reason)}};
    return r;
}

// Wall-clock seconds since the Unix epoch. Sessions are both stamped and checked with this clock,
// and the desk receives the function as its own clock.
int64_t unixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

/// Today's date in UTC, "YYYY-MM-DD": the game sends no date of its own.
std::string todayUtc() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    // gmtime_r fills the caller's tm, whereas gmtime shares one static buffer that several workers
    // could overwrite at the same time.
    gmtime_r(&t, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
    return buf;
}

}  // namespace

// Holds all of the server's state and acts as the owner that each connection reports to.
// Connections keep a reference to this object, so it has to outlive them; the order of its
// members, which are destroyed in reverse, is part of that.
struct LeaderboardServer::Impl : HttpConnectionOwner {
    LeaderboardStore& store;
    ServerLimits limits;
    HttpEdgeLimits edge;
    RateLimiter perPlayer;
    RateLimiter perAddress;

    // Open connections, under connectionsMutex; `drained` is signalled when none is left.
    std::mutex connectionsMutex;
    std::condition_variable drained;
    // Weak pointers, so the registry never keeps a connection alive; stop locks them to reach
    // those that still exist.
    std::unordered_map<HttpConnection*, std::weak_ptr<HttpConnection>> live;
    // Holds an address only while its count is above zero once the lock is released, so the map
    // does not grow with every address ever seen.
    std::unordered_map<std::string, int> perAddressOpen;

    // Set once by listen and not reset, so a server object serves at most one time.
    std::atomic<bool> running{false};
    std::atomic<bool> stopping{false};
    std::atomic<int64_t> requests{0}, refusals{0}, connectionsRefused{0};
    const std::chrono::steady_clock::time_point startedAt = std::chrono::steady_clock::now();
    std::thread thread;  ///< listen() when started in the background
    int port = -1;
    SubmissionDesk desk;  ///< re-runs submitted runs on its own workers, off the request threads

    // Declared last: destroyed first, while the registry above still takes releases.
    asio::io_context io;
    tcp::acceptor acceptor{io};
    // Created in listen, not in the constructor, so a server that is only bound starts no request
    // threads.
    std::unique_ptr<asio::thread_pool> workers;
    // Keeps io.run() from returning when no event is pending; stop resets it.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> keepRunning;

    Impl(LeaderboardStore& s, ServerLimits l)
        : store(s),
          limits(l),
          perPlayer(l.requestsPerSecond, l.requestBurst),
          perAddress(l.loginsPerSecond, l.loginBurst),
          desk(s, l.rerunWorkerCount(), l.rerunQueue, unixNow) {
        edge.maxHeaderBytes = l.maxHeaderBytes;
        edge.maxHeaderCount = l.maxHeaderCount;
        edge.maxBodyBytes = l.maxRequestBytes;
        // Converts seconds to whole milliseconds with a floor of 0.1 s: 10.0 becomes 10000 ms,
        // while 0 or a negative value becomes 100 ms.
        edge.requestDeadline = std::chrono::milliseconds(static_cast<int64_t>(std::max(0.1, l.requestSeconds) * 1000));
    }

    /// A route body: the parsed request and the session's player (empty for login).
    using Route = Reply (Impl::*)(const RequestFields& f, const std::string& player, const HttpRequest& req);

    // Keeps one accept pending at a time: the handler registers or refuses the new socket, then
    // calls accept again. The socket gets its own strand, so handlers run through its executor do
    // not overlap even though two threads run io.
    void accept() {
        acceptor.async_accept(asio::make_strand(io), [this](boost::system::error_code ec, tcp::socket socket) {
            if (ec) {
                // A failed accept is retried while the acceptor is open. Once stop has set
                // stopping or the acceptor is closed, the chain ends here.
                if (acceptor.is_open() && !stopping) accept();
                return;
            }
            boost::system::error_code addressError;
            // A peer that has already disconnected makes this fail without throwing; addressError
            // then keeps the socket from being registered under a meaningless address.
            const std::string address = socket.remote_endpoint(addressError).address().to_string();
            std::shared_ptr<HttpConnection> c;
            if (!addressError && !stopping) {
                std::lock_guard<std::mutex> lock(connectionsMutex);
                // operator[] inserts a zero for a new address. If the total limit then refuses the
                // connection, the branch below removes that entry; an address refused at its own
                // limit keeps its positive count.
                int& fromAddress = perAddressOpen[address];
                if (static_cast<int>(live.size()) < limits.maxConnections &&
                    fromAddress < limits.maxConnectionsPerAddress) {
                    ++fromAddress;
                    // Registered under the same lock that checked the limits, so the count and the
                    // map change together. start() waits until the lock is released, because
                    // released() takes the same mutex.
                    c = std::make_shared<HttpConnection>(std::move(socket), address, edge, *this);
                    live.emplace(c.get(), c);
                } else if (fromAddress == 0) {
                    perAddressOpen.erase(address);
                }
            }
            if (c) {
                c->start();
            } else {
                ++connectionsRefused;
                boost::system::error_code ignored;
                socket.close(ignored);
            }
            accept();
        });
    }

    // Undoes what accept registered. With two connections from an address the count drops from 2
    // to 1 and the entry stays; the next release erases it. The last release wakes a stop that is
    // waiting.
    void released(HttpConnection* c, const std::string& address) override {
        std::lock_guard<std::mutex> lock(connectionsMutex);
        live.erase(c);
        if (auto it = perAddressOpen.find(address); it != perAddressOpen.end() && --it->second <= 0)
            perAddressOpen.erase(it);
        if (live.empty()) drained.notify_all();
    }

    // Counts by status alone, so a 500 is included in refusals just like a 4xx.
    void answering(int status) override {
        ++requests;
        if (status >= 400) ++refusals;
    }

    void logRequest(const std::string& method, const std::string& path, int status, double ms,
                    const std::string& note) override {
        char timing[32];
        std::snprintf(timing, sizeof timing, "%.1f ms", ms);
        engine::Log::write("leaderboard: " + method + " " + path + " " + std::to_string(status) + " " + timing +
                           (note.empty() ? std::string() : " " + note));
    }

    void dispatch(const std::shared_ptr<HttpConnection>& c, HttpRequest req) override {
        // Health is answered on the I/O thread: it touches nothing but counters, so it
        // answers even while every worker waits on the store.
        if (req.path == "/v1/health") {
            c->answer(req.method == "GET" ? health() : toResponse(refuse(404, "no such route"), ""));
            return;
        }
        // The task holds a shared pointer to the connection, so it still exists when the worker
        // has its answer, however long the store takes.
        asio::post(*workers, [this, c, req = std::move(req)] { c->answer(serve(req)); });
    }

    HttpResponse health() {
        size_t open = 0;
        {
            // Held only to read the size, so building the JSON does not delay accepts or releases.
            std::lock_guard<std::mutex> lock(connectionsMutex);
            open = live.size();
        }
        const json body = {
            {"ok", true},
            {"uptimeSeconds",
             std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - startedAt).count()},
            {"requests", requests.load()},
            {"refused", refusals.load()},
            {"submissions", desk.stored()},
            {"rerunLoad", desk.load()},
            {"openConnections", open},
            {"refusedConnections", connectionsRefused.load()}};
        return HttpResponse{200, body.dump(), ""};
    }

    static HttpResponse toResponse(const Reply& r, const std::string& player) {
        HttpResponse out;
        out.status = r.status;
        // The replace handler substitutes invalid UTF-8 instead of throwing. This runs outside the
        // try in handle, so a throw here would escape the worker's task.
        out.body = r.body.dump(-1, ' ', false, json::error_handler_t::replace);
        if (r.status >= 400)
            out.note = "refused" + (player.empty() ? std::string() : " for player " + player) + ": " +
                       r.body.value("error", std::string());
        return out;
    }

    HttpResponse serve(const HttpRequest& req) {
        // The flag beside each handler says whether it needs a session. Health is missing because
        // dispatch answers it before this table is consulted.
        static const std::unordered_map<std::string, std::pair<Route, bool>> routes = {
            {"/v1/login", {&Impl::login, false}},       {"/v1/display-name", {&Impl::displayName, true}},
            {"/v1/submit", {&Impl::submit, true}},      {"/v1/submission", {&Impl::submission, true}},
            {"/v1/page", {&Impl::page, true}},
            {"/v1/entry", {&Impl::entry, true}},        {"/v1/place", {&Impl::place, true}},
            {"/v1/user-data", {&Impl::userData, true}},
        };
        const auto it = routes.find(req.path);
        if (it == routes.end() || req.method != "POST") return toResponse(refuse(404, "no such route"), "");
        std::string player;
        // handle fills player by reference as soon as the session is known, so a later refusal,
        // such as a 429, is logged with the player's name. This has to finish before toResponse
        // reads it.
        const Reply r = handle(req, it->second.first, it->second.second, player);
        return toResponse(r, player);
    }

    // Checks run from cheap to costly: size, then session and rate, and only then parsing. Session
    // routes are limited per player, which requires authenticating first; login has no player yet
    // and is limited by remote address.
    Reply handle(const HttpRequest& req, Route body, bool needsSession, std::string& player) {
        if (req.body.size() > limits.maxRequestBytes)
            return refuse(413, "request larger than " + std::to_string(limits.maxRequestBytes) + " bytes");
        if (needsSession) {
            Reply denied;
            if (!authenticate(req, player, denied)) return denied;
            if (!allow(perPlayer, "player:" + player, limits.requestsPerSecond, limits.requestBurst))
                return refuse(429, "too many requests; slow down");
        } else if (!allow(perAddress, "login:" + req.remoteAddress, limits.loginsPerSecond, limits.loginBurst)) {
            return refuse(429, "too many logins from this address; slow down");
        }
        // Values deeper than a request ever nests are dropped while parsing, so a deeply
        // nested body costs no more than a flat one.
        const json parsed = json::parse(
            req.body, [](int depth, json::parse_event_t, json&) { return depth <= 2; }, false);
        // With exceptions turned off, malformed text yields a discarded value. Valid JSON such as
        // [1] parses but is not an object, so both cases end in 400.
        if (parsed.is_discarded() || !parsed.is_object()) return refuse(400, "the body must be a JSON object");
        try {
            return (this->*body)(RequestFields(parsed), player, req);
        } catch (const std::exception& e) {
            // The exception's text stays in the log; the client sees only a generic message.
            engine::Log::write(std::string("leaderboard: request failed: ") + e.what());
            return refuse(500, "internal error");
        }
    }

    /// Spends one request of `key`: from the bucket the store shares between instances
    /// when it keeps one, else from this instance's own.
    bool allow(RateLimiter& local, const std::string& key, double perSecond, double burst) {
        // A rate of zero or below switches the limit off before either bucket is touched.
        if (perSecond <= 0.0) return true;
        // Uses the system clock because a shared bucket may be updated by several machines, and
        // steady clock readings cannot be compared between them.
        const int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
        // An empty optional means the store keeps no shared bucket. A false inside it is a real
        // refusal and must not fall through to the local limiter.
        if (const std::optional<bool> shared = store.takeSharedToken(key, perSecond, burst, nowMs)) return *shared;
        return local.allow(key);
    }

    bool authenticate(const HttpRequest& req, std::string& player, Reply& denied) {
        const std::string& header = req.authorization;
        const std::string prefix = "Bearer ";
        if (header.empty()) {
            denied = refuse(401, "missing session: log in first");
            return false;
        }
        // The prefix match is exact, including case and the single space. Any other scheme leaves
        // an empty token, which fails the 64-digit check below.
        const std::string token = header.compare(0, prefix.size(), prefix) == 0 ? header.substr(prefix.size()) : "";
        std::optional<std::string> who;
        // The store knows sessions by the token's SHA-256 only, matching what login saves. The
        // format check spares the store a lookup for malformed tokens.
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
        // false marks the field as optional: leaving it out is accepted and the session's player
        // is used, but a value of the wrong kind is still a 400.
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

    // Finds or creates the account for a device, verifies its secret, then issues a session. A
    // known device skips the creation loop entirely.
    Reply login(const RequestFields& f, const std::string&, const HttpRequest&) {
        std::string device, secret, error;
        if (!f.onlyKnown({"device", "secret"}, error) || !f.text("device", true, device, error) ||
            !f.text("secret", true, secret, error))
            return refuse(400, error);
        if (!ServiceRules::isLowerHex(device, 32, 64)) return refuse(400, "device must be 32 to 64 hex digits");
        if (!ServiceRules::isLowerHex(secret, 64, 128)) return refuse(400, "secret must be 64 to 128 hex digits");

        bool created = false;
        std::optional<DeviceRow> row = store.findDevice(device);
        // An attempt can fail because the random id is taken or because a parallel login created
        // the device first. The first case retries with a new id; in the second the lookup finds
        // the row and the loop ends with created still false.
        for (int attempt = 0; !row && attempt < 3; ++attempt) {
            std::string id = PasswordHash::randomHex(ServiceRules::PLAYER_ID_LENGTH / 2);
            // Player ids use upper-case hex. The default name takes the first six digits, so an id
            // starting 3FA2C1 becomes "Runner 3FA2C1".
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
        // Also needed after the loop: the row may belong to a parallel login that registered the
        // same device with a different secret.
        if (!PasswordHash::verify(row->salt, secret, row->secretHash)) {
            engine::Log::write("leaderboard: wrong device secret for player " + row->playerId);
            return refuse(403, "wrong device secret");
        }
        const int64_t now = unixNow();
        // Each successful login clears out expired sessions before adding its own.
        store.deleteExpiredSessions(now);
        // 32 random bytes give the 64 hex digits that authenticate expects. The plain token
        // appears only in this reply, since the store receives its hash.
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

    Reply displayName(const RequestFields& f, const std::string& player, const HttpRequest&) {
        std::string name, error;
        Reply denied;
        if (!f.onlyKnown({"player", "displayName"}, error) || !f.text("displayName", true, name, error))
            return refuse(400, error);
        // The write below uses the session's player, never the name in the body; this check only
        // rejects a request that names someone else.
        if (!ownerOnly(f, player, denied)) return denied;
        if (!ServiceRules::isLegalDisplayName(name, error)) return refuse(400, error);
        if (!store.setDisplayName(player, name)) return refuse(500, "cannot store the name");
        Reply r;
        r.body = json{{"displayName", name}};
        return r;
    }

    Reply submit(const RequestFields& f, const std::string& player, const HttpRequest&) {
        std::string package, date, error;
        Reply denied;
        if (!f.onlyKnown({"player", "package", "date"}, error) || !f.text("package", true, package, error) ||
            !f.text("date", false, date, error))
            return refuse(400, error);
        if (!ownerOnly(f, player, denied)) return denied;
        // Filled by the validator and then moved into the desk, so it must not be read after the
        // submit call.
        ValidPackage v;
        bool outdated = false;
        if (!PackageValidator::validate(package, v, error, &outdated))
            return outdated ? refuse(426, error) : refuse(400, "invalid package: " + error);
        // Filled in before the legality check, so a supplied date and the default pass the same
        // test.
        if (date.empty()) date = todayUtc();
        if (!ServiceRules::isLegalDate(date)) return refuse(400, "date may hold only digits, \"-\", \"/\", \".\" and spaces");
        Reply r;
        // The desk also receives r.status, because a submission can be queued or turned away and
        // the default 200 would fit neither.
        r.body = desk.submit(player, std::move(v), date, r.status);
        return r;
    }

    Reply submission(const RequestFields& f, const std::string& player, const HttpRequest&) {
        std::string ticket, error;
        if (!f.onlyKnown({"ticket"}, error) || !f.text("ticket", true, ticket, error)) return refuse(400, error);
        Reply r;
        r.body = desk.collect(player, ticket, r.status);
        return r;
    }

    static bool readBoard(const RequestFields& f, int& board, std::string& error) {
        int64_t b = 0;
        // The range check comes before the narrowing cast, so the board number is valid for every
        // route that calls this.
        if (!f.integer("board", true, 0, ServiceRules::BOARD_COUNT - 1, b, error)) return false;
        board = static_cast<int>(b);
        return true;
    }

    Reply page(const RequestFields& f, const std::string& player, const HttpRequest&) {
        std::string error;
        int board = 0;
        // Used when the request leaves the fields out: the first ten entries. The upper bounds
        // checked below also let both values be narrowed to int.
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

    // Here "player" names whose entry is read, so it is required and may differ from the session's
    // player, unlike in the write routes.
    Reply entry(const RequestFields& f, const std::string& player, const HttpRequest&) {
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
        // The total comes from a separate board and may be missing even when this entry exists;
        // the reply then carries -1.
        const std::optional<EntryRow> total = store.entry(ServiceRules::USER_SCORE_BOARD, of, false);
        Reply r;
        r.body = json{{"player", e->playerId},     {"place", e->place},        {"displayName", e->displayName},
                      {"score", e->score},         {"racerName", e->racerName}, {"date", e->date},
                      {"totalScore", total ? total->score : -1}};
        // Added only on request, so replies without the ghost have no racerData key at all.
        if (withGhost) r.body["racerData"] = e->racerData;
        return r;
    }

    Reply place(const RequestFields& f, const std::string& player, const HttpRequest&) {
        std::string error;
        int board = 0;
        if (!f.onlyKnown({"board"}, error) || !readBoard(f, board, error)) return refuse(400, error);
        // Looks up the session's own player; a request cannot ask for another player's place here.
        const PlaceRow p = store.place(board, player);
        Reply r;
        r.body = json{{"board", board}, {"place", p.place}, {"hasEntry", p.hasEntry}, {"score", p.score}};
        return r;
    }

    Reply userData(const RequestFields& f, const std::string& player, const HttpRequest&) {
        std::string error;
        // The empty list makes every field an error, so the body must be an empty object.
        if (!f.onlyKnown({}, error)) return refuse(400, error);
        Reply r;
        r.body = json{{"player", player}, {"data", store.userData(player)}};
        return r;
    }
};

LeaderboardServer::LeaderboardServer(LeaderboardStore& store, ServerLimits limits)
    : impl_(std::make_unique<Impl>(store, limits)) {}

// stop comes first because the threads use impl_, which is destroyed right after this body.
LeaderboardServer::~LeaderboardServer() { stop(); }

// Opens, configures, binds and listens, with each step running only if the previous one succeeded.
// The host must be a numeric IP address: make_address resolves no names, so "localhost" gives -1.
int LeaderboardServer::bind(const std::string& host, int port) {
    boost::system::error_code ec;
    const asio::ip::address address = asio::ip::make_address(host, ec);
    if (ec || port < 0 || port > 65535) return impl_->port = -1;
    tcp::acceptor& a = impl_->acceptor;
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    a.open(endpoint.protocol(), ec);
    // Has to precede bind to take effect; it lets a restarted server reuse a port whose old
    // connections are still winding down.
    if (!ec) a.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) a.bind(endpoint, ec);
    if (!ec) a.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        a.close(ec);
        return impl_->port = -1;
    }
    // Asks the socket for its port, because a request for port 0 leaves the choice to the system.
    impl_->port = a.local_endpoint(ec).port();
    return impl_->port;
}

// Blocks the calling thread, which becomes one of the two I/O threads, until stop halts io. The
// exchange comes last in the check, so a call refused for its port or for stopping does not mark
// the server as running.
bool LeaderboardServer::listen() {
    Impl& m = *impl_;
    if (m.port <= 0 || m.stopping || m.running.exchange(true)) return false;
    m.workers = std::make_unique<asio::thread_pool>(static_cast<size_t>(std::max(1, m.limits.threads)));
    // The guard and the first accept are in place before either thread enters run(), so neither
    // can return early for lack of work.
    m.keepRunning.emplace(m.io.get_executor());
    m.accept();
    // Two threads wait on every connection; more would only contend for the same events.
    std::thread second([&m] { m.io.run(); });
    m.io.run();
    second.join();
    // Joined after both I/O threads have ended; this waits for the tasks the workers still hold.
    m.workers->join();
    return true;
}

int LeaderboardServer::start(const std::string& host, int port) {
    if (bind(host, port) < 0) return -1;
    impl_->thread = std::thread([this] { listen(); });
    // Polls for up to about five seconds until the background thread has set running. Clients may
    // connect even before that, as bind has already put the socket into the listening state.
    for (int i = 0; i < 5000 && !impl_->running; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return impl_->running ? impl_->port : -1;
}

// Order matters: set stopping, end the accepts, close the connections, wait for the registry to
// empty, then halt io. Halting earlier would strand answers still being written. Later calls skip
// straight to the join.
void LeaderboardServer::stop() {
    Impl& m = *impl_;
    if (!m.stopping.exchange(true)) {
        // Closing the acceptor completes the pending accept with an error, and as stopping is
        // already set its handler does not start another.
        asio::post(m.io, [&m] {
            boost::system::error_code ignored;
            m.acceptor.close(ignored);
        });
        std::vector<std::shared_ptr<HttpConnection>> open;
        {
            std::lock_guard<std::mutex> lock(m.connectionsMutex);
            for (auto& [raw, weak] : m.live)
                if (auto c = weak.lock()) open.push_back(std::move(c));
        }
        // Called on copies without the mutex, because a connection that ends calls released(),
        // which locks it.
        for (auto& c : open) c->close();
        // These references would otherwise keep the connections alive and the wait below could run
        // to its full limit.
        open.clear();
        // Requests already read finish and are answered; a client that does not read its
        // answer is cut off by the request deadline.
        {
            std::unique_lock<std::mutex> lock(m.connectionsMutex);
            // The wait is bounded: with the default 10 s deadline it gives up after 21 s, even if
            // connections remain.
            m.drained.wait_for(lock, m.edge.requestDeadline * 2 + std::chrono::seconds(1),
                               [&m] { return m.live.empty(); });
        }
        m.keepRunning.reset();
        m.io.stop();
        // If listen never ran, no thread executes the posted close, so the acceptor is closed
        // directly.
        if (!m.running) {
            boost::system::error_code ignored;
            m.acceptor.close(ignored);
        }
    }
    // A thread cannot join itself, so a stop from the background thread leaves the join to a later
    // call, such as the destructor's. Without start there is no thread to join.
    if (m.thread.joinable() && m.thread.get_id() != std::this_thread::get_id()) m.thread.join();
}

int LeaderboardServer::port() const { return impl_->port; }

}  // namespace server
