/*
 * Keeps the scene's objects and components and runs their handlers phase by phase. Objects sit in
 * a map keyed by a growing id and components in a list in registration order, so walking either
 * follows creation. Edits to the tree raise hierarchyVersion_, and together with the activation
 * and start counters it tells each phase whether its remembered call list still holds. Destruction
 * is split: destroy only marks and queues, then flushDestroyed runs the handlers through
 * destroyNow, sweeps the component list and releases the memory last.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <atomic>

#include "engine/scene/GameObject.h"

namespace engine {

namespace {
std::atomic<uint64_t> worldsMade{0};
}

// The scheduler keeps a pointer to time_, which is declared before it and so is built earlier and
// destroyed later. The counter is incremented before use, so the first world gets serial 1, and
// being atomic it gives worlds made on different threads different numbers.
World::World(uint64_t seed) : random_(seed), sequences_(time_), serial_(++worldsMade) {}

World::~World() {
    // Makes destroyNow skip onDisable and onDestroy; systems are still told about each object,
    // which is why systems_ is cleared last.
    tearingDown_ = true;
    // Ends the sequences while the objects their frames may refer to still exist.
    sequences_.stopEverything();
    // Free objects children first so no handler sees a half-freed parent.
    std::vector<GameObject*> rootsNow = roots();
    for (GameObject* r : rootsNow) destroyNow(r);
    objects_.clear();
    components_.clear();
    graveyard_.clear();
    systems_.clear();
}

void World::registerComponent(Component* c) {
    // Objects and components draw from one counter; runStarts sorts by this id to start components
    // in creation order.
    c->id_ = nextId_++;
    components_.push_back(c);
}

GameObject* World::createObject(std::string name, GameObject* parent) {
    uint64_t id = nextId_++;
    auto o = std::make_unique<GameObject>(*this, std::move(name), id);
    GameObject* raw = o.get();
    objects_.emplace(id, std::move(o));
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(raw);
    }
    hierarchyChanged();
    return raw;
}

// Copies one object, then its children depth first, noting each original and its copy in `map`.
// References are left as cloned, because they may point at a part of the tree not copied yet; the
// components gathered in `made` let the caller remap them afterwards.
GameObject* World::cloneTree(const GameObject& src, GameObject* parent, CloneMap& map,
                             std::vector<Component*>& made) {
    GameObject* copy = createObject(src.name_, nullptr);
    copy->parent_ = parent;
    if (parent) parent->children_.push_back(copy);
    copy->tag_ = src.tag_;
    copy->activeSelf_ = src.activeSelf_;
    hierarchyChanged();
    copy->transform_.setLocalPosition(src.transform_.localPosition());
    copy->transform_.setLocalRotation(src.transform_.localRotation());
    copy->transform_.setLocalScale(src.transform_.localScale());
    map.add(&src, copy);
    for (auto& c : src.components_) {
        std::unique_ptr<Component> cc = c->clone();
        Component* raw = cc.get();
        raw->gameObject_ = copy;
        copy->components_.push_back(std::move(cc));
        registerComponent(raw);
        map.add(c.get(), raw);
        made.push_back(raw);
    }
    // A child marked for destruction is left out together with its subtree.
    for (GameObject* ch : src.children_)
        if (!ch->destroyPending_) cloneTree(*ch, copy, map, made);
    return copy;
}

GameObject* World::instantiate(const GameObject& original, GameObject* parent) {
    CloneMap map;
    std::vector<Component*> made;
    // Build the copy inactive so no handler runs before every reference is remapped.
    GameObject* copy = cloneTree(original, nullptr, map, made);
    bool wantActive = copy->activeSelf_;
    copy->activeSelf_ = false;
    hierarchyChanged();
    for (Component* c : made) c->remapReferences(map);
    if (parent) {
        copy->parent_ = parent;
        parent->children_.push_back(copy);
        hierarchyChanged();
    } else {
        // Without a parent, local and world pose are the same, so the original's world pose is
        // written as the local one. An original at local x = 2 under an unrotated, unscaled parent
        // at x = 10 gives a copy at x = 12.
        copy->transform_.setLocalPosition(original.transform().position());
        copy->transform_.setLocalRotation(original.transform().rotation());
        copy->transform_.setLocalScale(original.transform().lossyScale());
    }
    // Comes after remapping and placement, so handlers run by the activation see the finished
    // copy. An original whose own flag is off gives a copy that stays inactive.
    if (wantActive) copy->setActive(true);
    return copy;
}

void World::destroy(GameObject* o) {
    // A repeated call is ignored, so an object enters the queue once. Only this object is flagged;
    // its children go with it when destroyNow recurses.
    if (!o || o->destroyPending_) return;
    hierarchyChanged();
    o->destroyPending_ = true;
    pendingDestroy_.push_back(o);
}

void World::destroyNow(GameObject* o) {
    hierarchyChanged();
    // Children first, so parents outlive their subtree's handlers.
    std::vector<GameObject*> kids = o->children_;
    for (GameObject* ch : kids) destroyNow(ch);
    // Read once before the handlers, so that an onDisable that changes the state can't alter the
    // answer for the object's remaining components.
    bool active = o->activeInHierarchy();
    for (auto& c : o->components_) {
        sequences_.stopAll(c.get());
        if (!tearingDown_ && active && c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->onDisable();
        }
        if (!tearingDown_ && c->awoken_) c->onDestroy();
    }
    // Systems are told while the object still has its components and its parent link.
    for (auto& s : systems_) s->objectDestroyed(*o);
    for (auto& c : o->components_) {
        // The component stays in components_ until the flush ends; meanwhile freed_ marks it, and
        // findObjectOfType passes over it.
        freed_.insert(c.get());
        pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), c.get()), pendingStart_.end());
    }
    if (o->parent_) {
        auto& sib = o->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
    }
    o->parent_ = nullptr;
    hierarchyChanged();
    // Keep the memory until the registry is swept so no new component can reuse the address.
    auto node = objects_.extract(o->id_);
    if (!node.empty()) graveyard_.push_back(std::move(node.mapped()));
}

void World::flushDestroyed() {
    // Handlers run by destroyNow may call destroy again. Those objects land in the emptied queue
    // and are taken by the next round of the same flush.
    while (!pendingDestroy_.empty()) {
        std::vector<GameObject*> batch;
        batch.swap(pendingDestroy_);
        for (GameObject* o : batch) {
            // A parent destroyed in the same batch already took this one with it.
            bool alive = objects_.count(o->id_) && objects_.at(o->id_).get() == o;
            if (alive) destroyNow(o);
        }
    }
    // One pass removes all freed components. freed_ must be emptied before the memory goes, or a
    // later component at a reused address would count as freed.
    if (!freed_.empty()) {
        components_.erase(std::remove_if(components_.begin(), components_.end(),
                                         [this](Component* c) { return freed_.count(c) > 0; }),
                          components_.end());
        freed_.clear();
    }
    graveyard_.clear();
}

// Among several matches the lowest id wins, as objects_ is walked in id order. For "/A/B/C" the
// slash is dropped, `first` is "A", and "B/C" is looked up below each root named "A" until one
// yields an acceptable hit.
GameObject* World::findIn(std::string_view path, bool includeInactive) const {
    if (path.empty()) return nullptr;
    bool rooted = path.front() == '/';
    if (rooted) path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& [id, o] : objects_) {
        (void)id;
        if (o->destroyPending_) continue;
        if (slash == std::string_view::npos) {
            if (o->name_ == first && (includeInactive || o->activeInHierarchy())) return o.get();
            continue;
        }
        // A path starts at a root object, or (unrooted) at any object with that name.
        if (o->name_ != first || (rooted && o->parent_)) continue;
        GameObject* hit = o->findChild(path.substr(slash + 1));
        if (hit && (includeInactive || hit->activeInHierarchy())) return hit;
    }
    return nullptr;
}

GameObject* World::find(std::string_view nameOrPath) const { return findIn(nameOrPath, false); }
GameObject* World::findIncludingInactive(std::string_view nameOrPath) const { return findIn(nameOrPath, true); }

std::vector<GameObject*> World::findObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& [id, o] : objects_) {
        (void)id;
        if (!o->destroyPending_ && o->tag_ == tag && o->activeInHierarchy()) out.push_back(o.get());
    }
    return out;
}

GameObject* World::objectById(uint64_t id) const {
    auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : it->second.get();
}

// Objects marked for destruction are still listed until they are flushed.
std::vector<GameObject*> World::roots() const {
    std::vector<GameObject*> out;
    for (auto& [id, o] : objects_) {
        (void)id;
        if (!o->parent_) out.push_back(o.get());
    }
    return out;
}

void World::runStarts() {
    // A start() may queue further components, so rounds repeat until none are left. Creation order
    // holds within a round, not across rounds.
    while (!pendingStart_.empty()) {
        std::vector<Component*> batch;
        batch.swap(pendingStart_);
        std::sort(batch.begin(), batch.end(), [](Component* a, Component* b) { return a->id_ < b->id_; });
        for (Component* c : batch)
            if (!c->started_ && c->isActiveAndEnabled()) {
                // Set before the call, so a component queued twice starts once. One that is
                // inactive on its turn leaves the queue without starting.
                c->started_ = true;
                ++startsVersion_;
                c->start();
            }
    }
}

template <class F>
void World::forEachActive(HandlerList& list, uint16_t noHandlerBit, F&& f, bool steps) {
    // Most components handle no phase at all: the callers are remembered, and the
    // registry is only scanned again once something started, moved, showed or hid.
    const size_t n = components_.size();
    // A new list carries the highest 64-bit value as its hierarchy version, so its first use
    // scans.
    if (list.hierarchy != hierarchyVersion_ || list.activation != activationVersion_ ||
        list.starts != startsVersion_) {
        list.calls.clear();
        for (size_t i = 0; i < n; ++i) {
            Component* c = components_[i];
            if (c->started_ && c->mayHandle(noHandlerBit) && !(steps && !drawn_ && c->stepsOnlyWhileDrawn()) &&
                c->isActiveAndEnabled())
                list.calls.emplace_back(c, i);
        }
        list.hierarchy = hierarchyVersion_;
        list.activation = activationVersion_;
        list.starts = startsVersion_;
    }
    const uint64_t hierarchy = hierarchyVersion_, activation = activationVersion_, starts = startsVersion_;
    auto unchanged = [&] {
        return hierarchy == hierarchyVersion_ && activation == activationVersion_ && starts == startsVersion_;
    };
    // With calls at indices 0, 3 and 7 and n = 10, a handler at 3 that hides something ends the
    // list walk, and indices 4 to 9 are checked one by one. The changed counter also forces a
    // rebuild at the next run of this phase.
    for (size_t k = 0; k < list.calls.size(); ++k) {
        auto [c, index] = list.calls[k];
        // While nothing changed every listed component is still started, active and
        // enabled. A handler may hide, show or destroy others: after any such change the
        // rest of the phase is the plain scan, which asks each again on its turn.
        f(*c);
        if (!unchanged()) {
            for (size_t i = index + 1; i < n; ++i) {
                Component* d = components_[i];
                if (d->started_ && d->isActiveAndEnabled()) f(*d);
            }
            return;
        }
    }
}

void World::runFixedUpdate() {
    // Pending starts go first, so start() precedes a component's first fixedUpdate.
    runStarts();
    forEachActive(fixedUpdates_, Component::NO_FIXED_UPDATE, [](Component& c) { c.fixedUpdate(); }, true);
}

// Index loops: a system may register another while the loop runs.
void World::runBeginFrameSystems() {
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->beginFrame();
}

void World::runPhysicsSystems() {
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->physicsStep();
}

void World::runUpdate() {
    runStarts();
    forEachActive(updates_, Component::NO_UPDATE, [](Component& c) { c.update(); });
}

void World::runLateUpdate() {
    // Starts are not run here: a component queued during update gets lateUpdate only after a later
    // runStarts.
    forEachActive(lateUpdates_, Component::NO_LATE_UPDATE, [](Component& c) { c.lateUpdate(); });
}

void World::runEndOfFrameSystems() {
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->endOfFrame();
}

}  // namespace engine
