#pragma once
#include <memory>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

class Bot_AI;
class RunnerRig;

/// Builds the racer template: the object tree every racer is copied from, with its body,
/// colliders, bones, markers and components wired to each other, and the scene values the
/// racer model leaves open (mass, friction, gravity, posture blend, speed caps).
///
/// Tree (names in quotes; seven levels from the racer object down to the chest collider):
///   "Racer"  RigidBody, torso CapsuleCollider, PlayerAttributes, Animator (RunnerRig),
///            PlayerAnimationV2, TimerController, OrientationController,
///            EnergyMeterController, GravityModifier [, Bot_AI]
///     "Gyro"  "Marker" (inactive)  "HUD Indicator" (MeshRenderer)
///     "rightFoot" / "leftFoot"  BoxCollider + RacerFootV2 (compound children moved by the rig)
///     "Model"  seven SkinnedMeshRenderer layers ("dummy" … "sleeve")
///       "Armature"
///         "root" (pitch = torso angle)
///           "spine" > "torso" > "chestBone" > "Chest" (SphereCollider, tag "Chest")
///                     "torso" > "neck" > "head";  "torso" > "upperArmRight" > "lowerArmRight" (and left)
///                     "torso" > "Sweat" (ParticleEffect)
///         "hips" > "thighRight" > "shinRight" > "footRight" (and left)
class RacerTemplate {
public:
    /// Rigid-body mass: near 1, as the launch and strike forces are sized for; with
    /// FRICTION_MAGNITUDE a difficulty-1 bot runs 60 m in 6.4 s and 100 m in 9.7 s
    /// (references 6.45 and 9.8), top speed about 24 units/s.
    static constexpr float MASS = 0.85f;
    /// No engine damping: the runner's own friction is the only speed loss the formulas expect.
    static constexpr float DRAG = 0.0f;
    /// Friction force per unit of horizontal speed; top speed follows FRICTION_MAGNITUDE / MASS.
    static constexpr float FRICTION_MAGNITUDE = 0.173f;
    /// Set-to-run blend rate: the crouch is gone in about 0.45 s, as the launch's pushes end.
    static constexpr float TRANSITION_SPEED = 2.0f;
    /// Upward speed cap (world units/s): the launch's vertical part may not throw the racer up.
    static constexpr float MAX_UP_SPEED = 2.0f;
    /// Extra gravity (force = 10 × magnitude): with a world gravity of 9.81 units/s² it brings
    /// the pull to about 19.6 units/s², true gravity at half a metre per unit, and keeps the
    /// launch's vertical force (9.6) below the racer's weight.
    static constexpr float GRAVITY_MAGNITUDE = 0.83f;
    /// Template torso angle: the set pose's pitch, read until the first running step.
    static constexpr float TORSO_ANGLE = 350.0f;
    /// Segment the template starts on: the finishing straight (60 m and 100 m never update it).
    static constexpr int TRACK_SEGMENT = 4;
    /// Local pitch of "spine" under "root": turns the pose pitches into a visible lean
    /// (root at 312 stands nearly upright, 350 is a deep forward crouch).
    static constexpr float SPINE_PITCH = 45.0f;  ///< the rig's SPINE_REST_PITCH: it poses the spine from there
    /// A sphere round the racer's model (its own space) holding every running pose at the
    /// largest body proportions: the feet at 0, the head near 3.7 units, arms and legs
    /// swinging about 2 units out; renderers skip racers outside the view by it.
    static constexpr engine::Vec3 BOUNDS_CENTRE{0.0f, 1.9f, 0.0f};
    static constexpr float BOUNDS_RADIUS = 3.4f;

    /// Builds an active template tree under `parent` (the root when null). With `withBotAI`
    /// the racer also gets a wired Bot_AI.
    static engine::GameObject* build(engine::World& world, engine::GameObject* parent = nullptr,
                                     bool withBotAI = false);
    /// Adds a Bot_AI wired to the racer's runner and attributes (for bots copied from the
    /// template); returns the existing one when the racer has one already.
    static Bot_AI* addBotAI(engine::GameObject& racer);
    /// The rig every racer built here shares.
    static std::shared_ptr<RunnerRig> rig();
};

}  // namespace game
