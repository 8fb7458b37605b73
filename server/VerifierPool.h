#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace game {
class RunVerifier;
}

namespace server {

/// A bounded pool of re-run workers, each with its own game::RunVerifier: jobs wait in a
/// queue of at most `capacity` and run on the workers, never on the caller's thread, so a
/// request thread hands a re-run over and returns at once.
class VerifierPool {
public:
    /// A job: runs on a worker with that worker's verifier.
    using Job = std::function<void(game::RunVerifier&)>;

    /// Starts `workers` threads (at least 1) with room for `capacity` waiting jobs (at least 1).
    VerifierPool(int workers, size_t capacity);
    /// Runs the jobs already queued, then joins the workers.
    ~VerifierPool();
    VerifierPool(const VerifierPool&) = delete;
    VerifierPool& operator=(const VerifierPool&) = delete;

    /// Queues `job`; false (and the job dropped) when the queue is full or closing.
    bool offer(Job job);
    /// Jobs waiting plus jobs running.
    size_t load() const;

private:
    void work();

    const size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;  ///< at most capacity_ entries
    size_t running_ = 0;
    bool closing_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace server
