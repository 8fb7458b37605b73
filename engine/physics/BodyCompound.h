#pragma once
#include <btBulletCollisionCommon.h>

#include <vector>

namespace engine {

/// A rigid body's compound shape that keeps the bounds of each child as last worked out.
/// Moving some children and then refitting gives, bit for bit, the child transforms, the
/// tree and the bounds that moving them with updateChildTransform and recalculating the
/// bounds from every child would, without asking the unmoved children again.
ATTRIBUTE_ALIGNED16(class) BodyCompound : public btCompoundShape {
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();

    /// An empty compound with its tree of child bounds.
    BodyCompound();

    /// Sets child `index`'s transform and fits its leaf of the tree to its new bounds (which
    /// are kept); the compound's own bounds stay as they were until refitLocalAabb.
    void moveChild(int index, const btTransform& t);
    /// The compound's bounds from the kept child bounds; from every child again when children
    /// were added or removed since they were kept.
    void refitLocalAabb();
    /// Bullet's recalculation from every child, keeping each child's bounds.
    void recalculateLocalAabb() override;

private:
    struct Bounds {
        btVector3 low;
        btVector3 high;
    };
    std::vector<Bounds> kept_;  ///< per child, in child order, while keptRevision_ holds
    int keptRevision_ = -1;     ///< getUpdateRevision() when kept_ was filled; -1: not filled
};

}  // namespace engine
