#pragma once
#include "engine/scene/Component.h"

namespace engine {
class Collider;
struct Collision;
}  // namespace engine

namespace game {

/// A hurdle that can be clipped once: when anything but the ground touches it, its bar and
/// both sticks stop colliding with that collider from then on, so a racer who clips the
/// hurdle runs through it afterwards. Its colliders must be on the same object as this
/// component (a static hurdle reports contacts only to its own object).
class HurdleController : public engine::ComponentOf<HurdleController> {
public:
    /// The tag of the surface the hurdle stands on; contacts with it change nothing.
    static constexpr const char* GROUND_TAG = "Ground";

    /// The hurdle's three colliders (scene).
    engine::Collider* barCollider = nullptr;
    engine::Collider* stickCollider_right = nullptr;
    engine::Collider* stickCollider_left = nullptr;

    /// First contact with anything not tagged exactly "Ground": the three colliders ignore
    /// the other collider from now on.
    void onCollisionEnter(const engine::Collision& c) override;

    /// Points the reference fields of a copy at the copied objects.
    void remapReferences(const engine::CloneMap& map) override;
};

}  // namespace game
