/*
 * Each physics step pushes the body down; a magnitude of 2 gives 20 force units.
 */
#include "game/racer/GravityModifier.h"

namespace game {

void GravityModifier::fixedUpdate() {
    if (!rb) return;
    rb->addForce(-engine::VEC_UP * 10.0f * magnitude, engine::ForceMode::Force);
}

void GravityModifier::remapReferences(const engine::CloneMap& map) { map.remap(rb); }

}  // namespace game
