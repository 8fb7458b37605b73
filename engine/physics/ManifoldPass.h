#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include <LinearMath/btTransform.h>

#include "engine/physics/ContactTracker.h"

class btCollisionDispatcher;
class btCollisionObject;

namespace engine {

/// Work on Bullet's contact manifolds that Bullet does not do for us: per-collider
/// pair filtering and contact reading, and carrying contacts along with compound
/// children that moved inside their body.
class ManifoldPass {
public:
    /// A moved compound child: its index and its poses in the body's frame before and after.
    /// Its move (after * before⁻¹) is worked out by the carry on first use: most moved children
    /// (a chest in the air) hold no contact point.
    struct ChildMove {
        int index = 0;
        btTransform before;
        btTransform after;
        btTransform move;
        bool moveKnown = false;
        ChildMove(int i, const btTransform& from, const btTransform& to) : index(i), before(from), after(to) {}
    };

    /// Between the narrow phase and the solver: removes the points of ignored pairs (each
    /// collider's Native::ignoredWith) and of triggers (so neither pushes) and appends one
    /// sample per touching point (separation <= `touchDistance`) that involves a body (a
    /// dynamic one for solid pairs).
    static void sample(btCollisionDispatcher& d, float touchDistance, std::vector<ContactSample>& out);
    /// The moved children of one body: entries [begin, end) of a list of moves.
    struct BodyMoves {
        size_t begin = 0;
        size_t end = 0;
    };
    /// Bullet keeps contact points in the body's frame, so a child moved within its
    /// body would keep touching where it was (a lifted foot would never leave the
    /// ground). Moves the points of each moved child with it, in one pass over the
    /// manifolds for every body whose RigidBody::Native::movedEntry names its entry in
    /// `bodies`; Bullet's refresh in the next narrow phase then drops those that no
    /// longer touch.
    static void carry(btCollisionDispatcher& d, const std::vector<BodyMoves>& bodies,
                      std::vector<ChildMove>& moves);
};

}  // namespace engine
