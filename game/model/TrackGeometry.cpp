#include "game/model/TrackGeometry.h"

#include <cmath>

namespace game {

using engine::Vec3;

namespace {
constexpr float U = TrackGeometry::UNITS_PER_METRE;
constexpr float TWO_PI = 6.28318530718f;
}  // namespace

Vec3 TrackGeometry::curve1Centre() { return Vec3(0.0f, 0.0f, 0.0f); }
Vec3 TrackGeometry::curve2Centre() { return Vec3(0.0f, 0.0f, -STRAIGHT_M * U); }
float TrackGeometry::finishZ() { return -FINISH_BEFORE_CURVE_M * U; }

float TrackGeometry::laneRadius(int lane) { return (INNER_RADIUS_M + (float(lane) - 0.5f) * LANE_WIDTH_M) * U; }

float TrackGeometry::lapLengthM(int lane) { return 2.0f * STRAIGHT_M + TWO_PI * laneRadius(lane) / U; }

float TrackGeometry::eventMetres(int raceEvent) {
    switch (raceEvent) {
        case 0: return 60.0f;
        case 1: return 100.0f;
        case 2: return 200.0f;
        case 3: return 400.0f;
        default: return 0.0f;
    }
}

LanePoint TrackGeometry::beforeFinish(int lane, float metres) {
    const float r = laneRadius(lane);
    const float halfCircle = 0.5f * TWO_PI * r;  // units
    const Vec3 c1 = curve1Centre(), c2 = curve2Centre();
    // Walk backwards from the finish: the finishing straight south to curve 2's exit,
    // curve 2, the back straight, curve 1, then the finishing straight again (laps).
    float s = metres * U;
    const float lap = lapLengthM(lane) * U;
    const float homeBeforeFinish = (STRAIGHT_M - FINISH_BEFORE_CURVE_M) * U;  // from curve 2's exit to the finish
    LanePoint p;
    if (s < 0.0f) {
        // Past the finish: still on the finishing straight until curve 1 begins.
        s = std::fmod(s, lap) + lap;
    }
    s = std::fmod(s, lap);
    if (s <= homeBeforeFinish) {
        p.position = Vec3(c1.x + r, 0.0f, finishZ() - s);
        p.forward = Vec3(0.0f, 0.0f, 1.0f);
        p.segment = 4;
        return p;
    }
    s -= homeBeforeFinish;
    if (s <= halfCircle) {
        // Curve 2, walked backwards from its exit (angle 0, east) towards its entry (angle pi, west) through the south.
        float theta = -s / r;
        p.position = Vec3(c2.x + r * std::cos(theta), 0.0f, c2.z + r * std::sin(theta));
        p.forward = Vec3(-std::sin(theta), 0.0f, std::cos(theta));
        p.segment = 3;
        return p;
    }
    s -= halfCircle;
    if (s <= STRAIGHT_M * U) {
        // The back straight, run south at x < 0: backwards means north from curve 2's entry.
        p.position = Vec3(c1.x - r, 0.0f, c2.z + s);
        p.forward = Vec3(0.0f, 0.0f, -1.0f);
        p.segment = 2;
        return p;
    }
    s -= STRAIGHT_M * U;
    if (s <= halfCircle) {
        // Curve 1, backwards from its exit (west, angle pi) towards its entry (east, angle 0) through the north.
        float theta = 0.5f * TWO_PI - s / r;
        p.position = Vec3(c1.x + r * std::cos(theta), 0.0f, c1.z + r * std::sin(theta));
        p.forward = Vec3(-std::sin(theta), 0.0f, std::cos(theta));
        p.segment = 1;
        return p;
    }
    s -= halfCircle;
    // The finishing straight beyond the finish line, between the finish and curve 1.
    p.position = Vec3(c1.x + r, 0.0f, c1.z - s);
    p.forward = Vec3(0.0f, 0.0f, 1.0f);
    p.segment = 4;
    return p;
}

LanePoint TrackGeometry::eventStart(int raceEvent, int lane) {
    float d = eventMetres(raceEvent);
    if (raceEvent == 0 || raceEvent == 1) {
        // The sprints run straight: the finishing straight extended south beyond curve 2.
        LanePoint p;
        p.position = Vec3(curve1Centre().x + laneRadius(lane), 0.0f, finishZ() - d * U);
        return p;
    }
    // The 200 m is staggered back round curve 2, the 400 m a lap round from the finish.
    return beforeFinish(lane, d);
}

}  // namespace game
