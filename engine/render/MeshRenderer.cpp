/*
 * Boxes a mesh in world space from the transformed corners of its local bounds, which under
 * rotation can be looser than the vertices need.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/scene/Transform.h"

namespace engine {

bool MeshRenderer::worldBounds(Vec3& mn, Vec3& mx) const {
    if (!mesh || mesh->positions.empty()) return false;
    Vec3 lo, hi;
    mesh->bounds(lo, hi);
    Mat4 m = transform().localToWorld();
    for (int corner = 0; corner < 8; ++corner) {
        // Bits 0, 1 and 2 pick x, y and z: corner 5 is (hi.x, lo.y, hi.z).
        Vec3 p((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
        Vec3 w = Vec3(m * Vec4(p, 1.0f));
        if (corner == 0) {
            mn = mx = w;
        } else {
            mn = glm::min(mn, w);
            mx = glm::max(mx, w);
        }
    }
    return true;
}

}  // namespace engine
