// Lane orientation: segments, the snap off a curve, headings, the start on a straight.
#include <gtest/gtest.h>

#include <cmath>

#include "RacerTestWorld.h"

using engine::GameObject;
using engine::Vec3;
using game::OrientationController;
using game::RaceManager;
using sprint_test::RacerTestWorld;

namespace {

constexpr float Z1 = 100.0f;            // curve centre 1 (north)
// The centres lie 168.78 world units apart for 84.39 m, so two units make a metre. Z2 comes to
// -68.78.
constexpr float Z2 = Z1 - 168.78f;      // curve centre 2, a straight of 84.39 m further south
constexpr float LANE1 = 74.22f;         // lane 1's radius in world units

/// A racer and the two curve centres, assigned the way the lane assignment does.
struct Track : RacerTestWorld {
    GameObject* curve1 = nullptr;
    GameObject* curve2 = nullptr;

    // Sets the fields directly and not through setCurveCentres, so the centres' coordinates are
    // not yet cached. Both centres have x = 0, so on a straight the lane radius is simply the
    // distance of x from 0.
    explicit Track(int raceEvent = RaceManager::RACE_EVENT_400M) : RacerTestWorld("Bot", raceEvent) {
        curve1 = world.createObject("curve1_sphere");
        curve1->transform().setPosition(Vec3(0.0f, 0.0f, Z1));
        curve2 = world.createObject("curve2_sphere");
        curve2->transform().setPosition(Vec3(0.0f, 0.0f, Z2));
        oc->sphere1 = curve1;
        oc->sphere2 = curve2;
        oc->sphere = curve1;
    }
    void place(float x, float z) { racer->transform().setPosition(Vec3(x, 0.0f, z)); }
    Vec3 pos() const { return racer->transform().position(); }
};

float heading(const Track& t) { return t.racer->transform().eulerAngles().y; }

}  // namespace

// Segments run 1 for curve 1 (z above Z1), 2 for the western straight, 3 for curve 2 (z at or
// below Z2) and 4 for the eastern straight. On a curve, sphere is its centre; on a straight it is
// null.
TEST(Orientation, SegmentBoundaries) {
    Track t;
    t.place(LANE1, Z2);
    t.oc->updateOrientation(false);
    EXPECT_EQ(t.oc->trackSegment, 3) << "exactly at curve centre 2's z is curve 2";
    EXPECT_EQ(t.oc->sphere, t.curve2);

    t.place(LANE1, Z2 + 0.01f);
    t.oc->initRotations();
    t.oc->updateOrientation(false);
    EXPECT_EQ(t.oc->trackSegment, 4);
    EXPECT_EQ(t.oc->sphere, nullptr);

    // Set back by hand, since the straight has cleared it, so that the racer counts as coming from
    // curve 1.
    t.oc->sphere = t.curve1;
    t.place(-LANE1, Z1);
    t.oc->updateOrientation(false);
    EXPECT_EQ(t.oc->trackSegment, 2) << "exactly at curve centre 1's z is a straight";
    EXPECT_EQ(t.oc->sphere, nullptr);

    t.place(-LANE1, Z1 + 0.01f);
    t.oc->updateOrientation(false);
    EXPECT_EQ(t.oc->trackSegment, 1);
    EXPECT_EQ(t.oc->sphere, t.curve1);
}

TEST(Orientation, ComingOffACurveSnapsToTheLaneLineOnce) {
    Track t;
    t.place(LANE1, Z2 - 0.5f);
    t.oc->sphere = t.curve2;
    t.oc->initRotations();
    // On a curve the radius is the full distance to the centre, not x alone: hypot(74.22, 0.5) is
    // about 74.2217.
    ASSERT_NEAR(t.oc->distance, std::hypot(LANE1, 0.5f), 1e-3f);
    const float r = t.oc->distance;

    t.place(r + 1.1f, Z2 + 0.3f);  // drifted outwards as it leaves curve 2
    t.rb->setVelocity(Vec3(2.0f, -0.2f, 20.0f));
    t.oc->updateOrientation(true);
    // Only x is corrected, from 1.1 too wide back to the measured radius. Progress along the track
    // and the forward and vertical speeds must survive, or the racer would lose ground at each
    // exit.
    EXPECT_NEAR(t.pos().x, r, 1e-3f);
    EXPECT_NEAR(t.pos().z, Z2 + 0.3f, 1e-4f);
    EXPECT_FLOAT_EQ(t.rb->velocity().x, 0.0f) << "the lateral velocity is removed";
    EXPECT_FLOAT_EQ(t.rb->velocity().z, 20.0f);
    EXPECT_FLOAT_EQ(t.rb->velocity().y, -0.2f);
    EXPECT_EQ(t.oc->trackSegment, 4);

    // The snap belongs to the step from curve to straight. With sphere already null there is no
    // such step, so 0.7 of drift is left alone.
    t.place(r + 0.7f, Z2 + 30.0f);  // later drift on the straight stays
    t.oc->updateOrientation(true);
    EXPECT_NEAR(t.pos().x, r + 0.7f, 1e-4f);

    // The same coming off curve 1 onto the back straight, west of the centres.
    t.place(-r + 0.3f, Z1 + 0.2f);
    // The racer must first be seen on curve 1, or the next update would have no curve to come off.
    t.oc->updateOrientation(true);
    EXPECT_EQ(t.oc->trackSegment, 1);
    t.place(-r + 0.3f, Z1 - 0.1f);
    t.oc->updateOrientation(true);
    // West of the centres the lane line is at minus the radius.
    EXPECT_NEAR(t.pos().x, -r, 1e-3f);
    EXPECT_EQ(t.oc->trackSegment, 2);
}

TEST(Orientation, HeadingFollowsTheCurveAnticlockwise) {
    Track t;
    t.oc->initRotations();
    struct Case {
        float x, z, expectedHeading;
    } cases[] = {
        {LANE1, Z1 + 0.01f, 0.0f},     // entering curve 1 heading north
        {0.0f, Z1 + LANE1, 270.0f},    // its top: heading west
        {-LANE1, Z1 + 0.01f, 180.0f},  // leaving it heading south
        {0.0f, Z2 - LANE1, 90.0f},     // bottom of curve 2: heading east
    };
    for (const Case& c : cases) {
        t.place(c.x, c.z);
        t.oc->updateOrientation(false);
        // Wraps the difference into -180 to 180, so headings on both sides of north compare as
        // close: 359.98 against 0 gives 899.98, then 179.98, then -0.02.
        float d = std::fmod(heading(t) - c.expectedHeading + 540.0f, 360.0f) - 180.0f;
        EXPECT_NEAR(d, 0.0f, 0.05f) << c.x << ", " << c.z;
        EXPECT_NEAR(t.oc->sphereEulersLeft.y, heading(t), 1e-3f);
        EXPECT_NEAR(t.anim->gyro->transform().eulerAngles().y, heading(t), 1e-3f) << "gyro turns with the racer";
    }
}

TEST(Orientation, AFourHundredStartOnTheFinishingStraightIsNotMoved) {
    Track t;  // inner lane of the 400 m: starts just before the finish line, south of curve 1
    t.place(LANE1, Z1 - 1.5f);
    // The constructor left sphere at curve 1 while the racer stands on a straight, which looks
    // like coming off a curve. No radius has been measured yet, so the snap must not happen.
    t.oc->updateOrientation(false);
    EXPECT_NEAR(t.pos().x, LANE1, 1e-4f) << "no move by an unmeasured lane radius";
    EXPECT_NEAR(t.pos().z, Z1 - 1.5f, 1e-4f);
    EXPECT_EQ(t.oc->trackSegment, 4);
    EXPECT_EQ(t.oc->sphere, nullptr);
    t.oc->initRotations();
    // The distance to the centre itself would be hypot(74.22, 1.5), about 74.235, which this
    // tolerance tells apart from x alone.
    EXPECT_NEAR(t.oc->distance, LANE1, 1e-3f) << "measured from the centres' x on a straight";

    // Into curve 1 and out onto the back straight on the lane line.
    t.place(LANE1, Z1 + 0.5f);
    t.oc->updateOrientation(true);
    EXPECT_EQ(t.oc->trackSegment, 1);
    // Placed 0.4 too wide, so landing on the line shows that the radius measured on the straight
    // is now in use.
    t.place(-LANE1 - 0.4f, Z1 - 0.2f);
    t.oc->updateOrientation(true);
    EXPECT_NEAR(t.pos().x, -LANE1, 1e-3f);
}

TEST(Orientation, ACopiedRacerHasNoLaneRadiusUntilPlaced) {
    Track t;
    t.place(LANE1, Z1 - 1.0f);
    t.oc->initRotations();  // the original was placed before
    ASSERT_TRUE(t.oc->distanceMeasured());
    GameObject* copy = t.world.instantiate(*t.racer);
    auto* oc = copy->getComponent<OrientationController>();
    // A copy may be given another lane, so it must not take over the original's measurement as its
    // own.
    EXPECT_FALSE(oc->distanceMeasured());
    // Gives the copy a curve to come off, the condition under which a measured radius would move
    // it.
    oc->sphere = t.curve1;
    // Three units off the original's lane, so a snap to the old radius would show clearly.
    copy->transform().setPosition(Vec3(LANE1 + 3.0f, 0.0f, Z1 - 1.0f));
    oc->updateOrientation(false);
    EXPECT_NEAR(copy->transform().position().x, LANE1 + 3.0f, 1e-4f) << "a copied, stale radius never moves it";
}

TEST(Orientation, CurveCentresAreCachedWhenFirstSeenAfterAssignment) {
    Track t;
    t.place(LANE1, Z1 - 10.0f);
    t.oc->sphere = nullptr;
    // With no current sphere, this call still has to read both centres and keep their coordinates.
    t.oc->initRotations();
    EXPECT_FLOAT_EQ(t.oc->sphere1_z, Z1);
    EXPECT_FLOAT_EQ(t.oc->sphere2_z, Z2);
    EXPECT_FLOAT_EQ(t.oc->sphere1_x, 0.0f);
    // The cached numbers must hold even though the object they came from has moved 50 units north
    // and 5 east.
    t.curve1->transform().setPosition(Vec3(5.0f, 0.0f, Z1 + 50.0f));  // turning or moving the shared object later
    t.oc->updateOrientation(false);
    EXPECT_FLOAT_EQ(t.oc->sphere1_z, Z1);

    GameObject* other = t.world.createObject("other centre");
    other->transform().setPosition(Vec3(1.0f, 0.0f, 7.0f));
    // Checked with no initRotations or updateOrientation in between, so the assignment itself must
    // refresh the cache.
    t.oc->setCurveCentres(other, t.curve2);
    EXPECT_FLOAT_EQ(t.oc->sphere1_z, 7.0f) << "a new assignment is cached at once";
    EXPECT_FLOAT_EQ(t.oc->sphere1_x, 1.0f);
}

TEST(Orientation, TheRunnerTracksCurvesOnlyInCurvedEventsAndUntilItFinishes) {
    {
        Track t(RaceManager::RACE_EVENT_200M);
        t.place(LANE1, Z2 - 5.0f);
        t.oc->initRotations();
        // From here the runner's own fixedUpdate decides whether the orientation is updated; the
        // test no longer calls it directly.
        t.anim->fixedUpdate();
        EXPECT_EQ(t.oc->trackSegment, 3);
        EXPECT_TRUE(t.anim->onCurve);
        EXPECT_TRUE(t.animator->getBool("onCurve"));
        t.anim->finished = true;
        // This spot is on the eastern straight, so a tracker still running would report 4.
        t.place(LANE1, Z2 + 5.0f);
        t.anim->fixedUpdate();
        EXPECT_EQ(t.oc->trackSegment, 3) << "a finished racer's tracker is idle";
        // The radius measured 5 units inside the curve is about 74.39, so a snap would have moved
        // x by about 0.17.
        EXPECT_NEAR(t.pos().x, LANE1, 1e-4f);
    }
    for (int event : {RaceManager::RACE_EVENT_60M, RaceManager::RACE_EVENT_100M}) {
        Track t(event);
        // The same spot that gave segment 3 in the 200 m, so only the event makes the difference.
        t.place(LANE1, Z2 - 5.0f);
        t.oc->initRotations();
        t.anim->fixedUpdate();
        EXPECT_EQ(t.oc->trackSegment, 4) << "straight events never update the segment";
        EXPECT_FALSE(t.anim->onCurve);
    }
}
