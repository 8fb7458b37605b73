/*
 * Watched batches are reduced to lists of figure indices, so each frame tests a few bounding
 * spheres instead of every figure. The late update refreshes the camera list if the world's
 * objects changed, builds a view for each active camera, marks the figures of every batch in view,
 * and then tells only the animators whose answer changed.
 */
#include "game/scene/CrowdSight.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace game {

namespace {
const engine::AnimatorParam UNSEEN_PARAM = engine::Animator::param(CrowdSight::UNSEEN);

/// A camera's six clip planes (GL clip space, -w <= x, y, z <= w), normalised, inside positive.
struct View {
    engine::Vec4 planes[6];
    uint32_t mask;

    View(const engine::Mat4& viewProjection, uint32_t cullingMask) : mask(cullingMask) {
        // glm stores columns, so the transpose makes t[i] a row of the matrix. The clip test -w <=
        // x then reads as row 3 + row 0 >= 0, and x <= w as row 3 - row 0 >= 0.
        const engine::Mat4 t = glm::transpose(viewProjection);
        for (int i = 0; i < 3; ++i) {
            planes[2 * i] = t[3] + t[i];
            planes[2 * i + 1] = t[3] - t[i];
        }
        // Dividing by the normal's length makes the plane equation give a distance in world units,
        // which sees compares with a radius. The floor avoids dividing by zero.
        for (engine::Vec4& p : planes) p /= std::max(glm::length(engine::Vec3(p)), 1e-12f);
    }
    /// False only when the sphere lies wholly outside one plane.
    bool sees(const engine::Vec3& centre, float radius) const {
        for (const engine::Vec4& p : planes)
            if (glm::dot(engine::Vec3(p), centre) + p.w < -radius) return false;
        return true;
    }
};

}  // namespace

void CrowdSight::watch(engine::SkinnedMeshRenderer* batch) {
    if (!batch) return;
    Batch b{batch, {}};
    for (engine::GameObject* bone : batch->bones) {
        engine::Animator* a = bone ? bone->getComponentInParent<engine::Animator>() : nullptr;
        if (!a) continue;
        auto it = std::find_if(figures_.begin(), figures_.end(), [&](const Figure& f) { return f.animator == a; });
        // Taken before the push: for a new animator this equals the old size, which is the slot
        // the figure then gets.
        const size_t index = size_t(it - figures_.begin());
        if (it == figures_.end()) figures_.push_back(Figure{a});
        if (std::find(b.figures.begin(), b.figures.end(), index) == b.figures.end()) b.figures.push_back(index);
    }
    batches_.push_back(std::move(b));
}

void CrowdSight::findCameras() {
    cameras_.clear();
    for (engine::GameObject* root : world().roots())
        for (engine::Camera* c : root->getComponentsInChildren<engine::Camera>(true)) cameras_.push_back(c);
    camerasFoundAt_ = world().hierarchyVersion();
}

void CrowdSight::lateUpdate() {
    if (!world().isDrawn()) return;
    if (camerasFoundAt_ != world().hierarchyVersion()) findCameras();
    std::vector<View> views;
    // The list holds inactive cameras too, so whether each one draws is checked anew every frame.
    for (const engine::Camera* c : cameras_)
        if (c->isActiveAndEnabled()) views.emplace_back(c->projectionMatrix() * c->viewMatrix(), c->cullingMask);
    seen_.assign(figures_.size(), 0);
    for (const Batch& b : batches_) {
        const engine::SkinnedMeshRenderer& r = *b.renderer;
        if (!r.isActiveAndEnabled()) continue;
        // Without bounds the renderer is never culled.
        bool inView = r.boundsRadius <= 0.0f;
        if (!inView) {
            const engine::Mat4 m = r.transform().localToWorld();
            const engine::Vec3 centre(m * engine::Vec4(r.boundsCentre, 1.0f));
            // The longest matrix column is the largest axis scale, so the sphere still covers the
            // batch when it is stretched unevenly. With scales 1, 2, 1 and a radius of 3 the
            // result is 3 * 2 + 16 = 22.
            const float scale = std::sqrt(std::max({glm::dot(engine::Vec3(m[0]), engine::Vec3(m[0])),
                                                    glm::dot(engine::Vec3(m[1]), engine::Vec3(m[1])),
                                                    glm::dot(engine::Vec3(m[2]), engine::Vec3(m[2]))}));
            const float radius = r.boundsRadius * scale + SIGHT_MARGIN;
            for (size_t v = 0; v < views.size() && !inView; ++v)
                inView = (views[v].mask & r.layerMask()) && views[v].sees(centre, radius);
        }
        if (inView)
            for (size_t f : b.figures) seen_[f] = 1;
    }
    for (size_t i = 0; i < figures_.size(); ++i) {
        Figure& f = figures_[i];
        // Figures start as seen, so one that is in view from the outset is never sent the
        // parameter.
        if (f.seen == bool(seen_[i])) continue;
        f.seen = seen_[i];
        f.animator->setBool(UNSEEN_PARAM, !f.seen);
    }
}

void CrowdSight::remapReferences(const engine::CloneMap& map) {
    for (Figure& f : figures_) map.remap(f.animator);
    for (Batch& b : batches_) map.remap(b.renderer);
    // Cameras are dropped rather than remapped; the reset version makes the next drawn update
    // search the copy's own world.
    cameras_.clear();
    camerasFoundAt_ = UINT64_MAX;
}

}  // namespace game
