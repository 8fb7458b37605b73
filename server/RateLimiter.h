#pragma once
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

/// Token buckets by key (a player or a remote address): each key may spend `burst`
/// requests at once and earns `perSecond` back, up to `burst`. Thread-safe.
/// Keys whose buckets are full again are forgotten once `maxKeys` are tracked; when none
/// is, a new key is refused, so a flood of new keys cannot grow the table without bound.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    /// perSecond <= 0 disables the limit (every request is allowed).
    RateLimiter(double perSecond, double burst, size_t maxKeys = 100000);

    /// Spends one request of `key` now; false when its bucket is empty.
    bool allow(const std::string& key);
    /// The same at a given time (tests); times must not go backwards per key.
    bool allow(const std::string& key, Clock::time_point now);
    /// Keys currently tracked.
    size_t trackedKeys() const;

private:
    struct Bucket {
        double tokens = 0.0;  ///< 0 to burst_
        Clock::time_point last;
    };
    void forgetFullBuckets(Clock::time_point now);

    double perSecond_;
    double burst_;
    size_t maxKeys_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace server
