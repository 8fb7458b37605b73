#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/physics/BodyCompound.h"
#include "engine/core/Random.h"

using namespace engine;

namespace {

bool sameBits(const btVector3& a, const btVector3& b) {
    return std::memcmp(&a, &b, 3 * sizeof(btScalar)) == 0;
}

// The tree's shape and every node's bounds, bit for bit.
bool sameTree(const btDbvtNode* a, const btDbvtNode* b) {
    if (!a || !b) return a == b;
    if (!sameBits(a->volume.Mins(), b->volume.Mins()) || !sameBits(a->volume.Maxs(), b->volume.Maxs())) return false;
    if (a->isleaf() != b->isleaf()) return false;
    if (a->isleaf()) return a->dataAsInt == b->dataAsInt;
    return sameTree(a->childs[0], b->childs[0]) && sameTree(a->childs[1], b->childs[1]);
}

btTransform pose(Random& r) {
    btQuaternion q(r.range(-1.0f, 1.0f), r.range(-1.0f, 1.0f), r.range(-1.0f, 1.0f), r.range(0.1f, 1.0f));
    q.normalize();
    return btTransform(q, btVector3(r.range(-2.0f, 2.0f), r.range(-0.5f, 3.0f), r.range(-2.0f, 2.0f)));
}

// A racer-like set of children: a torso capsule, two foot boxes, a chest sphere, and a block.
struct Children {
    btCapsuleShape torso{0.35f, 1.6f};
    btBoxShape footR{btVector3(0.14f, 0.07f, 0.275f)};
    btBoxShape footL{btVector3(0.14f, 0.07f, 0.275f)};
    btSphereShape chest{0.3f};
    btBoxShape block{btVector3(0.5f, 0.1f, 0.3f)};
    std::vector<btCollisionShape*> all() { return {&torso, &footR, &footL, &chest, &block}; }
};

}  // namespace

// Steps of random moves of random subsets of children, with the membership rebuilt now and
// then: the kept bounds must give what Bullet's own update and recalculation give.
TEST(BodyCompound, MovesAndRefitsAsBulletsOwnUpdateAndRecalculation) {
    Random r(17);
    Children shapes;
    BodyCompound ours;
    btCompoundShape theirs(true, 4);
    std::vector<btCollisionShape*> members = shapes.all();
    auto rebuild = [&](size_t count) {
        for (btCompoundShape* cs : {static_cast<btCompoundShape*>(&ours), &theirs})
            while (cs->getNumChildShapes() > 0) cs->removeChildShapeByIndex(cs->getNumChildShapes() - 1);
        for (size_t i = 0; i < count; ++i) {
            const btTransform t = pose(r);
            ours.addChildShape(t, members[i]);
            theirs.addChildShape(t, members[i]);
        }
        ours.recalculateLocalAabb();
        theirs.recalculateLocalAabb();
    };
    rebuild(4);
    for (int step = 0; step < 400; ++step) {
        if (step % 97 == 96) rebuild(size_t(r.range(1, 6)));
        for (int i = 0; i < ours.getNumChildShapes(); ++i) {
            if (r.value() < 0.5f) continue;
            const btTransform t = pose(r);
            ours.moveChild(i, t);
            theirs.updateChildTransform(i, t, false);
        }
        ours.refitLocalAabb();
        theirs.recalculateLocalAabb();
        btVector3 oursMin, oursMax, theirsMin, theirsMax;
        const btTransform at = pose(r);
        ours.getAabb(at, oursMin, oursMax);
        theirs.getAabb(at, theirsMin, theirsMax);
        ASSERT_TRUE(sameBits(oursMin, theirsMin) && sameBits(oursMax, theirsMax)) << "step " << step;
        ASSERT_TRUE(sameTree(ours.getDynamicAabbTree()->m_root, theirs.getDynamicAabbTree()->m_root)) << "step " << step;
        for (int i = 0; i < ours.getNumChildShapes(); ++i)
            ASSERT_TRUE(ours.getChildTransform(i) == theirs.getChildTransform(i));
    }
}

// Children added after the bounds were kept are asked again on the next refit.
TEST(BodyCompound, RefitAfterAddingAChildCoversIt) {
    Children shapes;
    BodyCompound ours;
    ours.addChildShape(btTransform::getIdentity(), &shapes.torso);
    ours.recalculateLocalAabb();
    ours.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(5.0f, 0.0f, 0.0f)), &shapes.chest);
    ours.refitLocalAabb();
    btVector3 low, high;
    ours.getAabb(btTransform::getIdentity(), low, high);
    EXPECT_GE(high.x(), 5.3f - 1e-4f);
}
