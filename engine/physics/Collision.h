#pragma once
#include <string>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class GameObject;
class RigidBody;

/// A solid contact as a handler sees it: the other side's collider, object and tag.
struct Collision {
    Collider* collider = nullptr;      ///< the other collider
    GameObject* gameObject = nullptr;  ///< the other collider's object
    RigidBody* rigidBody = nullptr;    ///< the other side's body, or nullptr when static
    std::string tag;                   ///< the other collider's object's tag
    Collider* thisCollider = nullptr;  ///< our collider in the contact
    Vec3 point{0.0f};                  ///< a world contact point
    Vec3 normal{0.0f};                 ///< world normal, pointing from the other side to us
};

/// A ray-cast result.
struct RaycastHit {
    Collider* collider = nullptr;      ///< the collider hit (a body's child collider itself)
    GameObject* gameObject = nullptr;  ///< that collider's object
    Vec3 point{0.0f};                  ///< world hit point
    Vec3 normal{0.0f};                 ///< unit world surface normal at the hit
    float distance = 0.0f;             ///< from the ray's origin, world units
    Vec2 textureCoord{0.0f};  ///< interpolated texture coordinates (mesh colliders with uvs only)
    int triangleIndex = -1;   ///< mesh colliders only
};

/// How addForce applies a vector.
enum class ForceMode {
    Force,           ///< continuous force over the step (mass-dependent)
    Impulse,         ///< instant change of momentum (mass-dependent)
    Acceleration,    ///< continuous, ignores mass
    VelocityChange,  ///< instant, ignores mass
};

}  // namespace engine
