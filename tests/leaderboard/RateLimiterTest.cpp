#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "server/RateLimiter.h"

using server::RateLimiter;
using namespace std::chrono_literals;

namespace {

TEST(RateLimiterTest, AllowsTheBurstThenRefillsAtTheRate) {
    RateLimiter limiter(2.0, 3.0);
    const auto t0 = RateLimiter::Clock::time_point{} + 100s;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.allow("A", t0)) << i;
    EXPECT_FALSE(limiter.allow("A", t0));
    EXPECT_FALSE(limiter.allow("A", t0 + 400ms));  // 0.8 of a request earned
    EXPECT_TRUE(limiter.allow("A", t0 + 500ms));   // one earned
    EXPECT_FALSE(limiter.allow("A", t0 + 500ms));
    // A long pause refills only up to the burst.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.allow("A", t0 + 60s)) << i;
    EXPECT_FALSE(limiter.allow("A", t0 + 60s));
}

TEST(RateLimiterTest, KeysHaveTheirOwnBuckets) {
    RateLimiter limiter(1.0, 1.0);
    const auto t0 = RateLimiter::Clock::time_point{} + 100s;
    EXPECT_TRUE(limiter.allow("A", t0));
    EXPECT_FALSE(limiter.allow("A", t0));
    EXPECT_TRUE(limiter.allow("B", t0));
}

TEST(RateLimiterTest, TableStaysBoundedUnderAFloodOfNewKeys) {
    RateLimiter limiter(1.0, 5.0, 10);
    const auto t0 = RateLimiter::Clock::time_point{} + 100s;
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(limiter.allow("k" + std::to_string(i), t0));
    // Every tracked key is still busy: a newcomer is refused rather than tracked.
    EXPECT_FALSE(limiter.allow("new", t0));
    EXPECT_EQ(limiter.trackedKeys(), 10u);
    // Once the old buckets are full again they make room.
    EXPECT_TRUE(limiter.allow("new", t0 + 10s));
    EXPECT_LE(limiter.trackedKeys(), 10u);
}

TEST(RateLimiterTest, ZeroRateMeansNoLimit) {
    RateLimiter limiter(0.0, 1.0);
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(limiter.allow("A"));
}

}  // namespace
