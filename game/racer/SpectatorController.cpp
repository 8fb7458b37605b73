/*
 * Makes a figure cheer after a random delay by repeating a random draw, and mirrors it half the
 * time.
 */
#include "game/racer/SpectatorController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace game {

void SpectatorController::start() { startSequence(cheerSequence()); }

engine::Sequence SpectatorController::cheerSequence() {
    for (;;) {
        // The upper bound is exclusive, so 11 values are equally likely and the wait averages 11
        // draws, about 1.1 seconds.
        r = world().random().range(0, DRAW_MAX + 1);
        co_await engine::waitSeconds(DRAW_INTERVAL);
        if (r != CHEER_DRAW) continue;
        if (animator) animator->setBool(CHEER, true);
        if (world().random().range(0, 2) == 1) {
            engine::Vec3 s = transform().localScale();
            s.x = -s.x;
            transform().setLocalScale(s);
        }
        co_return;
    }
}

void SpectatorController::remapReferences(const engine::CloneMap& map) { map.remap(animator); }

}  // namespace game
