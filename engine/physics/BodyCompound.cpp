/*
 * Keeps a compound's outer bounds current as children move, by caching one box per child. A caller
 * moves children with moveChild, then calls refitLocalAabb once to fold the cached boxes together.
 * Bullet's update revision tells whether the cache still matches the child list; on a mismatch the
 * full recalculation runs and refills it.
 */
#include "engine/physics/BodyCompound.h"

namespace engine {

BodyCompound::BodyCompound() : btCompoundShape(true, 4) {}

void BodyCompound::moveChild(int index, const btTransform& t) {
    btCompoundShapeChild& child = m_children[index];
    child.m_transform = t;
    btVector3 low, high;
    child.m_childShape->getAabb(t, low, high);
    if (m_dynamicAabbTree) {
        ATTRIBUTE_ALIGNED16(btDbvtVolume) bounds = btDbvtVolume::FromMM(low, high);
        m_dynamicAabbTree->update(child.m_node, bounds);
    }
    // A stale cache is left alone, since its slots may belong to other children; refitLocalAabb
    // will rebuild it.
    if (keptRevision_ == getUpdateRevision() && size_t(index) < kept_.size()) kept_[size_t(index)] = Bounds{low, high};
}

void BodyCompound::refitLocalAabb() {
    if (keptRevision_ != getUpdateRevision() || kept_.size() != size_t(m_children.size())) {
        recalculateLocalAabb();
        return;
    }
    // The same fold as the recalculation: from the largest box down, child by child, axis by axis.
    m_localAabbMin = btVector3(btScalar(BT_LARGE_FLOAT), btScalar(BT_LARGE_FLOAT), btScalar(BT_LARGE_FLOAT));
    m_localAabbMax = btVector3(btScalar(-BT_LARGE_FLOAT), btScalar(-BT_LARGE_FLOAT), btScalar(-BT_LARGE_FLOAT));
    for (const Bounds& b : kept_)
        for (int axis = 0; axis < 3; ++axis) {
            if (m_localAabbMin[axis] > b.low[axis]) m_localAabbMin[axis] = b.low[axis];
            if (m_localAabbMax[axis] < b.high[axis]) m_localAabbMax[axis] = b.high[axis];
        }
}

void BodyCompound::recalculateLocalAabb() {
    // Bullet sets the compound's own bounds here; the loop below only fills the cache.
    btCompoundShape::recalculateLocalAabb();
    kept_.resize(size_t(m_children.size()));
    for (int i = 0; i < m_children.size(); ++i) {
        Bounds& b = kept_[size_t(i)];
        m_children[i].m_childShape->getAabb(m_children[i].m_transform, b.low, b.high);
    }
    keptRevision_ = getUpdateRevision();
}

}  // namespace engine
