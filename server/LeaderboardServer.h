#pragma once
#include <algorithm>
#include <thread>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace server {

class LeaderboardStore;

/// Limits of a running service.
struct ServerLimits {
    /// Largest request body in bytes; a larger one is refused (413) unread.
    size_t maxRequestBytes = 1 << 20;
    /// Requests per second a player earns back after login; <= 0 disables the limit.
    double requestsPerSecond = 5.0;
    /// Requests a player may make at once.
    double requestBurst = 40.0;
    /// Logins per second a remote address earns back; <= 0 disables the limit.
    double loginsPerSecond = 1.0;
    /// Logins a remote address may make at once.
    double loginBurst = 20.0;
    /// Worker threads that run requests; connections wait for bytes without one.
    int threads = 32;
    /// Largest request line and headers together, in bytes; more is refused (431).
    size_t maxHeaderBytes = 16 * 1024;
    /// Most headers a request may carry; more is refused (431).
    size_t maxHeaderCount = 64;
    /// Seconds a connection has from starting to wait for a request until the request is
    /// read in full (and again to read its answer); a slower one is closed.
    double requestSeconds = 10.0;
    /// Open connections in total; a connection beyond is closed at once.
    int maxConnections = 4096;
    /// Open connections from one address; a connection beyond is closed at once.
    int maxConnectionsPerAddress = 64;
    /// How long a session lasts after its login, in seconds.
    int64_t sessionSeconds = 24 * 3600;
    /// Threads that re-run submitted runs; <= 0: half the machine's cores, at least 1.
    int rerunWorkers = 0;
    /// Submitted runs that may wait for a re-run; a submission beyond them is told to retry.
    size_t rerunQueue = 64;

    /// The re-run threads to start: rerunWorkers, or half the machine's cores (at least 1).
    int rerunWorkerCount() const {
        if (rerunWorkers > 0) return rerunWorkers;
        return std::max(1, static_cast<int>(std::thread::hardware_concurrency()) / 2);
    }
};

/// The leaderboard service's HTTP interface: JSON requests by POST under /v1/, each
/// answered with a JSON object, {"error": reason} on refusal (400 bad input, 401
/// missing or unknown session, 403 wrong secret or another player's data, 404 no such
/// entry or route, 413 too large, 429 too many requests, 500 store failure).
///
/// Routes: login (device account, created at its first login), display-name, submit
/// (a leaderboard package, checked by PackageValidator, then queued for its re-run: 202
/// with a ticket, 426 for a simulation version the service does not re-run, 503 when the
/// re-run queue is full), submission (a ticket's answer), page, entry, place,
/// user-data; GET /v1/health. Every route but login and health needs "Authorization: Bearer
/// <session>". Every request is logged as one line (method, path, status, milliseconds,
/// and a refusal's reason); secrets, tokens and bodies never.
///
/// Connections are event-driven (a few I/O threads wait on all of them); only a request
/// read in full reaches one of the `threads` workers, so slow or idle clients hold no
/// worker, and re-runs go to their own bounded pool, so no request waits on one. The
/// service keeps nothing between requests but counters, per-instance rate limits and the
/// re-run queue: sessions and submission tickets live in the store, so instances on one
/// database serve alike.
class LeaderboardServer {
public:
    /// Serves `store`, which must outlive the server.
    explicit LeaderboardServer(LeaderboardStore& store, ServerLimits limits = {});
    /// Stops serving and waits for the background thread, if any.
    ~LeaderboardServer();
    LeaderboardServer(const LeaderboardServer&) = delete;
    LeaderboardServer& operator=(const LeaderboardServer&) = delete;

    /// Binds host:port; port 0 takes any free port. The bound port, or -1.
    int bind(const std::string& host, int port);
    /// Serves on the bound port until stop(); false when it could not serve.
    bool listen();
    /// bind, then listen on a background thread; returns once requests are accepted.
    /// The bound port, or -1.
    int start(const std::string& host, int port);
    /// Stops serving: no new connections, idle ones closed, and every request already read
    /// answered before listen() returns. Safe to call from any thread, more than once.
    void stop();
    /// The bound port, or -1 before bind.
    int port() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace server
