#include "engine/anim/Animator.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

bool Animator::getBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

float Animator::getFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

int Animator::getInteger(const std::string& name) const {
    auto it = ints_.find(name);
    return it == ints_.end() ? 0 : it->second;
}

void Animator::setLayerWeight(int layer, float w) {
    if (layer >= 0 && layer < MAX_LAYERS) layers_[size_t(layer)] = w;
}

float Animator::getLayerWeight(int layer) const {
    return layer >= 0 && layer < MAX_LAYERS ? layers_[size_t(layer)] : 0.0f;
}

GameObject* Animator::bone(std::string_view name) const {
    const uint64_t version = world().hierarchyVersion();
    if (version != bonesVersion_) {
        bones_.clear();
        bonesVersion_ = version;
    }
    for (const auto& [n, o] : bones_)
        if (n == name) return o;
    GameObject* found = gameObject().findDescendant(name);
    bones_.emplace_back(std::string(name), found);
    return found;
}

void Animator::fixedUpdate() {
    if (onlyWhenDrawn && !world().isDrawn()) return;
    if (rig) rig->evaluate(*this, world().time().fixedDeltaTime() * speed);
}

}  // namespace engine
