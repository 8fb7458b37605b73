#pragma once
#include "engine/physics/Collision.h"
#include "engine/scene/Component.h"
#include "engine/sequence/Sequence.h"

namespace engine {
class BoxCollider;
class RigidBody;
}  // namespace engine

namespace game {

class PlayerAnimationV2;
class PlayerAttributes;
class RaceContext;

/// One foot of a racer: counts the steps since its last strike and, when it strikes the
/// ground, pushes the racer forward with a force that grows steeply with that swing time
/// and with the runner's power, and charges the runner's energy for the strike. Also
/// reports ground contact (friction, double-support penalty, animation).
class RacerFootV2 : public engine::ComponentOf<RacerFootV2> {
public:
    /// Step length of the foot formulas, seconds; also the wait between two pushes.
    static constexpr float D_TIME = 0.011111111f;
    /// Number of continuous pushes one strike makes.
    static constexpr int PUSH_COUNT = 5;

    /// The foot's box collider (the race setup makes it ignore the starting block).
    engine::BoxCollider* bc = nullptr;
    /// The racer's rigid body.
    engine::RigidBody* rb = nullptr;
    /// The racer's attributes, looked up at creation when not wired.
    PlayerAttributes* attributes = nullptr;
    /// The racer's runner model (scene-set).
    PlayerAnimationV2* animation = nullptr;
    /// The race the racer runs in, given by the runner's init.
    RaceContext* raceManager = nullptr;
    /// Bonus of the current swing: 1 while in Set, 0 right after a strike, else in
    /// [0.065^4, 0.12^4] × 10^6 / 90.
    float swingTimeBonus = 0.0f;
    /// Range of the body's tilt either side of neutral, degrees.
    float zTiltMinAbs = 45.0f;
    float zTiltMaxAbs = 45.0f;
    /// The body's forward tilt as a fraction, in [0.375, 1] once running.
    float leanMagnitude = 0.375f;
    /// The leg's input, mirrored by the runner.
    bool input = false;
    /// True from a strike until the next contact report of this foot.
    bool touchDown = false;
    /// True while the foot touches a "Ground" surface.
    bool groundContact = false;
    /// Physics steps counted since the last strike.
    float swingFrames = 0.0f;
    /// The runner's power, copied every running step.
    float power = 0.0f;
    /// The racer's KNEE_DOMINANCE and a multiplier on the strike force (1).
    float knee_dominance = 1.0f;
    float knee_dominance_powerModifier = 1.0f;
    /// The runner's horizontal speed, its pivot speed and min(zSpeed / pivot, 1).
    float zSpeed = 0.0f;
    float transitionPivotSpeed = 200.0f;
    float zSpeedOverTransitionPivotSpeed = 0.0f;
    /// (2 - runner turnover) × 150, physics steps: the swing length that gives the full bonus ÷ 0.12.
    float turnoverFactor = 150.0f;
    /// The runner's fully forward torso angle and its current one, degrees.
    float torsoAngle_max = 355.0f;
    float torsoAngle = 0.0f;
    /// Force magnitude of the last strike.
    float forceHoriz = 0.0f;
    /// Share of the strike force applied in each of the pushes.
    float forcePatch = 0.85f;

    /// The initial values that depend on the racer (runs once, after the race setup).
    void start() override;
    /// Swing count and the values copied from the runner.
    void fixedUpdate() override;
    /// First contact with a "Ground…" surface while running: a strike.
    void onCollisionEnter(const engine::Collision& c) override;
    /// Continued contact with a "Ground…" surface.
    void onCollisionStay(const engine::Collision& c) override;
    /// The contact with a "Ground…" surface ended.
    void onCollisionExit(const engine::Collision& c) override;

    /// The strike itself: push, energy cost, swing reset. Does nothing unless the runner runs.
    void strike();
    /// The swing bonus for a swing of `frames` steps with the given turnover factor.
    static float swingBonus(float frames, float turnoverFactor);
    /// The strike force for the current state (before it is stored in forceHoriz).
    float strikeForce() const;
    /// Five continuous pushes of forward × forcePatch × `force`, one every D_TIME seconds.
    engine::Sequence push(float force);

    /// References inside the copied racer follow the copy.
    void remapReferences(const engine::CloneMap& map) override;

private:
    /// A contact this foot should react to: a "Ground…" tag, on this foot's own collider.
    bool isGroundContact(const engine::Collision& c) const;
};

}  // namespace game
