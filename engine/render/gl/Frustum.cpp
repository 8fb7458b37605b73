/*
 * Takes six planes from a matrix and tests spheres against each alone, so a sphere near a corner
 * can pass while outside the view.
 */
#include "engine/render/gl/Frustum.h"

#include <algorithm>

namespace engine {

Frustum Frustum::of(const Mat4& m) {
    Frustum f;
    const Mat4 t = glm::transpose(m);
    f.planes[0] = t[3] + t[0];
    f.planes[1] = t[3] - t[0];
    f.planes[2] = t[3] + t[1];
    f.planes[3] = t[3] - t[1];
    f.planes[4] = t[3] + t[2];
    f.planes[5] = t[3] - t[2];
    // Unit normals turn the dot products into distances that compare with a radius.
    for (Vec4& p : f.planes) p /= std::max(glm::length(Vec3(p)), 1e-12f);
    return f;
}

bool Frustum::sphereVisible(const Vec3& c, float r) const {
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    return true;
}

bool Frustum::sweptSphereVisible(const Vec3& c, float r, const Vec3& dir, float length) const {
    for (const Vec4& p : planes) {
        const float from = glm::dot(Vec3(p), c) + p.w, to = from + glm::dot(Vec3(p), dir) * length;
        // Distance changes linearly along the sweep, so the larger end decides.
        if (std::max(from, to) < -r) return false;
    }
    return true;
}

}  // namespace engine
