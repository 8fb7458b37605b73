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

void SkinnedMeshBuilder::face(uint32_t a, uint32_t b, uint32_t c, bool swap) {
    if (swap) std::swap(b, c);
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
}

bool SkinnedMeshBuilder::mirrors(int bone) const {
    return glm::determinant(glm::mat3(boneToMesh_[size_t(bone)])) < 0.0f;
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
    // Corners a, c, b of a side quad (ring i to i + 1, s to s + 1) and a start cap's centre,
    // s, s + 1 face outwards as laid out only where x × axis points against z (a tube running
    // down its bone); a tube running up, or a mirroring bone (not both), takes them swapped.
    const bool swapSides = (glm::dot(glm::cross(x, axis), z) > 0.0f) != mirrors(t.bone);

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
            face(a, c, b, swapSides);
            face(b, c, d, swapSides);
        }

    auto ringPoint = [&](const Ring& r, int s, float shrink) {
        const float a = TWO_PI * float(s) / float(sides_);
        return centreOf(r) + x * (std::max(r.rx - shrink, 0.0f) * std::sin(a)) -
               z * (std::max(r.rz - shrink, 0.0f) * std::cos(a));
    };
    // The end cap looks along +axis, the start cap along -axis: opposite windings.
    auto cap = [&](size_t ringIndex, const Vec3& outward, bool swap) {
        const Ring& r = t.rings[ringIndex];
        const engine::BoneWeight w = weightOf(r.blend);
        const float v = ringIndex == 0 ? t.vStart : t.vEnd;
        const uint32_t centre = vertex(t.bone, centreOf(r), outward, Vec2(0.5f, v), w);
        const uint32_t rim = uint32_t(mesh_.positions.size());
        for (int s = 0; s <= sides_; ++s)
            vertex(t.bone, ringPoint(r, s, 0.0f), outward, Vec2(float(s) / float(sides_), v), w);
        for (int s = 0; s < sides_; ++s) face(centre, rim + uint32_t(s), rim + uint32_t(s) + 1, swap);
    };
    // A flat ring from the open end's rim inwards by `depth`, wound like a cap there. Its
    // normals lean mostly to the tube's own, so the thin rim shades like the garment's edge
    // rather than as a dark line where it faces away from the light.
    auto lip = [&](size_t ringIndex, const Vec3& outward, bool swap, float depth) {
        const Ring& r = t.rings[ringIndex];
        const engine::BoneWeight w = weightOf(r.blend);
        const float v = ringIndex == 0 ? t.vStart : t.vEnd;
        const uint32_t outer = uint32_t(mesh_.positions.size());
        for (int s = 0; s <= sides_; ++s) {
            const float a = TWO_PI * float(s) / float(sides_);
            const Vec3 side = engine::vecNormalized(x * (std::sin(a) / std::max(r.rx, 1e-4f)) -
                                                    z * (std::cos(a) / std::max(r.rz, 1e-4f)));
            const Vec3 normal = side + outward * 0.25f;
            vertex(t.bone, ringPoint(r, s, 0.0f), normal, Vec2(float(s) / float(sides_), v), w);
            vertex(t.bone, ringPoint(r, s, depth), normal, Vec2(float(s) / float(sides_), v), w);
        }
        for (int s = 0; s < sides_; ++s) {
            const uint32_t o = outer + uint32_t(2 * s), i = o + 1;
            face(i, o, o + 2, swap);
            face(i, o + 2, i + 2, swap);
        }
    };
    if (t.capStart) cap(0, -axis, swapSides);
    else if (t.lipStart > 0.0f) lip(0, -axis, swapSides, t.lipStart);
    if (t.capEnd) cap(n - 1, axis, !swapSides);
    else if (t.lipEnd > 0.0f) lip(n - 1, axis, !swapSides, t.lipEnd);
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
    // Corners a, c, b (stack i to i + 1, s to s + 1) face inwards as laid out, so they are
    // swapped unless the bone mirrors. The quads touching a pole keep only their one
    // triangle with area.
    const bool swap = !mirrors(bone);
    const uint32_t stride = uint32_t(around + 1);
    for (int i = 0; i < stacks; ++i)
        for (int s = 0; s < around; ++s) {
            const uint32_t a = uint32_t(first + size_t(i) * stride + size_t(s)), b = a + 1, c = a + stride, d = c + 1;
            if (i > 0) face(a, c, b, swap);
            if (i + 1 < stacks) face(b, c, d, swap);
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
