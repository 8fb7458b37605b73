#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace game {

/// The HTTP side of the leaderboard link: requests run one at a time on a worker
/// thread; what they produce is handed back and run on the thread that calls deliver()
/// (the main thread, once per frame). Holds the session token, on the worker only.
/// Every request ends: with the service's answer, a transport error or a timeout.
class LeaderboardClient {
public:
    /// What one request got back.
    struct Response {
        int status = 0;     ///< HTTP status; 0 when no answer arrived
        std::string body;   ///< the answer's body (JSON)
        std::string error;  ///< why it failed: the service's reason or the transport's; empty on success
        /// A 2xx answer that the client found complete.
        bool ok() const { return status >= 200 && status < 300 && error.empty(); }
    };
    /// Main-thread work made from a response.
    using Applier = std::function<void()>;
    /// Runs on the worker with the response; returns what the main thread applies.
    /// Must not touch main-thread state.
    using Decoder = std::function<Applier(const Response&)>;
    /// How a request deals with the session.
    enum class Auth {
        None,     ///< no session needed
        Login,    ///< a login: a 2xx answer's "session" becomes the session
        Session,  ///< needs the session; fails at once without one, a 401 forgets it
    };

    /// A client of the service at `serviceUrl` ("http://host:port"); every request gives
    /// up after `timeoutSeconds` of connecting, sending or waiting for the answer.
    LeaderboardClient(std::string serviceUrl, int timeoutSeconds);
    /// Abandons queued requests, cuts the running one short and joins the worker; the
    /// appliers of abandoned requests never run.
    ~LeaderboardClient();
    LeaderboardClient(const LeaderboardClient&) = delete;
    LeaderboardClient& operator=(const LeaderboardClient&) = delete;

    /// Queues a POST of `jsonBody` to `path`; `decode` runs on the worker when it ends.
    void post(std::string path, std::string jsonBody, Auth auth, Decoder decode);
    /// Queues `apply` to run at the next deliver(), after the appliers already waiting.
    void later(Applier apply);
    /// Runs, in order, the appliers of the requests that ended since the last call.
    /// Returns how many ran.
    int deliver();
    /// Requests queued or running, plus appliers not yet delivered.
    int pending() const;

private:
    struct Job {
        std::string path, body;
        Auth auth = Auth::None;
        Decoder decode;
    };
    void run();
    Response perform(const Job& job);
    std::string sessionFromLogin(const std::string& body) const;

    const std::string url_;
    const int timeoutSeconds_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::deque<Applier> done_;
    int running_ = 0;
    bool stopping_ = false;
    std::function<void()> cancelRunning_;  ///< cuts the running request short; set while one runs
    std::string session_;  ///< worker thread only
    std::thread worker_;   ///< started with the first request
};

}  // namespace game
