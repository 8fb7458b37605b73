#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/World.h"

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

/// A parameter or rig-state name resolved to a slot. The same name has the same slot in
/// every animator of the process, so a rig shared by many racers resolves its names once.
struct AnimatorParam {
    uint32_t slot = 0;
};

/// A bone name resolved to a slot, the same in every animator of the process, so a rig
/// asking for its bones every step compares no names.
struct AnimatorBone {
    uint32_t slot = 0;
};

/// Animation controller: named bool, float and int parameters, numbered layer
/// weights (0 to 15), a chosen set-up index, and a rig evaluated per physics step.
/// Code that runs every step passes handles from param(); the by-name forms are for
/// everything else. A parameter never set reads as false / 0.
class Animator : public ComponentOf<Animator> {
public:
    static constexpr int MAX_LAYERS = 16;

    /// The handle of `name`, made on first use (safe from any thread).
    static AnimatorParam param(std::string_view name);

    void setBool(AnimatorParam p, bool v) { at(bools_, p) = v; }
    bool getBool(AnimatorParam p) const { return p.slot < bools_.size() && bools_[p.slot]; }
    void setFloat(AnimatorParam p, float v) { at(floats_, p) = v; }
    float getFloat(AnimatorParam p) const { return p.slot < floats_.size() ? floats_[p.slot] : 0.0f; }
    void setInteger(AnimatorParam p, int v) { at(ints_, p) = v; }
    int getInteger(AnimatorParam p) const { return p.slot < ints_.size() ? ints_[p.slot] : 0; }
    void setBool(std::string_view name, bool v) { setBool(param(name), v); }
    bool getBool(std::string_view name) const;
    void setFloat(std::string_view name, float v) { setFloat(param(name), v); }
    float getFloat(std::string_view name) const;
    void setInteger(std::string_view name, int v) { setInteger(param(name), v); }
    int getInteger(std::string_view name) const;
    /// Sets a layer's weight; out-of-range layers are ignored.
    void setLayerWeight(int layer, float w) {
        if (layer >= 0 && layer < MAX_LAYERS) layers_[size_t(layer)] = w;
    }
    /// A layer's weight; 0 for out-of-range layers (layer 0 starts at 1).
    float getLayerWeight(int layer) const { return layer >= 0 && layer < MAX_LAYERS ? layers_[size_t(layer)] : 0.0f; }
    /// Which set-up of the controller is used (an index the rig interprets).
    int setupIndex = 0;
    /// Playback speed multiplier of the whole controller.
    float speed = 1.0f;
    /// The rig evaluated each physics step; may be empty.
    std::shared_ptr<AnimatorRig> rig;
    /// The pose is only looked at, never read by the simulation: skip the rig while the
    /// world is not drawn (the world then does not call the animator at all).
    void setOnlyWhenDrawn(bool only) { setStepsOnlyWhileDrawn(only); }
    /// Whether anything may draw the animator's world: a rig may leave bones that only
    /// show (hold no collider, feed nothing) unposed while it is false.
    bool worldDrawn() const;
    bool onlyWhenDrawn() const { return stepsOnlyWhileDrawn(); }
    /// Free per-animator state for the rig (rig-defined meaning), 0 until written. The
    /// reference stays valid while the animator lives, whatever other slots are written.
    float& rigState(AnimatorParam p) {
        const size_t block = p.slot / RIG_BLOCK;
        if (block >= rigState_.size()) growRigState(block);
        return (*rigState_[block])[p.slot % RIG_BLOCK];
    }
    float rigState(AnimatorParam p) const {
        const size_t block = p.slot / RIG_BLOCK;
        return block < rigState_.size() ? (*rigState_[block])[p.slot % RIG_BLOCK] : 0.0f;
    }

    /// The first object named `name` under the animator's object (any depth, depth first,
    /// as findDescendant), or nullptr. Answers are remembered until the world's hierarchy
    /// next changes, so a rig may ask for its bones every step.
    GameObject* bone(std::string_view name) const;
    /// The handle of bone name `name`, made on first use (safe from any thread).
    static AnimatorBone boneHandle(std::string_view name);
    /// bone() by handle: the same answer, remembered per slot until the hierarchy changes.
    GameObject* bone(AnimatorBone b) const {
        if (bonesVersion_ == world().hierarchyVersion() && b.slot < boneSlots_.size() && boneSlots_[b.slot].known)
            return boneSlots_[b.slot].found;
        return findBone(b);
    }

    Animator() = default;
    /// Copies the values; the copy finds its own bones.
    Animator(const Animator& o)
        : ComponentOf<Animator>(o), setupIndex(o.setupIndex), speed(o.speed), rig(o.rig),
          bools_(o.bools_), floats_(o.floats_), ints_(o.ints_), layers_(o.layers_) {
        for (const auto& block : o.rigState_) rigState_.push_back(std::make_unique<RigBlock>(*block));
    }

    void fixedUpdate() override;

private:
    template <class T>
    static T& at(std::vector<T>& values, AnimatorParam p) {
        if (p.slot >= values.size()) values.resize(size_t(p.slot) + 1, T{});
        return values[p.slot];
    }

    /// Rig state by slot, in blocks of RIG_BLOCK slots that never move once made, so
    /// references handed out survive growth; slots of a block never written read 0.
    static constexpr size_t RIG_BLOCK = 64;
    using RigBlock = std::array<float, RIG_BLOCK>;
    std::vector<std::unique_ptr<RigBlock>> rigState_;
    void growRigState(size_t block);
    /// The slow path of bone(AnimatorBone): revalidates the cache and finds the name.
    GameObject* findBone(AnimatorBone b) const;
    /// Drops both bone caches when the hierarchy changed since bonesVersion_.
    void forgetBonesIfMoved() const;
    /// Answers of bone(AnimatorBone) by slot (known: asked since bonesVersion_).
    struct BoneSlot {
        GameObject* found = nullptr;
        bool known = false;
    };
    mutable std::vector<BoneSlot> boneSlots_;
    /// A name asked for by bone(), where the asking code kept it, and what it found.
    struct BoneEntry {
        std::string name;
        const char* asked = nullptr;  ///< the caller's characters when first asked (only compared, never read)
        GameObject* found = nullptr;
    };
    /// Answers of bone(), valid at hierarchy version `bonesVersion_`.
    mutable std::vector<BoneEntry> bones_;
    /// Where the next ask is looked for first: the entry after the last one found (a rig
    /// asks for its bones in the same order every step).
    mutable size_t nextBone_ = 0;
    mutable uint64_t bonesVersion_ = ~uint64_t(0);
    /// Parameter values by slot; slots past the end were never set.
    std::vector<uint8_t> bools_;
    std::vector<float> floats_;
    std::vector<int> ints_;
    std::array<float, MAX_LAYERS> layers_{1.0f};
};

}  // namespace engine
