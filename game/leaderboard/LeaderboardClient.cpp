/*
 * Moves HTTP requests off the calling thread and brings their results back as functions to run
 * there. post() queues a job; a single worker takes jobs in order, performs each, lets its decoder
 * turn the response into an applier and queues that for deliver(). The mutex guards both queues,
 * the running count, the stop flag and the cancel hook. Since jobs run in order, a login posted
 * first has settled the session before the next job needs it.
 */
#include "game/leaderboard/LeaderboardClient.h"

#include <httplib.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace game {

LeaderboardClient::LeaderboardClient(std::string serviceUrl, int timeoutSeconds)
    : url_(std::move(serviceUrl)), timeoutSeconds_(std::max(1, timeoutSeconds)) {}

LeaderboardClient::~LeaderboardClient() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        jobs_.clear();
        // Called with the lock held: perform() clears the hook under the same lock before its HTTP
        // client goes out of scope, so the reference inside the hook is still valid here.
        if (cancelRunning_) cancelRunning_();
    }
    wake_.notify_all();
    // Joining must wait until the lock is released, because the worker needs the mutex to see
    // stopping_ and return.
    if (worker_.joinable()) worker_.join();
}

void LeaderboardClient::post(std::string path, std::string jsonBody, Auth auth, Decoder decode) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    jobs_.push_back(Job{std::move(path), std::move(jsonBody), auth, std::move(decode)});
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    wake_.notify_one();
}

void LeaderboardClient::later(Applier apply) {
    std::lock_guard<std::mutex> lock(mutex_);
    done_.push_back(std::move(apply));
}

int LeaderboardClient::deliver() {
    std::deque<Applier> ready;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Taking the whole queue under the lock and running it without lets an applier call post()
        // or later() without deadlock; what later() adds then waits for the next call.
        ready.swap(done_);
    }
    for (Applier& a : ready)
        if (a) a();
    return static_cast<int>(ready.size());
}

int LeaderboardClient::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(jobs_.size() + done_.size()) + running_;
}

void LeaderboardClient::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            // Counted under the same lock that removes the job, so pending() cannot miss it in
            // between.
            ++running_;
        }
        const Response response = perform(job);
        Applier apply;
        try {
            apply = job.decode(response);
        } catch (const std::exception& e) {
            // A decoder that throws still owes its caller an outcome: decode a failure.
            Response failed;
            failed.error = std::string("the service's answer could not be read: ") + e.what();
            try {
                apply = job.decode(failed);
            } catch (const std::exception&) {
                engine::Log::write("leaderboard link: no outcome for " + job.path);
            }
        }
        std::lock_guard<std::mutex> lock(mutex_);
        --running_;
        if (stopping_) return;
        done_.push_back(std::move(apply));
    }
}

LeaderboardClient::Response LeaderboardClient::perform(const Job& job) {
    Response r;
    if (job.auth == Auth::Session && session_.empty()) {
        r.error = "not logged in";
        return r;
    }
    httplib::Client http(url_);
    if (!http.is_valid()) {
        r.error = "the service address is not usable";
        return r;
    }
    // Connecting gets at most 5 seconds: a timeout of 30 gives 5 here, a timeout of 3 gives 3.
    http.set_connection_timeout(std::min(timeoutSeconds_, 5), 0);
    http.set_read_timeout(timeoutSeconds_, 0);
    http.set_write_timeout(timeoutSeconds_, 0);
    http.set_keep_alive(false);
    httplib::Headers headers;
    if (job.auth == Auth::Session) headers.emplace("Authorization", "Bearer " + session_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Checking and publishing the hook share one lock, so a destructor that ran first is
        // noticed here, and one that comes later finds the hook to call.
        if (stopping_) {
            r.error = "the link is closing";
            return r;
        }
        cancelRunning_ = [&http] { http.stop(); };
    }
    httplib::Result result = http.Post(job.path, headers, job.body, "application/json");
    {
        std::lock_guard<std::mutex> lock(mutex_);
        cancelRunning_ = nullptr;
    }
    if (!result) {
        r.error = "no answer from the service: " + httplib::to_string(result.error());
        return r;
    }
    r.status = result->status;
    r.body = result->body;
    if (!r.ok()) {
        // With exceptions off, a body that is not JSON parses to a discarded value, which fails
        // is_object() and falls back to the status text.
        const nlohmann::json j = nlohmann::json::parse(r.body, nullptr, false);
        r.error = j.is_object() && j.contains("error") && j["error"].is_string()
                      ? j["error"].get<std::string>()
                      : "the service answered " + std::to_string(r.status);
        if (r.status == 401) session_.clear();
        return r;
    }
    if (job.auth == Auth::Login) {
        session_ = sessionFromLogin(r.body);
        // The error text makes ok() false for the decoder even though the status stays 2xx.
        if (session_.empty()) r.error = "the login answer holds no session";
    }
    return r;
}

std::string LeaderboardClient::sessionFromLogin(const std::string& body) const {
    const nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
    if (!j.is_object() || !j.contains("session") || !j["session"].is_string()) return std::string();
    return j["session"].get<std::string>();
}

}  // namespace game
