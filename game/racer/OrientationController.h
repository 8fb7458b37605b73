#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class RigidBody;
}  // namespace engine

namespace game {

class PlayerAnimationV2;

/// Lane orientation in the curved events: works out which of the four track segments the
/// racer is on, holds it within its lane on a curve by a sideways force, turns its heading
/// along the curve and puts it on its lane line when it comes off a curve. The two curve
/// centres are shared objects; each racer turns them and reads them back at once.
class OrientationController : public engine::ComponentOf<OrientationController> {
public:
    /// Track segments held in trackSegment.
    static constexpr int CURVE_1 = 1;          ///< z above curve centre 1
    static constexpr int BACK_STRAIGHT = 2;    ///< between the curves, x at or below centre 1's x
    static constexpr int CURVE_2 = 3;          ///< z at or below curve centre 2
    static constexpr int FINAL_STRAIGHT = 4;   ///< between the curves, x above centre 1's x
    /// Sideways force that holds a racer in its lane band (force units).
    static constexpr float LANE_FORCE = 1500.0f * 0.011111111f;
    /// Width of the band inside the lane radius in which no force acts (world units).
    static constexpr float LANE_BAND = 1.25f;

    /// The racer's runner and rigid body (scene-set).
    PlayerAnimationV2* animation = nullptr;
    engine::RigidBody* rb = nullptr;
    /// Lane radius (world units): the racer's distance from the curve centre, measured by
    /// initRotations. Only used once measured.
    float distance = 0.0f;
    /// Euler angles (degrees) of the tangent direction last computed.
    engine::Vec3 sphereEulersLeft{0.0f};
    /// Curve centre of the segment the racer is on; null on a straight.
    engine::GameObject* sphere = nullptr;
    /// The two curve centres (assigned by the lane assignment; outside the racer).
    engine::GameObject* sphere1 = nullptr;
    engine::GameObject* sphere2 = nullptr;
    /// Their positions and coordinates, cached when they are first seen after an assignment.
    engine::Vec3 sphere1_pos{0.0f};
    engine::Vec3 sphere2_pos{0.0f};
    float sphere1_z = 0.0f;
    float sphere2_z = 0.0f;
    float sphere1_x = 0.0f;
    float sphere2_x = 0.0f;
    /// 1 curve 1, 2 back straight, 3 curve 2, 4 finishing straight; the template's value
    /// until the first update.
    int trackSegment = FINAL_STRAIGHT;

    /// Caches the curve-centre positions when they are assigned.
    void awake() override;
    /// Assigns both curve centres and caches their coordinates at once.
    void setCurveCentres(engine::GameObject* s1, engine::GameObject* s2);
    /// Measures the lane radius: the distance from `sphere`, or, on a straight (no sphere),
    /// the lateral distance |x - sphere1_x| from the curves' common centre line.
    void initRotations();
    /// Segment check; on a curve also the lane force (when `enforcePosition`) and the heading.
    void updateOrientation(bool enforcePosition);
    /// Sets sphere and trackSegment from the racer's z; coming off a curve puts the racer on
    /// its lane line once (only when the lane radius has been measured).
    void checkOrientationPosition();
    /// Zeroes the lateral velocity and returns the lane-line point (x = sphere1_x ± distance).
    engine::Vec3 adjustForStraight(float x, float y, float z);
    /// Turns `sphere` a quarter left of the racer direction and gives the racer that heading.
    void updatePlayerRotation();
    /// True once initRotations has measured the lane radius of this racer.
    bool distanceMeasured() const { return measured_.value; }

    /// The runner and body follow a copy; the shared curve centres stay.
    void remapReferences(const engine::CloneMap& map) override;

private:
    /// Refreshes the cached coordinates when the assigned curve centres changed.
    void refreshCache();
    /// checkOrientationPosition, returning the racer's position after it (read again only
    /// when it put the racer on its lane line), so the step reads the position once.
    engine::Vec3 placeOnSegment();
    /// A flag that a copy does not inherit: a copied racer has not been placed yet.
    struct UnplacedOnCopy {
        bool value = false;
        UnplacedOnCopy() = default;
        UnplacedOnCopy(const UnplacedOnCopy&) {}
        UnplacedOnCopy& operator=(const UnplacedOnCopy&) {
            value = false;
            return *this;
        }
    };
    UnplacedOnCopy measured_;  ///< initRotations has measured `distance` for this placement
    engine::GameObject* cached1_ = nullptr;  ///< the sphere1 the cache was taken from
    engine::GameObject* cached2_ = nullptr;
};

}  // namespace game
