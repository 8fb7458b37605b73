#include "engine/scene/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/GameObject.h"

namespace engine {

static const Transform* parentOf(const Transform& t) {
    GameObject* p = t.gameObject().parent();
    return p ? &p->transform() : nullptr;
}

Mat4 Transform::localMatrix() const {
    Mat4 m = glm::translate(Mat4(1.0f), localPosition_);
    m = m * glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

Mat4 Transform::localToWorld() const {
    const Transform* p = parentOf(*this);
    return p ? p->localToWorld() * localMatrix() : localMatrix();
}

Vec3 Transform::position() const {
    const Transform* p = parentOf(*this);
    return p ? p->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(const Vec3& pos) {
    const Transform* p = parentOf(*this);
    localPosition_ = p ? p->inverseTransformPoint(pos) : pos;
    ++changes_;
}

Quat Transform::rotation() const {
    const Transform* p = parentOf(*this);
    return p ? glm::normalize(p->rotation() * localRotation_) : localRotation_;
}

void Transform::setRotation(const Quat& q) {
    const Transform* p = parentOf(*this);
    localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * q : q);
    ++changes_;
}

Vec3 Transform::eulerAngles() const { return eulerFromQuat(rotation()); }
void Transform::setEulerAngles(const Vec3& e) { setRotation(quatFromEuler(e)); }
Vec3 Transform::localEulerAngles() const { return eulerFromQuat(localRotation_); }
void Transform::setLocalEulerAngles(const Vec3& e) {
    // A rig sets every bone each step, most to the angles they already hold.
    if (eulerChanges_ == changes_ && std::memcmp(&e, &lastEuler_, sizeof e) == 0) return;
    localRotation_ = quatFromEuler(e);
    ++changes_;
    lastEuler_ = e;
    eulerChanges_ = changes_;
}

Vec3 Transform::lossyScale() const {
    const Transform* p = parentOf(*this);
    return p ? p->lossyScale() * localScale_ : localScale_;
}

Vec3 Transform::right() const { return rotation() * VEC_RIGHT; }
Vec3 Transform::up() const { return rotation() * VEC_UP; }
Vec3 Transform::forward() const { return rotation() * VEC_FORWARD; }

void Transform::rotate(const Vec3& e, Space space) {
    Quat q = quatFromEuler(e);
    if (space == Space::Self) {
        localRotation_ = glm::normalize(localRotation_ * q);
        ++changes_;
    } else {
        setRotation(q * rotation());
    }
}

void Transform::rotate(const Vec3& axis, float degrees, Space space) {
    Quat q = quatAngleAxis(degrees, axis);
    if (space == Space::Self) {
        localRotation_ = glm::normalize(localRotation_ * q);
        ++changes_;
    } else {
        setRotation(q * rotation());
    }
}

void Transform::translate(const Vec3& d, Space space) {
    setPosition(position() + (space == Space::Self ? rotation() * d : d));
}

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
    Vec3 f = target - position();
    if (glm::length(f) <= 1e-6f) return;
    setRotation(quatLookRotation(f, worldUp));
}

Vec3 Transform::transformPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1.0f)); }
Vec3 Transform::inverseTransformPoint(const Vec3& p) const {
    return Vec3(glm::inverse(localToWorld()) * Vec4(p, 1.0f));
}
Vec3 Transform::transformDirection(const Vec3& d) const { return rotation() * d; }
Vec3 Transform::inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

}  // namespace engine
