/*
 * Eases a camera's rotation towards the race's player once a frame and leaves its position alone.
 */
#include "game/camera/BigScreenCameraController.h"

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/race/RaceManager.h"

namespace game {

void BigScreenCameraController::turn(float dt) {
    if (!raceManager || !raceManager->player || raceManager->raceStatus > RaceManager::STATUS_GO) return;
    engine::Transform& self = transform();
    const engine::Vec3 toPlayer = raceManager->player->transform().position() - self.position();
    // With camera and player at one point there is no direction to look along.
    if (engine::vecLength(toPlayer) <= 1e-6f) return;
    const engine::Quat target = engine::quatLookRotation(toPlayer, engine::VEC_UP);
    // A 1/60 s frame at tightness 16 closes about 0.27 of the angle; the clamp prevents overshoot
    // on long frames.
    self.setRotation(engine::quatSlerp(self.rotation(), target, engine::clamp01(tightness * dt)));
}

void BigScreenCameraController::lateUpdate() { turn(world().time().deltaTime()); }

void BigScreenCameraController::remapReferences(const engine::CloneMap& map) { map.remap(raceManager); }

}  // namespace game
