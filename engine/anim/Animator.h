#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class Animator;
class GameObject;

/// What an animation controller drives: a procedural pose, evaluated once per
/// physics step from the animator's parameters and layer weights. Shared between
/// copies of a racer (stateless, or keeping its state in the animator).
class AnimatorRig {
public:
    virtual ~AnimatorRig() = default;
    /// Poses the bones under `animator`'s object for a step of `dt` game seconds.
    virtual void evaluate(Animator& animator, float dt) = 0;
};

/// Animation controller: named bool, float and int parameters, numbered layer
/// weights (0 to 15), a chosen set-up index, and a rig evaluated per physics step.
class Animator : public ComponentOf<Animator> {
public:
    static constexpr int MAX_LAYERS = 16;

    void setBool(const std::string& name, bool v) { bools_[name] = v; }
    bool getBool(const std::string& name) const;
    void setFloat(const std::string& name, float v) { floats_[name] = v; }
    float getFloat(const std::string& name) const;
    void setInteger(const std::string& name, int v) { ints_[name] = v; }
    int getInteger(const std::string& name) const;
    /// Sets a layer's weight; out-of-range layers are ignored.
    void setLayerWeight(int layer, float w);
    /// A layer's weight; 0 for out-of-range layers (layer 0 starts at 1).
    float getLayerWeight(int layer) const;
    /// Which set-up of the controller is used (an index the rig interprets).
    int setupIndex = 0;
    /// Playback speed multiplier of the whole controller.
    float speed = 1.0f;
    /// The rig evaluated each physics step; may be empty.
    std::shared_ptr<AnimatorRig> rig;
    /// The pose is only looked at, never read by the simulation: skip the rig while the
    /// world is not drawn.
    bool onlyWhenDrawn = false;
    /// Free per-animator state for the rig (rig-defined meaning).
    std::map<std::string, float> rigState;

    /// The first object named `name` under the animator's object (any depth, depth first,
    /// as findDescendant), or nullptr. Answers are remembered until the world's hierarchy
    /// next changes, so a rig may ask for its bones every step.
    GameObject* bone(std::string_view name) const;

    Animator() = default;
    /// Copies the values; the copy finds its own bones.
    Animator(const Animator& o)
        : ComponentOf<Animator>(o), setupIndex(o.setupIndex), speed(o.speed), rig(o.rig),
          onlyWhenDrawn(o.onlyWhenDrawn), rigState(o.rigState),
          bools_(o.bools_), floats_(o.floats_), ints_(o.ints_), layers_(o.layers_) {}

    void fixedUpdate() override;

private:
    /// Names asked for by bone() and what they found, valid at hierarchy version `bonesVersion_`.
    mutable std::vector<std::pair<std::string, GameObject*>> bones_;
    mutable uint64_t bonesVersion_ = ~uint64_t(0);
    std::map<std::string, bool> bools_;
    std::map<std::string, float> floats_;
    std::map<std::string, int> ints_;
    std::array<float, MAX_LAYERS> layers_{1.0f};
};

}  // namespace engine
