#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>

#include "engine/scene/Component.h"

namespace engine {

class Animator;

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
    /// Free per-animator state for the rig (rig-defined meaning).
    std::map<std::string, float> rigState;

    void fixedUpdate() override;

private:
    std::map<std::string, bool> bools_;
    std::map<std::string, float> floats_;
    std::map<std::string, int> ints_;
    std::array<float, MAX_LAYERS> layers_{1.0f};
};

}  // namespace engine
