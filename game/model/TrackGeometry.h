#pragma once
#include "engine/core/Math.h"

namespace game {

/// A point on a lane's centre line with the running direction there.
struct LanePoint {
    engine::Vec3 position{0.0f};  ///< world units, y = 0
    engine::Vec3 forward{0.0f, 0.0f, 1.0f};  ///< unit running direction
    int segment = 4;  ///< 1 curve 1, 2 back straight, 3 curve 2, 4 finishing straight
};

/// The 400 m track in world units (one unit is half a metre): two straights along z
/// joined by half circles around two centres on x = 0; racers run anticlockwise seen
/// from above (north on the finishing straight at x > 0). Distances along a lane are
/// measured backwards from the finish line, so a start is "the event's distance
/// before the finish".
class TrackGeometry {
public:
    static constexpr float UNITS_PER_METRE = 2.0f;
    static constexpr float STRAIGHT_M = 84.39f;
    static constexpr float INNER_RADIUS_M = 36.5f;
    static constexpr float LANE_WIDTH_M = 1.22f;
    static constexpr int LANES = 8;
    /// The finish line lies this far south of where curve 1 begins, so that the
    /// 400 m stagger puts lane 1 on the finishing straight.
    static constexpr float FINISH_BEFORE_CURVE_M = 2.0f;
    /// The checkpoint that arms the player's finish lies this far before the finish.
    static constexpr float CHECKPOINT_BEFORE_FINISH_M = 5.0f;

    /// Centre of curve 1 (north) and curve 2 (south), world units.
    static engine::Vec3 curve1Centre();
    static engine::Vec3 curve2Centre();
    /// z of the finish line, world units.
    static float finishZ();
    /// Radius of lane L's centre line on the curves, world units.
    static float laneRadius(int lane);
    /// Length of one lap of lane L's centre line, metres.
    static float lapLengthM(int lane);
    /// The point `metres` before the finish line along lane L (negative: past the finish).
    static LanePoint beforeFinish(int lane, float metres);
    /// Start of an event (0 60m, 1 100m, 2 200m, 3 400m) in lane L; the 60 m and 100 m
    /// start on the finishing straight's line, extended beyond curve 2 for the 100 m.
    static LanePoint eventStart(int raceEvent, int lane);
    /// Event distance in metres.
    static float eventMetres(int raceEvent);
};

}  // namespace game
