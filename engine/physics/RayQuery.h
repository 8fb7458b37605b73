#pragma once
#include "engine/physics/Collision.h"

class btCollisionWorld;

namespace engine {

/// The closest-hit ray cast against a Bullet world whose objects carry our natives:
/// resolves the hit collider (a compound body's child included), the triangle of a
/// mesh collider and the texture coordinates there.
class RayQuery {
public:
    /// Casts from `origin` along unit `direction` for `distance` units. Triggers are
    /// skipped unless `hitTriggers`. Fills `hit` and returns true on a hit.
    static bool closest(btCollisionWorld& world, const Vec3& origin, const Vec3& direction, float distance,
                        bool hitTriggers, RaycastHit& hit);
    /// Texture coordinates at world point `p` on triangle `triangle` of a static mesh
    /// collider, from the barycentric position; false without uvs.
    static bool textureCoordAt(const Collider& mesh, int triangle, const Vec3& p, Vec2& uv);
};

}  // namespace engine
