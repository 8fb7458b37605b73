#include "game/assets/SkinnedMeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float TWO_PI = 2.0f * engine::PI;

Vec3 perpendicular(const Vec3& v, const Vec3& axis) { return v - glm::dot(v, axis) * axis; }

engine::BoneWeight single(int bone) {
    engine::BoneWeight w;
    w.index[0] = bone;
    w.weight[0] = 1.0f;
    return w;
}

}  // namespace

SkinnedMeshBuilder::SkinnedMeshBuilder(std::vector<engine::Mat4> boneToMesh, int sides)
    : boneToMesh_(std::move(boneToMesh)), sides_(std::max(sides, 3)) {}

uint32_t SkinnedMeshBuilder::vertex(int bone, const Vec3& p, const Vec3& n, const Vec2& uv,
                                    const engine::BoneWeight& w) {
    const engine::Mat4& m = boneToMesh_[size_t(bone)];
    mesh_.positions.push_back(Vec3(m * engine::Vec4(p, 1.0f)));
    mesh_.normals.push_back(engine::vecNormalized(glm::mat3(m) * n));
    mesh_.uvs.push_back(uv);
    mesh_.boneWeights.push_back(w);
    return uint32_t(mesh_.positions.size() - 1);
}

void SkinnedMeshBuilder::tube(const Tube& t) {
    if (t.rings.size() < 2 || t.bone < 0 || t.bone >= int(boneToMesh_.size())) return;
    const Vec3 axis = engine::vecNormalized(t.b - t.a);
    if (glm::dot(axis, axis) == 0.0f) return;
    // Ring frame: Z towards the front, X to the side, both perpendicular to the line.
    Vec3 z = engine::vecNormalized(perpendicular(t.front, axis));
    if (glm::dot(z, z) == 0.0f) z = engine::vecNormalized(perpendicular(Vec3(0.0f, 0.0f, 1.0f), axis));
    Vec3 x = engine::vecNormalized(perpendicular(perpendicular(t.side, axis), z));
    if (glm::dot(x, x) == 0.0f) x = glm::cross(axis, z);
    const bool blends = t.blendBone >= 0 && t.blendBone < int(boneToMesh_.size());

    auto weightOf = [&](float blend) {
        engine::BoneWeight w = single(t.bone);
        if (blends && blend > 0.0f) {
            w.weight[0] = 1.0f - blend;
            w.index[1] = t.blendBone;
            w.weight[1] = blend;
        }
        return w;
    };
    auto centreOf = [&](const Ring& r) { return t.a + (t.b - t.a) * r.t + z * r.dz; };

    const size_t first = mesh_.positions.size();
    const size_t n = t.rings.size();
    for (size_t i = 0; i < n; ++i) {
        const Ring& r = t.rings[i];
        const float v = t.vStart + (t.vEnd - t.vStart) * float(i) / float(n - 1);
        const engine::BoneWeight w = weightOf(r.blend);
        for (int s = 0; s <= sides_; ++s) {
            // From the back (a = 0) round the right side (x) to the front (z).
            const float a = TWO_PI * float(s) / float(sides_);
            const float sn = std::sin(a), cs = std::cos(a);
            const Vec3 p = centreOf(r) + x * (r.rx * sn) - z * (r.rz * cs);
            const Vec3 normal = x * (sn / std::max(r.rx, 1e-4f)) - z * (cs / std::max(r.rz, 1e-4f));
            vertex(t.bone, p, normal, Vec2(float(s) / float(sides_), v), w);
        }
    }
    const uint32_t stride = uint32_t(sides_ + 1);
    for (size_t i = 0; i + 1 < n; ++i)
        for (int s = 0; s < sides_; ++s) {
            const uint32_t a = uint32_t(first + i * stride + size_t(s)), b = a + 1, c = a + stride, d = c + 1;
            mesh_.indices.insert(mesh_.indices.end(), {a, c, b, b, c, d});
        }

    auto cap = [&](size_t ringIndex, const Vec3& outward) {
        const Ring& r = t.rings[ringIndex];
        const engine::BoneWeight w = weightOf(r.blend);
        const float v = ringIndex == 0 ? t.vStart : t.vEnd;
        const uint32_t centre = vertex(t.bone, centreOf(r), outward, Vec2(0.5f, v), w);
        const uint32_t rim = uint32_t(mesh_.positions.size());
        for (int s = 0; s <= sides_; ++s) {
            const float a = TWO_PI * float(s) / float(sides_);
            const Vec3 p = centreOf(r) + x * (r.rx * std::sin(a)) - z * (r.rz * std::cos(a));
            vertex(t.bone, p, outward, Vec2(float(s) / float(sides_), v), w);
        }
        for (int s = 0; s < sides_; ++s) mesh_.indices.insert(mesh_.indices.end(), {centre, rim + uint32_t(s), rim + uint32_t(s) + 1});
    };
    if (t.capStart) cap(0, -axis);
    if (t.capEnd) cap(n - 1, axis);
}

void SkinnedMeshBuilder::ellipsoid(int bone, const Vec3& centre, const Vec3& radii, float vStart, float vEnd,
                                   int sides) {
    if (bone < 0 || bone >= int(boneToMesh_.size())) return;
    const int around = sides > 0 ? std::max(sides, 3) : sides_;
    const int stacks = std::max(around / 2, 3);
    const engine::BoneWeight w = single(bone);
    const size_t first = mesh_.positions.size();
    for (int i = 0; i <= stacks; ++i) {
        const float phi = -0.5f * engine::PI + engine::PI * float(i) / float(stacks);
        const float ring = std::cos(phi), y = std::sin(phi);
        const float v = vStart + (vEnd - vStart) * float(i) / float(stacks);
        for (int s = 0; s <= around; ++s) {
            const float a = TWO_PI * float(s) / float(around);
            const Vec3 unit(ring * std::sin(a), y, -ring * std::cos(a));
            const Vec3 p = centre + unit * radii;
            const Vec3 normal = unit / glm::max(radii, Vec3(1e-4f));
            vertex(bone, p, normal, Vec2(float(s) / float(around), v), w);
        }
    }
    const uint32_t stride = uint32_t(around + 1);
    for (int i = 0; i < stacks; ++i)
        for (int s = 0; s < around; ++s) {
            const uint32_t a = uint32_t(first + size_t(i) * stride + size_t(s)), b = a + 1, c = a + stride, d = c + 1;
            mesh_.indices.insert(mesh_.indices.end(), {a, c, b, b, c, d});
        }
}

std::shared_ptr<engine::Mesh> SkinnedMeshBuilder::build(std::string name) const {
    auto m = std::make_shared<engine::Mesh>(mesh_);
    m->name = std::move(name);
    m->bindPoses.clear();
    m->bindPoses.reserve(boneToMesh_.size());
    for (const engine::Mat4& b : boneToMesh_) m->bindPoses.push_back(glm::inverse(b));
    return m;
}

}  // namespace game
