#include "engine/physics/ShapeBuilder.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"

namespace engine {

namespace {
// Bullet's default margin; shrunk for small boxes so the margin stays inside the box.
constexpr float DEFAULT_MARGIN = 0.04f;
// Below this a dimension is treated as this: Bullet needs non-degenerate shapes.
constexpr float MIN_EXTENT = 1.0e-4f;

// How far above its surface a plane's bounds reach, world units. Bullet makes contacts
// only within its breaking threshold (0.02) of a surface, so nothing higher can touch
// the plane; bounds this tight keep a body's parts high above the ground (a torso, a
// chest) out of the narrow phase instead of testing them against the plane every step.
constexpr float PLANE_REACH = 0.1f;

// An infinite plane whose bounds are the slab just above its surface down to
// Bullet's "infinity" (the half-space under it is solid), when its normal lies on an
// axis; a tilted plane keeps Bullet's bounds of everything.
class BoundedPlaneShape : public btStaticPlaneShape {
public:
    BoundedPlaneShape() : btStaticPlaneShape(btVector3(0.0f, 1.0f, 0.0f), 0.0f) {}

    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override {
        btStaticPlaneShape::getAabb(t, aabbMin, aabbMax);
        // The normal is up and the plane passes through the origin (nothing scales it), so
        // the world normal is the basis' second column and the surface point is the origin:
        // Bullet asks for these bounds for every part of every body near the plane, every step.
        const btMatrix3x3& b = t.getBasis();
        const btVector3 n(b[0][1], b[1][1], b[2][1]);
        const btVector3& surface = t.getOrigin();
        for (int axis = 0; axis < 3; ++axis) {
            if (n[axis] > 1.0f - 1.0e-6f) {
                aabbMax[axis] = surface[axis] + PLANE_REACH;
                return;
            }
            if (n[axis] < -1.0f + 1.0e-6f) {
                aabbMin[axis] = surface[axis] - PLANE_REACH;
                return;
            }
        }
    }
};

float maxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

std::unique_ptr<btCollisionShape> makeBox(const Vec3& size, const Vec3& scale) {
    Vec3 half = glm::abs(size * scale) * 0.5f;
    half = glm::max(half, Vec3(MIN_EXTENT));
    auto box = std::make_unique<btBoxShape>(toBt(half));
    float smallest = std::min(half.x, std::min(half.y, half.z));
    // The margin lives inside the box; keep it well inside thin boxes.
    box->setMargin(std::min(DEFAULT_MARGIN, smallest * 0.2f));
    return box;
}

std::unique_ptr<btCollisionShape> makeCapsule(float radius, float height, int direction, const Vec3& scale) {
    Vec3 s = glm::abs(scale);
    int axis = std::clamp(direction, 0, 2);
    float radial = axis == 0 ? maxAbs(s.y, s.z) : axis == 1 ? maxAbs(s.x, s.z) : maxAbs(s.x, s.y);
    float r = std::max(std::fabs(radius) * radial, MIN_EXTENT);
    float total = std::fabs(height) * s[axis];
    // Bullet's height is the distance between the two sphere centres.
    float between = std::max(total - 2.0f * r, 0.0f);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, between);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, between);
    return std::make_unique<btCapsuleShape>(r, between);
}

std::unique_ptr<btCollisionShape> makeMesh(const MeshCollider& mc, const Vec3& scale,
                                           std::unique_ptr<MeshShapeData>& out) {
    auto data = std::make_unique<MeshShapeData>();
    data->mesh = mc.mesh;
    const Mesh& m = *mc.mesh;
    data->vertices.reserve(m.positions.size() * 3);
    for (const Vec3& p : m.positions) {
        Vec3 q = p * scale;
        data->vertices.insert(data->vertices.end(), {q.x, q.y, q.z});
    }
    data->indices.reserve(m.triangleCount() * 3);
    for (size_t i = 0; i < m.triangleCount() * 3; ++i) data->indices.push_back(int(m.indices[i]));
    btIndexedMesh part;
    part.m_numTriangles = int(m.triangleCount());
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(data->indices.data());
    part.m_triangleIndexStride = 3 * int(sizeof(int));
    part.m_numVertices = int(m.positions.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(data->vertices.data());
    part.m_vertexStride = 3 * int(sizeof(float));
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    data->array = std::make_unique<btTriangleIndexVertexArray>();
    data->array->addIndexedMesh(part, PHY_INTEGER);
    auto shape = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true, true);
    out = std::move(data);
    return shape;
}

bool meshUsable(const MeshCollider& mc) {
    if (!mc.mesh || mc.mesh->triangleCount() == 0) return false;
    for (uint32_t i : mc.mesh->indices)
        if (i >= mc.mesh->positions.size()) return false;
    return true;
}
}  // namespace

MeshShapeData::MeshShapeData() = default;
MeshShapeData::~MeshShapeData() = default;

ShapeKind ShapeBuilder::kindOf(const Collider& c) {
    if (dynamic_cast<const BoxCollider*>(&c)) return ShapeKind::Box;
    if (dynamic_cast<const SphereCollider*>(&c)) return ShapeKind::Sphere;
    if (dynamic_cast<const CapsuleCollider*>(&c)) return ShapeKind::Capsule;
    if (dynamic_cast<const MeshCollider*>(&c)) return ShapeKind::Mesh;
    if (dynamic_cast<const PlaneCollider*>(&c)) return ShapeKind::Plane;
    return ShapeKind::None;
}

namespace {
// The sizes a key of a box, sphere or capsule collider holds.
Vec3 dimsOf(const Collider& c, ShapeKind kind) {
    switch (kind) {
        case ShapeKind::Box: return static_cast<const BoxCollider&>(c).size;
        case ShapeKind::Sphere: return Vec3(static_cast<const SphereCollider&>(c).radius, 0.0f, 0.0f);
        case ShapeKind::Capsule: {
            const auto& cc = static_cast<const CapsuleCollider&>(c);
            return Vec3(cc.radius, cc.height, float(cc.direction));
        }
        default: return Vec3(0.0f);
    }
}
}  // namespace

ShapeKey ShapeBuilder::keyOf(const Collider& c, ShapeKind kind, const Vec3& scale) {
    ShapeKey k;
    k.kind = kind;
    k.scale = scale;
    switch (k.kind) {
        case ShapeKind::Box:
        case ShapeKind::Sphere:
        case ShapeKind::Capsule: k.dims = dimsOf(c, kind); break;
        case ShapeKind::Mesh: {
            const auto& mc = static_cast<const MeshCollider&>(c);
            if (!meshUsable(mc)) return ShapeKey{};
            k.mesh = mc.mesh.get();
            break;
        }
        case ShapeKind::Plane: k.scale = Vec3(1.0f); break;
        case ShapeKind::None: break;
    }
    return k;
}

bool ShapeBuilder::fits(const Collider& c, ShapeKind kind, const ShapeKey& key) {
    // keyOf's scale is the key's own, which equals itself unless it holds a NaN.
    const bool sameScale = key.scale == key.scale;
    if (kind != key.kind) return false;
    switch (kind) {
        case ShapeKind::Box:
        case ShapeKind::Sphere:
        case ShapeKind::Capsule: return sameScale && !key.mesh && key.dims == dimsOf(c, kind);
        case ShapeKind::Plane: return !key.mesh && key.dims == Vec3(0.0f) && key.scale == Vec3(1.0f);
        case ShapeKind::Mesh:
        case ShapeKind::None: break;
    }
    return keyOf(c, kind, key.scale) == key;
}

std::unique_ptr<btCollisionShape> ShapeBuilder::build(const ShapeKey& key, const Collider& c,
                                                      std::unique_ptr<MeshShapeData>& meshData) {
    meshData.reset();
    switch (key.kind) {
        case ShapeKind::Box: return makeBox(key.dims, key.scale);
        case ShapeKind::Sphere: {
            Vec3 s = glm::abs(key.scale);
            float r = std::fabs(key.dims.x) * std::max(s.x, std::max(s.y, s.z));
            return std::make_unique<btSphereShape>(std::max(r, MIN_EXTENT));
        }
        case ShapeKind::Capsule: return makeCapsule(key.dims.x, key.dims.y, int(key.dims.z), key.scale);
        case ShapeKind::Mesh: return makeMesh(static_cast<const MeshCollider&>(c), key.scale, meshData);
        case ShapeKind::Plane: return std::make_unique<BoundedPlaneShape>();
        case ShapeKind::None: break;
    }
    return nullptr;
}

}  // namespace engine
