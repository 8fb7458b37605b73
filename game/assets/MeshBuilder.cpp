/*
 * Collects simple shapes into one triangle mesh. Each shape adds its points through vertex(),
 * which applies the current transform and solid uv, and then appends indices offset by the number
 * of vertices already present. Both settings therefore have to be set before the shape they are
 * meant for. Shapes never share vertices, which lets each keep its own normals and uvs, and
 * build() hands out a copy of what has been gathered.
 */
#include "game/assets/MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Vec2;
using engine::Vec3;

namespace {
constexpr float TWO_PI = 2.0f * engine::PI;
}  // namespace

// Returns the index of the new vertex. Positions, normals and uvs grow together here, which keeps
// the three arrays the same length.
uint32_t MeshBuilder::vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
    mesh_.positions.push_back(Vec3(transform_ * engine::Vec4(p, 1.0f)));
    // The inverse transpose keeps normals perpendicular under uneven scaling: with a scale of (2,
    // 1, 1), (1, 1, 0) becomes (0.5, 1, 0) before it is normalised. The transform must be
    // invertible, so no axis may be scaled to zero.
    mesh_.normals.push_back(engine::vecNormalized(glm::mat3(glm::transpose(glm::inverse(transform_))) * n));
    mesh_.uvs.push_back(hasSolidUv_ ? solidUv_ : uv);
    return uint32_t(mesh_.positions.size() - 1);
}

void MeshBuilder::quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal,
                       const Vec2& uvA, const Vec2& uvB, const Vec2& uvC, const Vec2& uvD) {
    const uint32_t i = vertex(a, normal, uvA);
    vertex(b, normal, uvB);
    vertex(c, normal, uvC);
    vertex(d, normal, uvD);
    // Splits the quad along the diagonal from a to c. This relies on the four vertices having been
    // added one after another.
    mesh_.indices.insert(mesh_.indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
}

void MeshBuilder::triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& normal) {
    const uint32_t i = vertex(a, normal, Vec2(0.0f));
    vertex(b, normal, Vec2(0.0f));
    vertex(c, normal, Vec2(0.0f));
    mesh_.indices.insert(mesh_.indices.end(), {i, i + 1, i + 2});
}

void MeshBuilder::box(const Vec3& centre, const Vec3& size) {
    // `size` holds full extents, so a width of 2 reaches 1 to either side of the centre.
    const Vec3 h = size * 0.5f;
    const Vec3 c = centre;
    // +x, -x, +y, -y, +z, -z faces.
    quad(c + Vec3(h.x, -h.y, -h.z), c + Vec3(h.x, -h.y, h.z), c + Vec3(h.x, h.y, h.z), c + Vec3(h.x, h.y, -h.z),
         Vec3(1, 0, 0));
    quad(c + Vec3(-h.x, -h.y, h.z), c + Vec3(-h.x, -h.y, -h.z), c + Vec3(-h.x, h.y, -h.z), c + Vec3(-h.x, h.y, h.z),
         Vec3(-1, 0, 0));
    quad(c + Vec3(-h.x, h.y, -h.z), c + Vec3(h.x, h.y, -h.z), c + Vec3(h.x, h.y, h.z), c + Vec3(-h.x, h.y, h.z),
         Vec3(0, 1, 0));
    quad(c + Vec3(-h.x, -h.y, h.z), c + Vec3(h.x, -h.y, h.z), c + Vec3(h.x, -h.y, -h.z), c + Vec3(-h.x, -h.y, -h.z),
         Vec3(0, -1, 0));
    quad(c + Vec3(h.x, -h.y, h.z), c + Vec3(-h.x, -h.y, h.z), c + Vec3(-h.x, h.y, h.z), c + Vec3(h.x, h.y, h.z),
         Vec3(0, 0, 1));
    quad(c + Vec3(-h.x, -h.y, -h.z), c + Vec3(h.x, -h.y, -h.z), c + Vec3(h.x, h.y, -h.z), c + Vec3(-h.x, h.y, -h.z),
         Vec3(0, 0, -1));
}

void MeshBuilder::cylinder(const Vec3& base, float radius, float height, int sides) {
    sides = std::max(sides, 3);
    const uint32_t first = uint32_t(mesh_.positions.size());
    // Runs to `sides` inclusive: the last column repeats the first position with u = 1 instead of
    // 0, so the texture does not run backwards across the seam. Twelve sides give 13 columns and
    // 26 vertices.
    for (int s = 0; s <= sides; ++s) {
        const float a = TWO_PI * float(s) / float(sides);
        const Vec3 n(std::sin(a), 0.0f, std::cos(a));
        const float u = float(s) / float(sides);
        vertex(base + n * radius, n, Vec2(u, 0.0f));
        vertex(base + n * radius + Vec3(0.0f, height, 0.0f), n, Vec2(u, 1.0f));
    }
    for (int s = 0; s < sides; ++s) {
        const uint32_t a = first + uint32_t(s) * 2;
        mesh_.indices.insert(mesh_.indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
    // The caps get rim vertices of their own, since their normals point along the axis and not
    // outwards. The sign of `y` tells top from bottom, so `height` must be positive.
    for (float y : {0.0f, height}) {
        const Vec3 n(0.0f, y > 0.0f ? 1.0f : -1.0f, 0.0f);
        std::vector<Vec3> rim;
        for (int s = 0; s < sides; ++s) {
            const float a = TWO_PI * float(s) / float(sides);
            rim.push_back(base + Vec3(std::sin(a) * radius, y, std::cos(a) * radius));
        }
        // Dividing by the diameter makes the cap span one texture width; the lower bound avoids
        // dividing by zero when the radius is 0.
        fan(base + Vec3(0.0f, y, 0.0f), rim, n, std::max(radius * 2.0f, 1e-3f));
    }
}

void MeshBuilder::sphere(const Vec3& centre, float radius, int sides) {
    sides = std::max(sides, 4);
    const int stacks = std::max(sides / 2, 2);
    const uint32_t first = uint32_t(mesh_.positions.size());
    for (int i = 0; i <= stacks; ++i) {
        // Rings climb from the bottom pole to the top one. With 12 sides there are 6 stacks, so 7
        // rings of 13 vertices, 91 in all.
        const float phi = -0.5f * engine::PI + engine::PI * float(i) / float(stacks);
        for (int s = 0; s <= sides; ++s) {
            const float a = TWO_PI * float(s) / float(sides);
            const Vec3 n(std::cos(phi) * std::sin(a), std::sin(phi), std::cos(phi) * std::cos(a));
            vertex(centre + n * radius, n, Vec2(float(s) / float(sides), float(i) / float(stacks)));
        }
    }
    const uint32_t stride = uint32_t(sides + 1);
    for (int i = 0; i < stacks; ++i)
        for (int s = 0; s < sides; ++s) {
            // `b` is the next vertex on the same ring, `c` and `d` the pair one ring higher. At
            // each pole a ring shrinks to a point, so one of the two triangles there has no area.
            const uint32_t a = first + uint32_t(i) * stride + uint32_t(s), b = a + 1, c = a + stride, d = c + 1;
            mesh_.indices.insert(mesh_.indices.end(), {a, c, b, b, c, d});
        }
}

void MeshBuilder::strip(const std::vector<Vec3>& left, const std::vector<Vec3>& right, const std::vector<float>& v,
                        float uLeft, float uRight, const Vec3& normal) {
    strip(left, right, v, uLeft, uRight, std::vector<Vec3>(left.size(), normal));
}

void MeshBuilder::strip(const std::vector<Vec3>& left, const std::vector<Vec3>& right, const std::vector<float>& v,
                        float uLeft, float uRight, const std::vector<Vec3>& normals) {
    // The shortest list sets the length and surplus entries are ignored. Fewer than two pairs add
    // nothing, not even vertices; five pairs give 10 vertices and 8 triangles.
    const size_t n = std::min({left.size(), right.size(), v.size(), normals.size()});
    if (n < 2) return;
    const uint32_t first = uint32_t(mesh_.positions.size());
    for (size_t i = 0; i < n; ++i) {
        vertex(left[i], normals[i], Vec2(uLeft, v[i]));
        vertex(right[i], normals[i], Vec2(uRight, v[i]));
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        const uint32_t a = first + uint32_t(i) * 2;
        mesh_.indices.insert(mesh_.indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
    }
}

void MeshBuilder::fan(const Vec3& centre, const std::vector<Vec3>& rim, const Vec3& normal, float uvScale) {
    if (rim.size() < 3) return;
    // Uses the point before the transform, so placed copies of a fan keep the same mapping.
    auto uvOf = [&](const Vec3& p) { return Vec2(p.x, p.z) / uvScale; };
    const uint32_t c = vertex(centre, normal, uvOf(centre));
    const uint32_t first = uint32_t(mesh_.positions.size());
    for (const Vec3& p : rim) vertex(p, normal, uvOf(p));
    const uint32_t n = uint32_t(rim.size());
    // The modulo closes the outline: with four rim points the last triangle joins point 3 to point
    // 0. The winding follows the order of `rim`; `normal` does not affect it.
    for (uint32_t i = 0; i < n; ++i) mesh_.indices.insert(mesh_.indices.end(), {c, first + i, first + (i + 1) % n});
}

std::shared_ptr<engine::Mesh> MeshBuilder::build(std::string name) const {
    // Copies the mesh, so parts added afterwards do not alter one already built. The builder is
    // not cleared, and a later build contains the earlier parts as well.
    auto m = std::make_shared<engine::Mesh>(mesh_);
    m->name = std::move(name);
    return m;
}

}  // namespace game
