/*
 * Moves a preview racer's body and turns it a little every frame. Placement and visibility change
 * only when a caller asks, while the turn runs from update. Each of the three writes through bodyT
 * and does nothing without it.
 */
#include "game/attributes/PreviewRacerAnimation.h"

#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace game {

namespace {
/// Farthest a ray looks for the ground (the physics caps every ray there anyway).
constexpr float RAY_LENGTH = 10000.0f;
}  // namespace

void PreviewRacerAnimation::resetPos() {
    if (!bodyT || !footT) return;
    // Lifting first starts the ray above the surface even when the foot has sunk in. A foot 0.2
    // below it rises to 0.8 above, d is 0.8, and the body ends 0.2 higher.
    bodyT->translate(engine::Vec3(0.0f, LIFT, 0.0f), engine::Space::Self);
    engine::RaycastHit hit;
    const engine::Vec3 down = -footT->up();
    float d = 0.0f;
    if (engine::PhysicsWorld::of(world()).raycast(footT->position(), down, RAY_LENGTH, hit)) d = hit.distance;
    bodyT->translate(engine::Vec3(0.0f, -d, 0.0f), engine::Space::Self);
}

void PreviewRacerAnimation::setVisibility(bool visible) {
    if (!bodyT) return;
    if (engine::Transform* loc = visible ? visibleLoc : invisibleLoc) bodyT->setPosition(loc->position());
    if (platformT) platformT->setPosition(bodyT->position());
}

void PreviewRacerAnimation::update() {
    if (!bodyT) return;
    const float step = TURN_SPEED * world().time().deltaTime();
    // Multiplying on the left turns about the world's axis, whatever the body's tilt.
    bodyT->setRotation(engine::quatAngleAxis(step, engine::VEC_UP) * bodyT->rotation());
}

void PreviewRacerAnimation::remapReferences(const engine::CloneMap& map) {
    auto remapT = [&](engine::Transform*& t) {
        if (t) t = &map.map(&t->gameObject())->transform();
    };
    remapT(bodyT);
    remapT(footT);
    remapT(platformT);
    remapT(visibleLoc);
    remapT(invisibleLoc);
}

}  // namespace game
