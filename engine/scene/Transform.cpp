/*
 * Derives world position, rotation and scale from local values up the parent chain and remembers
 * each result until something in the chain changes. Public getters first call validate or
 * validateRotation, which climb to the root and drop outdated results; worldMatrix, worldRotation
 * and worldScale then fill in what is asked for and rely on that having happened. World setters
 * convert through the parent into a local value, whose setter counts the change that the next
 * validation notices. The remembered values are mutable, so even const getters write.
 */
#include "engine/scene/Transform.h"

#include <atomic>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/GameObject.h"

namespace engine {

static const Transform* parentOf(const Transform& t) {
    GameObject* p = t.gameObject().parent();
    return p ? &p->transform() : nullptr;
}

// Versions of remembered world values, unique across every world in the process (worlds
// on other threads take theirs from the same counter).
static uint64_t nextVersion() {
    // Results start at 1, which leaves 0 free to stand for "no parent" in the version fields.
    // Relaxed order is enough because only uniqueness matters.
    static std::atomic<uint64_t> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

const Mat4& Transform::localMatrix() const {
    if (localChanges_ != changes_) {
        // A point is scaled first, then turned, then moved: with scale 2, no rotation and position
        // (5, 0, 0), the point (1, 0, 0) lands on (7, 0, 0).
        Mat4 m = glm::translate(Mat4(1.0f), localPosition_);
        m = m * glm::mat4_cast(localRotation_);
        local_ = glm::scale(m, localScale_);
        localChanges_ = changes_;
    }
    return local_;
}

uint64_t Transform::validate() const {
    const Transform* p = parentOf(*this);
    // The parent goes first because its version is part of the test below. When a grandparent
    // moves it takes a new version, the parent sees the mismatch and takes one too, and so does
    // this transform.
    const uint64_t parentVersion = p ? p->validate() : 0;
    if (cacheChanges_ != changes_ || cacheParent_ != p || cacheParentVersion_ != parentVersion) {
        cacheChanges_ = changes_;
        cacheParent_ = p;
        cacheParentVersion_ = parentVersion;
        cacheVersion_ = nextVersion();
        haveWorld_ = havePosition_ = haveInverse_ = haveScale_ = false;
    }
    return cacheVersion_;
}

uint64_t Transform::validateRotation() const {
    const Transform* p = parentOf(*this);
    const uint64_t parentVersion = p ? p->validateRotation() : 0;
    // Tests rotationChanges_ rather than changes_, so an object that only moves keeps its world
    // rotation, Euler angles and forward axis.
    if (rotationCacheChanges_ != rotationChanges_ || rotationCacheParent_ != p ||
        rotationCacheParentVersion_ != parentVersion) {
        rotationCacheChanges_ = rotationChanges_;
        rotationCacheParent_ = p;
        rotationCacheParentVersion_ = parentVersion;
        rotationCacheVersion_ = nextVersion();
        haveRotation_ = haveEuler_ = haveForward_ = false;
    }
    return rotationCacheVersion_;
}

const Mat4& Transform::worldMatrix() const {
    if (!haveWorld_) {
        const Transform* p = parentOf(*this);
        world_ = p ? p->worldMatrix() * localMatrix() : localMatrix();
        haveWorld_ = true;
    }
    return world_;
}

const Quat& Transform::worldRotation() const {
    if (!haveRotation_) {
        const Transform* p = parentOf(*this);
        // Normalised at each level below the root, so rounding does not build up down a deep
        // chain.
        worldRotation_ = p ? glm::normalize(p->worldRotation() * localRotation_) : localRotation_;
        haveRotation_ = true;
    }
    return worldRotation_;
}

const Vec3& Transform::worldScale() const {
    if (!haveScale_) {
        const Transform* p = parentOf(*this);
        // Multiplies axis by axis and ignores rotation between levels: 2 above 3 gives 6.
        worldScale_ = p ? p->worldScale() * localScale_ : localScale_;
        haveScale_ = true;
    }
    return worldScale_;
}

Mat4 Transform::localToWorld() const {
    validate();
    return worldMatrix();
}

Vec3 Transform::position() const {
    const Transform* p = parentOf(*this);
    if (!p) return localPosition_;
    // Read several times a step (speed, lane, timing) between moves.
    validate();
    if (!havePosition_) {
        // Only the parent's matrix is needed, since an object's own rotation and scale do not move
        // its origin. The w of 1 lets the parent's translation apply.
        worldPosition_ = Vec3(p->worldMatrix() * Vec4(localPosition_, 1.0f));
        havePosition_ = true;
    }
    return worldPosition_;
}

void Transform::setPosition(const Vec3& pos) {
    const Transform* p = parentOf(*this);
    setLocalPosition(p ? p->inverseTransformPoint(pos) : pos);
}

Quat Transform::rotation() const {
    validateRotation();
    return worldRotation();
}

void Transform::setRotation(const Quat& q) {
    const Transform* p = parentOf(*this);
    // World rotation is parent times local, so local is the inverse parent times q. Under a parent
    // turned 30 degrees about y, asking for 90 about y holds 60.
    holdRotation(glm::normalize(p ? glm::inverse(p->rotation()) * q : q));
}

Vec3 Transform::eulerAngles() const {
    validateRotation();
    if (!haveEuler_) {
        worldEuler_ = eulerFromQuat(worldRotation());
        haveEuler_ = true;
    }
    return worldEuler_;
}
float Transform::eulerAngleX() const {
    validateRotation();
    // Takes x from the full angles if they are already worked out; otherwise computes x alone and
    // leaves haveEuler_ unset.
    return haveEuler_ ? worldEuler_.x : eulerXFromQuat(worldRotation());
}
Vec3 Transform::eulerAnglesWithYaw(float yaw) const {
    validateRotation();
    return haveEuler_ ? Vec3(worldEuler_.x, yaw, worldEuler_.z) : eulerFromQuatWithYaw(worldRotation(), yaw);
}
void Transform::setEulerAngles(const Vec3& e) { setRotation(quatFromEuler(e)); }
Vec3 Transform::localEulerAngles() const { return eulerFromQuat(localRotation_); }
void Transform::setLocalEulerAngles(const Vec3& e) {
    // A rig sets every bone each step, most to the angles they already hold.
    if (eulerChanges_ == changes_ && std::memcmp(&e, &lastEuler_, sizeof e) == 0) return;
    holdRotation(quatFromEuler(e));
    lastEuler_ = e;
    // Read after holdRotation, which may have raised changes_. A later move or scale change also
    // raises it, so the next call with equal angles rebuilds the rotation, and holdRotation then
    // compares the bits.
    eulerChanges_ = changes_;
}

Vec3 Transform::lossyScale() const {
    validate();
    return worldScale();
}

Vec3 Transform::right() const { return rotation() * VEC_RIGHT; }
Vec3 Transform::up() const { return rotation() * VEC_UP; }
Vec3 Transform::forward() const {
    // Read several times a step (friction, speed limits, pushes) between turns.
    validateRotation();
    if (!haveForward_) {
        worldForward_ = worldRotation() * VEC_FORWARD;
        haveForward_ = true;
    }
    return worldForward_;
}

void Transform::rotate(const Vec3& e, Space space) { rotate(quatFromEuler(e), space); }

void Transform::rotate(const Vec3& axis, float degrees, Space space) { rotate(quatAngleAxis(degrees, axis), space); }

void Transform::rotate(const Quat& q, Space space) {
    if (space == Space::Self) {
        // Multiplying on the right turns about own axes; the world case below multiplies the world
        // rotation on the left.
        holdRotation(glm::normalize(localRotation_ * q));
    } else {
        setRotation(q * rotation());
    }
}

void Transform::translate(const Vec3& d, Space space) {
    // A Self move is turned but not scaled, so a delta of length 2 covers 2 world units whatever
    // the object's scale.
    setPosition(position() + (space == Space::Self ? rotation() * d : d));
}

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
    Vec3 f = target - position();
    // A target at the object's own position gives no direction, so the rotation is kept.
    if (glm::length(f) <= 1e-6f) return;
    setRotation(quatLookRotation(f, worldUp));
}

Vec3 Transform::transformPoint(const Vec3& p) const {
    validate();
    return Vec3(worldMatrix() * Vec4(p, 1.0f));
}
Vec3 Transform::inverseTransformPoint(const Vec3& p) const {
    validate();
    // A child's setPosition comes through here on its parent, so one inverse serves all the
    // children until the chain changes.
    if (!haveInverse_) {
        inverseWorld_ = glm::inverse(worldMatrix());
        haveInverse_ = true;
    }
    return Vec3(inverseWorld_ * Vec4(p, 1.0f));
}
Vec3 Transform::transformDirection(const Vec3& d) const { return rotation() * d; }
// Undoes the rotation alone, so the vector keeps its length.
Vec3 Transform::inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

}  // namespace engine
