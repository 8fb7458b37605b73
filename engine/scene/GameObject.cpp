/*
 * Keeps the tree of scene objects and works out which of them are active, running component
 * handlers when that changes. setActive and setParent compare activeInHierarchy before and after
 * their edit and call propagateActivation only when the answer differs; attach does the same work
 * for one new component. The remembered answer depends on the world's two version numbers, so an
 * edit must be reported to the world before the answer is asked for again.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/scene/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name, uint64_t id)
    : world_(&world), id_(id), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    // Asked for every component every step: remembered while nothing was shown, hidden
    // or moved in the hierarchy.
    const uint64_t h = world_->hierarchyVersion(), a = world_->activationVersion();
    // The seen versions start at UINT64_MAX, so the first call computes. A miss climbs only as far
    // as an ancestor whose own answer is current or whose flag is off.
    if (activeHierarchySeen_ == h && activeActivationSeen_ == a) return activeCached_;
    activeCached_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy());
    activeHierarchySeen_ = h;
    activeActivationSeen_ = a;
    return activeCached_;
}

void GameObject::setActive(bool active) {
    if (active == activeSelf_) return;
    // Asked before the flag flips: under a hidden parent both answers are false, so the flag
    // changes and no handler runs.
    bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    world_->activationChanged();
    bool nowActive = activeInHierarchy();
    if (wasActive != nowActive) propagateActivation(nowActive);
}

void GameObject::propagateActivation(bool nowActive) {
    // Awake and enable each component of an object, then go down to its children.
    if (nowActive) {
        // Goes by index and rereads the size because a handler may add components and move the
        // vector's storage. Added ones are visited too, and awoken_ and enabledCalled_ keep the
        // work attach did from being repeated.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (!activeInHierarchy()) return;  // a handler hid us again
            if (!c->awoken_) {
                c->awoken_ = true;
                c->awake();
            }
            if (c->enabled_ && !c->enabledCalled_) {
                c->enabledCalled_ = true;
                c->onEnable();
                if (!c->started_) world_->pendingStart_.push_back(c);
            }
        }
    } else {
        for (auto& c : components_) {
            // Applies to disabled components as well. While the object stays hidden startSequence
            // refuses, so onDisable cannot start a new one.
            world_->sequences().stopAll(c.get());
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->onDisable();
            }
        }
    }
    // Walks a copy, since a handler may reparent or reorder the children. A child whose own flag
    // is off was inactive before and stays so, which lets its whole subtree be skipped.
    std::vector<GameObject*> kids = children_;
    for (GameObject* ch : kids)
        if (ch->activeSelf_) ch->propagateActivation(nowActive);
}

void GameObject::setName(std::string n) {
    name_ = std::move(n);
    world_->hierarchyChanged();
}

void GameObject::setParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // The walk begins at newParent itself, so making an object its own parent is refused too.
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    world_->hierarchyChanged();
    bool wasActive = activeInHierarchy();
    // The world pose comes through the old parent, so it must be read before the links change.
    Vec3 pos = transform_.position();
    Quat rot = transform_.rotation();
    Vec3 scale = transform_.lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    // Reported again after the relink, because activeInHierarchy above stored its answer under the
    // old parent.
    world_->hierarchyChanged();
    if (worldPositionStays) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
        // World scale 6 under a parent scale of 3 gives local scale 2. Where the parent's scale is
        // 0 the world scale is stored as it is, avoiding a division by zero.
        Vec3 ps = parent_ ? parent_->transform_.lossyScale() : Vec3(1.0f);
        transform_.setLocalScale(Vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                                      ps.z != 0 ? scale.z / ps.z : scale.z));
    }
    bool nowActive = activeInHierarchy();
    if (wasActive != nowActive) propagateActivation(nowActive);
}

int GameObject::siblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return int(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void GameObject::setSiblingIndex(int index) {
    if (!parent_) return;
    world_->hierarchyChanged();
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // Clamped after the removal, so the size counts only the other siblings: among 3 children,
    // index 5 becomes 2, the last place.
    index = std::max(0, std::min(index, int(sib.size())));
    sib.insert(sib.begin() + index, this);
}

GameObject* GameObject::findChild(std::string_view path) const {
    const GameObject* cur = this;
    // For "a/b" the first pass matches "a" and leaves "b", and the second finds no slash and
    // stops. The first match at each level is final, and an empty path gives nullptr.
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (GameObject* ch : cur->children_)
            if (ch->name_ == part && !ch->destroyPending_) {
                next = ch;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return cur == this ? nullptr : const_cast<GameObject*>(cur);
}

GameObject* GameObject::findDescendant(std::string_view name) const {
    for (GameObject* ch : children_) {
        if (ch->name_ == name && !ch->destroyPending_) return ch;
        if (GameObject* d = ch->findDescendant(name)) return d;
    }
    return nullptr;
}

std::string GameObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

bool GameObject::isChildOf(const GameObject& other) const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (o == &other) return true;
    return false;
}

void GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Linked, stored and registered before any handler runs, so awake can already use
    // gameObject(), world() and getComponent.
    raw->gameObject_ = this;
    world_->activationChanged();
    components_.push_back(std::move(c));
    world_->registerComponent(raw);
    if (activeInHierarchy()) {
        raw->awoken_ = true;
        raw->awake();
        // Everything is asked again because awake may have disabled the component, hidden the
        // object or already brought about onEnable.
        if (raw->enabled_ && activeInHierarchy() && !raw->enabledCalled_) {
            raw->enabledCalled_ = true;
            raw->onEnable();
            world_->pendingStart_.push_back(raw);
        }
    }
}

}  // namespace engine
