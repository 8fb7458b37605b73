#include "engine/anim/Animator.h"

#include <deque>
#include <map>
#include <mutex>
#include <optional>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

/// Every name given a slot so far; worlds on other threads (a re-run beside the game) share it.
struct SlotTable {
    std::mutex mutex;
    std::map<std::string, uint32_t, std::less<>> slots;
};

SlotTable& slotTable() {
    static SlotTable table;
    return table;
}

/// Bone names given a slot so far, and the names by slot (deque: entries never move).
struct BoneTable {
    std::mutex mutex;
    std::map<std::string, uint32_t, std::less<>> slots;
    std::deque<std::string> names;
};

BoneTable& boneTable() {
    static BoneTable table;
    return table;
}

/// The slot of a name already given one; reading a name never set makes none.
std::optional<AnimatorParam> existing(std::string_view name) {
    SlotTable& t = slotTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.slots.find(name);
    if (it == t.slots.end()) return std::nullopt;
    return AnimatorParam{it->second};
}

}  // namespace

AnimatorParam Animator::param(std::string_view name) {
    SlotTable& t = slotTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.slots.find(name);
    if (it == t.slots.end()) it = t.slots.emplace(std::string(name), uint32_t(t.slots.size())).first;
    return AnimatorParam{it->second};
}

AnimatorBone Animator::boneHandle(std::string_view name) {
    BoneTable& t = boneTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.slots.find(name);
    if (it == t.slots.end()) {
        it = t.slots.emplace(std::string(name), uint32_t(t.names.size())).first;
        t.names.emplace_back(name);
    }
    return AnimatorBone{it->second};
}

void Animator::forgetBonesIfMoved() const {
    const uint64_t version = world().hierarchyVersion();
    if (version == bonesVersion_) return;
    bones_.clear();
    boneSlots_.clear();
    nextBone_ = 0;
    bonesVersion_ = version;
}

GameObject* Animator::findBone(AnimatorBone b) const {
    forgetBonesIfMoved();
    if (b.slot >= boneSlots_.size()) boneSlots_.resize(size_t(b.slot) + 1);
    BoneSlot& s = boneSlots_[b.slot];
    if (!s.known) {
        std::string_view name;
        {
            BoneTable& t = boneTable();
            std::lock_guard<std::mutex> lock(t.mutex);
            name = t.names.at(b.slot);  // a deque entry: stays where it is after the lock
        }
        s.found = gameObject().findDescendant(name);
        s.known = true;
    }
    return s.found;
}

void Animator::growRigState(size_t block) {
    while (rigState_.size() <= block) rigState_.push_back(std::make_unique<RigBlock>(RigBlock{}));
}

bool Animator::getBool(std::string_view name) const {
    const auto p = existing(name);
    return p && getBool(*p);
}

float Animator::getFloat(std::string_view name) const {
    const auto p = existing(name);
    return p ? getFloat(*p) : 0.0f;
}

int Animator::getInteger(std::string_view name) const {
    const auto p = existing(name);
    return p ? getInteger(*p) : 0;
}

GameObject* Animator::bone(std::string_view name) const {
    forgetBonesIfMoved();
    // Rigs ask with the same constant names in the same order every step: try the entry
    // after the last one found, then one first asked from the same characters (confirmed by
    // content, as such memory may have been reused), then any.
    if (nextBone_ < bones_.size()) {
        const BoneEntry& e = bones_[nextBone_];
        if (e.asked == name.data() && e.name == name) {
            ++nextBone_;
            return e.found;
        }
    }
    for (size_t pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < bones_.size(); ++i) {
            const BoneEntry& e = bones_[i];
            if ((pass == 1 || e.asked == name.data()) && e.name == name) {
                nextBone_ = i + 1;
                return e.found;
            }
        }
    GameObject* found = gameObject().findDescendant(name);
    bones_.push_back(BoneEntry{std::string(name), name.data(), found});
    nextBone_ = bones_.size();
    return found;
}

bool Animator::worldDrawn() const { return world().isDrawn(); }

void Animator::fixedUpdate() {
    if (onlyWhenDrawn() && !world().isDrawn()) return;
    if (rig) rig->evaluate(*this, world().time().fixedDeltaTime() * speed);
}

}  // namespace engine
