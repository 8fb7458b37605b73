/*
 * Feeds hand-made contact samples to a ContactTracker, one update per simulated step, and checks
 * the events that come back. A tracker remembers pairs between updates, so every test keeps one
 * instance and the order of its calls decides the result. No physics world is involved.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/ContactTracker.h"

using namespace engine;

namespace {

ContactSample sample(uint64_t a, uint64_t b, float distance = -0.001f, float x = 0.0f) {
    ContactSample s;
    s.a = a;
    s.b = b;
    s.distance = distance;
    s.point = Vec3(x, 0.0f, 0.0f);
    return s;
}

char letter(ContactPhase p) { return p == ContactPhase::Enter ? 'E' : p == ContactPhase::Stay ? 'S' : 'X'; }

struct HysteresisCase {
    const char* touching;  ///< per step: '1' the pair touches, '0' it does not
    const char* expected;  ///< per step: E enter, S stay, X exit, - nothing
};

class ContactTrackerHysteresis : public ::testing::TestWithParam<HysteresisCase> {};

}  // namespace

// Builds one letter per step and compares the whole string. In "1100" the first miss gives '-' and
// the second 'X'; in "101010" no gap lasts two steps, so contact resumes as 'S', not 'E'.
TEST_P(ContactTrackerHysteresis, OneMissedStepIsSilentTwoExit) {
    const HysteresisCase& c = GetParam();
    ContactTracker tracker;
    std::string got;
    for (const char* t = c.touching; *t; ++t) {
        std::vector<ContactSample> s;
        if (*t == '1') s.push_back(sample(1, 2));
        auto events = tracker.update(s);
        ASSERT_LE(events.size(), 1u);
        got += events.empty() ? '-' : letter(events[0].phase);
    }
    EXPECT_EQ(got, c.expected) << "touching " << c.touching;
}

INSTANTIATE_TEST_SUITE_P(Sequences, ContactTrackerHysteresis,
                         ::testing::Values(HysteresisCase{"1111", "ESSS"}, HysteresisCase{"1100", "ES-X"},
                                           HysteresisCase{"11011", "ES-SS"}, HysteresisCase{"110011", "ES-XES"},
                                           HysteresisCase{"0101", "-E-S"}, HysteresisCase{"1000", "E-X-"},
                                           HysteresisCase{"101010", "E-S-S-"}));

// Samples arrive unsorted and must come out as (1,3), (1,7), (5,9). Pair (1,7) has three
// distances, -0.001, -0.004 and 0.002; the lowest wins, so x is 2.
TEST(ContactTracker, EventsAreSortedByPairAndKeepTheDeepestPoint) {
    ContactTracker tracker;
    auto events = tracker.update({sample(5, 9), sample(1, 7, -0.001f, 1.0f), sample(1, 3),
                                  sample(1, 7, -0.004f, 2.0f), sample(1, 7, 0.002f, 3.0f)});
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].a, 1u);
    EXPECT_EQ(events[0].b, 3u);
    EXPECT_EQ(events[1].b, 7u);
    EXPECT_EQ(events[1].point.x, 2.0f) << "the most penetrating sample of the pair";
    EXPECT_EQ(events[2].a, 5u);
    EXPECT_EQ(tracker.pairCount(), 3u);
}

TEST(ContactTracker, ForgottenPairsLeaveWithoutExit) {
    ContactTracker tracker;
    tracker.update({sample(1, 3), sample(2, 4)});
    tracker.forget(3);
    // Silent for both pairs: 1-3 was forgotten, and 2-4 has missed just one step. The next empty
    // update is its second miss and brings the Exit.
    EXPECT_TRUE(tracker.update({}).empty());
    auto events = tracker.update({});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].phase, ContactPhase::Exit);
    EXPECT_EQ(events[0].a, 2u);
    // After forgetting, touching again is a new contact.
    events = tracker.update({sample(1, 3)});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].phase, ContactPhase::Enter);
}
