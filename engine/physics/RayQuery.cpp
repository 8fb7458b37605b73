/*
 * Casts one ray through a Bullet collision world and turns the nearest accepted hit into engine
 * terms. closest() hands Bullet a ClosestHit callback, which filters triggers and remembers the
 * collider and triangle of the latest hit it accepts. For a collider with mesh data,
 * textureCoordAt() then rebuilds the barycentric weights at the hit point and blends the mesh's
 * uvs with them.
 */
#include "engine/physics/RayQuery.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsNative.h"
#include "engine/render/Mesh.h"

namespace engine {

namespace {

class ClosestHit : public btCollisionWorld::ClosestRayResultCallback {
public:
    ClosestHit(const btVector3& from, const btVector3& to, bool hitTriggers)
        : ClosestRayResultCallback(from, to), hitTriggers_(hitTriggers) {
        // The default sub-simplex cast is off by millimetres on boxes; GJK is exact enough.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    // Set together with Bullet's own hit record, so both describe the same hit; null until one is
    // accepted.
    Collider::Native* collider = nullptr;
    int triangle = -1;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
        // The user pointer is read as a Collider::Native only after the user index has confirmed
        // that kind of object.
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == NATIVE_STATIC_COLLIDER && !hitTriggers_)
            return !static_cast<const Collider::Native*>(o->getUserPointer())->owner->isTrigger;
        return true;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound Bullet puts the child index in m_triangleIndex; for a mesh, the triangle.
        int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider::Native* c = colliderAt(r.m_collisionObject, part);
        // Returning the unchanged fraction leaves the ray unclipped, so something behind a skipped
        // trigger can still be hit. Triggers inside a compound are caught here, since the
        // broadphase test sees only the whole body.
        if (!c || (c->owner->isTrigger && !hitTriggers_)) return m_closestHitFraction;  // keep looking
        collider = c;
        // On a body the part is a child index, not a triangle, so it must not be passed on as one.
        triangle = r.m_collisionObject->getUserIndex() == NATIVE_STATIC_COLLIDER ? part : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }

private:
    bool hitTriggers_;
};

}  // namespace

bool RayQuery::closest(btCollisionWorld& world, const Vec3& origin, const Vec3& direction, float distance,
                       bool hitTriggers, RaycastHit& hit) {
    btVector3 from = toBt(origin);
    btVector3 to = toBt(origin + direction * distance);
    ClosestHit cb(from, to, hitTriggers);
    world.rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.collider) return false;
    Collider& c = *cb.collider->owner;
    hit = RaycastHit{};
    hit.collider = &c;
    hit.gameObject = &c.gameObject();
    hit.point = fromBt(cb.m_hitPointWorld);
    hit.normal = vecNormalized(fromBt(cb.m_hitNormalWorld));
    // The fraction runs from 0 to 1 along the ray: 0.25 of a 40 unit cast is 10 units. This holds
    // only for a unit direction.
    hit.distance = cb.m_closestHitFraction * distance;
    if (cb.collider->meshData) {
        hit.triangleIndex = cb.triangle;
        textureCoordAt(c, cb.triangle, hit.point, hit.textureCoord);
    }
    return true;
}

bool RayQuery::textureCoordAt(const Collider& collider, int triangle, const Vec3& p, Vec2& uv) {
    const Collider::Native* n = collider.native();
    if (!n || !n->meshData || !n->object) return false;
    const MeshShapeData& d = *n->meshData;
    const Mesh& mesh = *d.mesh;
    // Twelve indices hold triangles 0 to 3; triangle 4 would need index 14 and is refused.
    if (triangle < 0 || size_t(triangle) * 3 + 2 >= d.indices.size()) return false;
    // The shape's vertices are already scaled, so only the rigid pose is undone.
    Vec3 local = fromBt(n->object->getWorldTransform().invXform(toBt(p)));
    int i0 = d.indices[size_t(triangle) * 3], i1 = d.indices[size_t(triangle) * 3 + 1],
        i2 = d.indices[size_t(triangle) * 3 + 2];
    size_t nuv = mesh.uvs.size();
    // A negative index wraps to a huge size_t and fails here too.
    if (size_t(i0) >= nuv || size_t(i1) >= nuv || size_t(i2) >= nuv) return false;
    Vec3 a = d.vertex(i0), e0 = d.vertex(i1) - a, e1 = d.vertex(i2) - a, q = local - a;
    float d00 = glm::dot(e0, e0), d01 = glm::dot(e0, e1), d11 = glm::dot(e1, e1);
    float d20 = glm::dot(q, e0), d21 = glm::dot(q, e1);
    // Zero when the triangle has no area, where no weights exist. With e0 = (2,0,0), e1 = (0,2,0)
    // and q = (1,0.5,0), den is 16 and the weights are w1 = 0.5, w2 = 0.25, w0 = 0.25.
    float den = d00 * d11 - d01 * d01;
    if (den == 0.0f) return false;
    float w1 = (d11 * d20 - d01 * d21) / den;
    float w2 = (d00 * d21 - d01 * d20) / den;
    float w0 = 1.0f - w1 - w2;
    uv = w0 * mesh.uvs[size_t(i0)] + w1 * mesh.uvs[size_t(i1)] + w2 * mesh.uvs[size_t(i2)];
    return true;
}

}  // namespace engine
