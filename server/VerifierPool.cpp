/*
 * Hands re-run jobs from request threads to a fixed set of workers through one mutex-guarded
 * queue. offer() refuses at once when the queue is full, and each worker builds one verifier and
 * reuses it for job after job. The queue, the running count and the closing flag change only under
 * the mutex.
 */
#include "server/VerifierPool.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/simulation/RunVerifier.h"

namespace server {

VerifierPool::VerifierPool(int workers, size_t capacity) : capacity_(std::max<size_t>(1, capacity)) {
    for (int i = 0; i < std::max(1, workers); ++i) workers_.emplace_back([this] { work(); });
}

VerifierPool::~VerifierPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    wake_.notify_all();
    // Joined with the mutex released, because a worker needs it to take its next job and to count
    // itself out.
    for (std::thread& t : workers_) t.join();
}

bool VerifierPool::offer(Job job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (closing_ || queue_.size() >= capacity_) return false;
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

size_t VerifierPool::load() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size() + running_;
}

void VerifierPool::work() {
    game::RunVerifier verifier;
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return closing_ || !queue_.empty(); });
            if (queue_.empty()) return;  // closing, and nothing left to finish
            job = std::move(queue_.front());
            queue_.pop_front();
            // Counted under the same lock as the pop, so load() cannot miss a job between waiting
            // and running.
            ++running_;
        }
        try {
            job(verifier);
        } catch (const std::exception& e) {
            engine::Log::write(std::string("leaderboard: a re-run failed: ") + e.what());
        }
        std::lock_guard<std::mutex> lock(mutex_);
        --running_;
    }
}

}  // namespace server
