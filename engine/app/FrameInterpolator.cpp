/*
 * Blends object poses between the two latest captures, then puts the latest back. Poses are
 * matched by object id. An apply must be undone by restore before the next capture, which would
 * otherwise record blended poses as real ones.
 */
#include "engine/app/FrameInterpolator.h"

#include <algorithm>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

template <class F>
void forEachObject(const World& world, F&& f) {
    std::vector<GameObject*> stack = world.roots();
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        f(*o);
        for (GameObject* c : o->children()) stack.push_back(c);
    }
}

}  // namespace

void FrameInterpolator::capture(const World& world) {
    // The previous capture becomes the earlier one; the first capture leaves earlier_ empty, so
    // apply does nothing yet.
    earlier_.swap(later_);
    later_.clear();
    forEachObject(world, [this](GameObject& o) {
        const Transform& t = o.transform();
        later_[o.id()] = Pose{t.localPosition(), t.localRotation(), t.localScale()};
    });
    applied_ = false;
}

void FrameInterpolator::apply(World& world, float alpha) {
    if (earlier_.empty()) return;
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    forEachObject(world, [&](GameObject& o) {
        const auto a = earlier_.find(o.id());
        const auto b = later_.find(o.id());
        // An object present in only one capture, such as one just created, keeps its current pose.
        if (a == earlier_.end() || b == later_.end()) return;
        const Pose& from = a->second;
        const Pose& to = b->second;
        // A long move counts as a jump; blending would show the object at places in between.
        if (glm::length(to.position - from.position) > JUMP_DISTANCE) return;
        if (from.position == to.position && from.rotation == to.rotation && from.scale == to.scale) return;
        o.transform().setLocalExact(glm::mix(from.position, to.position, alpha),
                                    glm::slerp(from.rotation, to.rotation, alpha),
                                    glm::mix(from.scale, to.scale, alpha));
    });
    applied_ = true;
}

void FrameInterpolator::restore(World& world) {
    if (!applied_) return;
    forEachObject(world, [this](GameObject& o) {
        const auto b = later_.find(o.id());
        // Writes back the captured values rather than reversing the blend, so no rounding error
        // builds up.
        if (b != later_.end()) o.transform().setLocalExact(b->second.position, b->second.rotation, b->second.scale);
    });
    applied_ = false;
}

void FrameInterpolator::clear() {
    earlier_.clear();
    later_.clear();
    applied_ = false;
}

}  // namespace engine
