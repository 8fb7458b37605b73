/*
 * Walks Bullet's contact manifolds at two moments of a physics step. While bodies are synced, one
 * pass shifts the stored points of compound children that moved, using the lists and the
 * movedEntry indices the sync filled in. Later, just before the solver, the other pass turns
 * points into samples for the contact tracker and deletes those that must not push. Both edit the
 * manifolds in place, so the order matters: the shift must come before the step that refreshes the
 * points.
 */
#include "engine/physics/ManifoldPass.h"

#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsNative.h"

namespace engine {

namespace {
bool hasBody(const Collider::Native& n) { return n.host != nullptr; }
bool hasDynamicBody(const Collider::Native& n) { return n.host && !n.host->native()->isKinematic; }
}  // namespace

void ManifoldPass::sample(btCollisionDispatcher& d, float touchDistance, std::vector<ContactSample>& out) {
    for (int i = 0; i < d.getNumManifolds(); ++i) {
        btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        // Of this manifold's points of one pair in a row only the deepest (the first among
        // equals) is kept, as the tracker would keep it.
        const size_t first = out.size();
        // Backwards: removing a point moves the last one into its place.
        for (int j = m->getNumContacts() - 1; j >= 0; --j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            Collider::Native* c0 = colliderAt(m->getBody0(), p.m_index0);
            Collider::Native* c1 = colliderAt(m->getBody1(), p.m_index1);
            // Samples name the smaller id first, whichever order Bullet holds the bodies in: ids 9
            // and 4 give a = 4, b = 9, with owners exchanged and the normal negated so that it
            // still points from b towards a.
            bool swap = c0 && c1 && c1->id < c0->id;
            if (!c0 || !c1 || c0 == c1 || c0->ignores(c1->id)) {
                m->removeContactPoint(j);
                continue;
            }
            bool trigger = c0->owner->isTrigger || c1->owner->isTrigger;
            // A trigger reports any collider that has a body, kinematic included; a solid pair
            // needs a dynamic one, so kinematic against static gives no sample but keeps its
            // points.
            bool counts = trigger ? hasBody(*c0) || hasBody(*c1) : hasDynamicBody(*c0) || hasDynamicBody(*c1);
            if (counts && p.getDistance() <= touchDistance) {
                const uint64_t a = swap ? c1->id : c0->id, b = swap ? c0->id : c1->id;
                // The size check keeps a sample from an earlier manifold from being overwritten.
                // Distances -0.01, -0.03, -0.02 of one pair push, replace, then skip, leaving
                // -0.03.
                const bool samePair = out.size() > first && out.back().a == a && out.back().b == b;
                // A point no deeper than the pair's one already kept changes nothing.
                if (!samePair || p.getDistance() < out.back().distance) {
                    Vec3 onB = fromBt(p.m_normalWorldOnB);  // points from body 1 towards body 0
                    ContactSample s{a, b, trigger, p.getDistance(),
                                    0.5f * (fromBt(p.getPositionWorldOnA()) + fromBt(p.getPositionWorldOnB())),
                                    swap ? -onB : onB, swap ? c1->owner : c0->owner, swap ? c0->owner : c1->owner};
                    if (samePair)
                        out.back() = s;
                    else
                        out.push_back(s);
                }
            }
            // Must come after the sample is taken: p refers to this slot, which the removal may
            // refill.
            if (trigger) m->removeContactPoint(j);
        }
    }
}

void ManifoldPass::carry(btCollisionDispatcher& d, const std::vector<BodyMoves>& bodies,
                         std::vector<ChildMove>& moves) {
    auto entryOf = [&bodies](const btCollisionObject* o) -> const BodyMoves* {
        // Static colliders have another user pointer type, so the index is tested before the cast.
        if (o->getUserIndex() != NATIVE_BODY) return nullptr;
        const int e = static_cast<const RigidBody::Native*>(o->getUserPointer())->movedEntry;
        return e >= 0 ? &bodies[size_t(e)] : nullptr;
    };
    for (int i = 0; i < d.getNumManifolds(); ++i) {
        btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        const BodyMoves* sides[2] = {entryOf(m->getBody0()), entryOf(m->getBody1())};
        for (int side = 0; side < 2; ++side) {
            if (!sides[side]) continue;
            for (int j = 0; j < m->getNumContacts(); ++j) {
                btManifoldPoint& p = m->getContactPoint(j);
                const int index = side == 0 ? p.m_index0 : p.m_index1;
                for (size_t k = sides[side]->begin; k < sides[side]->end; ++k)
                    if (ChildMove& move = moves[k]; move.index == index) {
                        if (!move.moveKnown) {
                            // With before at x = 1 and after at x = 3, unrotated, a point at x =
                            // 1.5 in the body's frame lands at 3.5.
                            move.move = move.after * move.before.inverse();
                            move.moveKnown = true;
                        }
                        btVector3& local = side == 0 ? p.m_localPointA : p.m_localPointB;
                        local = move.move * local;
                    }
            }
        }
    }
}

}  // namespace engine
