/*
 * Limits requests per key with buckets that refill by elapsed time whenever a key is used, so no
 * timer is needed. One mutex guards the whole table, and old keys are cleared out only when a new
 * key finds it full.
 */
#include "server/RateLimiter.h"

#include <algorithm>

namespace server {

// A bucket capped below one token could never pay for a request, so the burst is at least 1.
RateLimiter::RateLimiter(double perSecond, double burst, size_t maxKeys)
    : perSecond_(perSecond), burst_(std::max(1.0, burst)), maxKeys_(std::max<size_t>(1, maxKeys)) {}

bool RateLimiter::allow(const std::string& key) { return allow(key, Clock::now()); }

bool RateLimiter::allow(const std::string& key, Clock::time_point now) {
    if (perSecond_ <= 0.0) return true;
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = buckets_.find(key);
    if (it == buckets_.end()) {
        if (buckets_.size() >= maxKeys_) forgetFullBuckets(now);
        // Still full: every tracked key is busy, which only a flood does; refuse newcomers.
        if (buckets_.size() >= maxKeys_) return false;
        it = buckets_.emplace(key, Bucket{burst_, now}).first;
    }
    Bucket& b = it->second;
    const double elapsed = std::chrono::duration<double>(now - b.last).count();
    // With 2 tokens per second, an empty bucket holds 0.5 after 0.25 s and refuses, then 1 after
    // 0.5 s and allows. Refused calls keep the fraction they earned.
    if (elapsed > 0.0) {
        b.tokens = std::min(burst_, b.tokens + elapsed * perSecond_);
        b.last = now;
    }
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
}

size_t RateLimiter::trackedKeys() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return buckets_.size();
}

// Call with `mutex_` held. A full bucket behaves just like a new one, so forgetting it changes no
// later answer.
void RateLimiter::forgetFullBuckets(Clock::time_point now) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        const double elapsed = std::chrono::duration<double>(now - it->second.last).count();
        if (it->second.tokens + elapsed * perSecond_ >= burst_)
            it = buckets_.erase(it);
        else
            ++it;
    }
}

}  // namespace server
