#pragma once
#include <cstdint>
#include <cstring>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

/// Which axes a turn or move is measured in.
enum class Space { Self, World };

/// Position, rotation and scale of a scene object relative to its parent.
/// World values are derived through the parent chain; setters keep the parent.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    /// The object this transform belongs to.
    GameObject& gameObject() const { return *owner_; }

    /// World position.
    Vec3 position() const;
    void setPosition(const Vec3& p);
    /// World rotation.
    Quat rotation() const;
    void setRotation(const Quat& q);
    /// World Euler angles in degrees, each in [0, 360).
    Vec3 eulerAngles() const;
    /// eulerAngles().x alone (the same bits), for a caller that only needs the pitch.
    float eulerAngleX() const;
    /// eulerAngles() with y replaced by `yaw` (x and z the same bits), for a caller that
    /// turns to a heading of its own and keeps pitch and roll.
    Vec3 eulerAnglesWithYaw(float yaw) const;
    void setEulerAngles(const Vec3& e);

    /// Position relative to the parent (scaled parent space).
    const Vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& p) {
        if (std::memcmp(&p, &localPosition_, sizeof p) == 0) return;  // the same bits: nothing changes
        localPosition_ = p;
        ++changes_;
    }
    /// Rotation relative to the parent.
    const Quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q) { holdRotation(glm::normalize(q)); }
    /// Local Euler angles in degrees, each in [0, 360). Setting the angles last set, with
    /// nothing set since, changes nothing.
    Vec3 localEulerAngles() const;
    void setLocalEulerAngles(const Vec3& e);
    /// Scale relative to the parent.
    const Vec3& localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s) {
        if (std::memcmp(&s, &localScale_, sizeof s) == 0) return;  // the same bits: nothing changes
        localScale_ = s;
        ++changes_;
        ++scaleChanges_;
    }
    /// Sets the three local values exactly as given, with no normalising: for putting back a
    /// pose read from the getters bit for bit.
    void setLocalExact(const Vec3& position, const Quat& rotation, const Vec3& scale) {
        setLocalPosition(position);
        holdRotation(rotation);
        setLocalScale(scale);
    }
    /// Counts the calls that set any local value (scaleChanges: the local scale), leaving out
    /// those that set what was already held. Both only grow, so a sum of them over a parent
    /// chain stays the same only while no value in it changed.
    uint64_t changes() const { return changes_; }
    uint64_t scaleChanges() const { return scaleChanges_; }
    /// Product of the scales up the parent chain.
    Vec3 lossyScale() const;

    /// World axes of this object.
    Vec3 right() const;
    Vec3 up() const;
    Vec3 forward() const;

    /// Turns by Euler angles (degrees, z then x then y) about own axes or world axes.
    void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    /// Turns by `degrees` about `axis`, given in own or world axes.
    void rotate(const Vec3& axis, float degrees, Space space = Space::Self);
    /// Turns by the rotation `q` about own or world axes: the same as the forms above given
    /// the rotation they build, for a caller that turns by the same one every step.
    void rotate(const Quat& q, Space space = Space::Self);
    /// Moves by `delta`, given in own axes or world axes.
    void translate(const Vec3& delta, Space space = Space::Self);
    /// Turns so forward points at `target` with up as close to `worldUp` as possible.
    void lookAt(const Vec3& target, const Vec3& worldUp = VEC_UP);

    /// Local-to-world matrix.
    Mat4 localToWorld() const;
    /// A point in this object's space converted to world space, and back.
    Vec3 transformPoint(const Vec3& p) const;
    Vec3 inverseTransformPoint(const Vec3& p) const;
    /// A direction rotated into world space (no scale), and back.
    Vec3 transformDirection(const Vec3& d) const;
    Vec3 inverseTransformDirection(const Vec3& d) const;

    /// Local-to-parent matrix: translation × rotation × scale, remembered while no local value
    /// changes. localToWorld is the parent's localToWorld times this, so a caller that keeps
    /// the parent's gets the same matrix.
    const Mat4& localMatrix() const;

private:
    /// Holds `q` (already normalised as wanted) as the local rotation, counting a change only
    /// when its bits differ from those held.
    void holdRotation(const Quat& q) {
        if (std::memcmp(&q, &localRotation_, sizeof q) == 0) return;
        localRotation_ = q;
        ++changes_;
        ++rotationChanges_;
    }
    /// Brings the remembered world values of this transform and every ancestor up to date
    /// with the chain (dropping those that no longer hold) and returns this one's version.
    uint64_t validate() const;
    /// The same for the world rotation alone, which only local rotations move.
    uint64_t validateRotation() const;
    // World values computed exactly as from scratch (parent's value, then this level), on
    // a chain already validated.
    const Mat4& worldMatrix() const;
    const Quat& worldRotation() const;
    const Vec3& worldScale() const;

    GameObject* owner_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    uint64_t changes_ = 0;
    uint64_t scaleChanges_ = 0;
    uint64_t rotationChanges_ = 0;  ///< counts the calls that set the local rotation
    /// The angles of the last setLocalEulerAngles, whose rotation is still held while
    /// changes_ is still eulerChanges_.
    Vec3 lastEuler_{0.0f};
    uint64_t eulerChanges_ = ~uint64_t(0);

    // Remembered derived values. The world values hold while the chain is the one seen at
    // `cacheVersion_`: this transform's changes_ was `cacheChanges_`, its parent
    // `cacheParent_` and that parent's version `cacheParentVersion_`. Versions are unique in
    // the process, so a new version anywhere up the chain reaches every descendant.
    mutable Mat4 local_{1.0f};
    mutable uint64_t localChanges_ = ~uint64_t(0);  ///< changes_ when local_ was built
    mutable Mat4 world_{1.0f};
    mutable Mat4 inverseWorld_{1.0f};
    mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Vec3 worldScale_{1.0f};
    mutable Vec3 worldPosition_{0.0f};
    mutable uint64_t cacheVersion_ = 0;
    mutable uint64_t cacheChanges_ = ~uint64_t(0);
    mutable const Transform* cacheParent_ = nullptr;
    mutable uint64_t cacheParentVersion_ = 0;
    // The world rotation and its Euler angles hold while the rotations up the chain are those
    // seen at `rotationCacheVersion_` (positions and scales never move them).
    mutable Vec3 worldEuler_{0.0f};
    mutable Vec3 worldForward_{0.0f, 0.0f, 1.0f};
    mutable uint64_t rotationCacheVersion_ = 0;
    mutable uint64_t rotationCacheChanges_ = ~uint64_t(0);
    mutable const Transform* rotationCacheParent_ = nullptr;
    mutable uint64_t rotationCacheParentVersion_ = 0;
    mutable bool haveEuler_ = false;
    mutable bool haveForward_ = false;
    mutable bool haveWorld_ = false;
    mutable bool havePosition_ = false;
    mutable bool haveInverse_ = false;
    mutable bool haveRotation_ = false;
    mutable bool haveScale_ = false;
};

}  // namespace engine
