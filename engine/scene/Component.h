#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene/CloneMap.h"
#include "engine/sequence/Sequence.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;

/// Behaviour attached to a scene object. The world calls the handlers in the fixed
/// order of the frame driver; a component only ever runs on the main thread.
/// Copying a tree copies each component with its copy constructor (see ComponentOf),
/// then calls remapReferences so references into the copied tree follow the copy.
class Component {
public:
    Component() = default;
    /// Copies the values only: the copy belongs to no object until attached.
    Component(const Component& other) : enabled_(other.enabled_), stepsOnlyWhileDrawn_(other.stepsOnlyWhileDrawn_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    /// The object this component is attached to.
    GameObject& gameObject() const { return *gameObject_; }
    /// Its transform.
    Transform& transform() const;
    /// The world the object lives in.
    World& world() const;
    /// Unique, increasing with creation; orders handlers deterministically.
    uint64_t id() const { return id_; }

    /// Enabled components get per-frame and per-step handlers while their object is active.
    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    /// Enabled and the object is active in the hierarchy.
    bool isActiveAndEnabled() const;

    /// At creation: once, the first time the object is active in the hierarchy.
    virtual void awake() {}
    /// Each time the component becomes active and enabled.
    virtual void onEnable() {}
    /// Once, before the first per-frame or per-step handler.
    virtual void start() {}
    /// Each time the component stops being active and enabled.
    virtual void onDisable() {}
    /// Once per logic frame. The three defaults do nothing and tell the world so, which
    /// then stops calling them on this component; an override never calls them (nor the
    /// contact handlers' defaults).
    virtual void update() { unhandled_ |= NO_UPDATE; }
    /// Once per physics step (0.01 s of game time), before the simulation.
    virtual void fixedUpdate() { unhandled_ |= NO_FIXED_UPDATE; }
    /// Once per logic frame, after update and the due sequences.
    virtual void lateUpdate() { unhandled_ |= NO_LATE_UPDATE; }
    /// Trigger contacts of this object's colliders (or its body's) with `other`. Like the
    /// frame and step handlers, the defaults tell the contact delivery they do nothing.
    virtual void onTriggerEnter(Collider& other) { (void)other, unhandled_ |= NO_TRIGGER_ENTER; }
    virtual void onTriggerStay(Collider& other) { (void)other, unhandled_ |= NO_TRIGGER_STAY; }
    virtual void onTriggerExit(Collider& other) { (void)other, unhandled_ |= NO_TRIGGER_EXIT; }
    /// Solid contacts; `c` names the other collider, its object and its tag.
    virtual void onCollisionEnter(const Collision& c) { (void)c, unhandled_ |= NO_COLLISION_ENTER; }
    virtual void onCollisionStay(const Collision& c) { (void)c, unhandled_ |= NO_COLLISION_STAY; }
    virtual void onCollisionExit(const Collision& c) { (void)c, unhandled_ |= NO_COLLISION_EXIT; }

    /// Handlers, as bits: one is known to be left at its default (a call does nothing)
    /// once the default has run.
    static constexpr uint16_t NO_UPDATE = 1, NO_FIXED_UPDATE = 2, NO_LATE_UPDATE = 4;
    static constexpr uint16_t NO_TRIGGER_ENTER = 8, NO_TRIGGER_STAY = 16, NO_TRIGGER_EXIT = 32;
    static constexpr uint16_t NO_COLLISION_ENTER = 64, NO_COLLISION_STAY = 128, NO_COLLISION_EXIT = 256;
    /// False once the handler `noHandlerBit` names is known to do nothing for this component.
    bool mayHandle(uint16_t noHandlerBit) const { return !(unhandled_ & noHandlerBit); }
    /// The step handler only matters while the world is drawn (World::isDrawn).
    bool stepsOnlyWhileDrawn() const { return stepsOnlyWhileDrawn_; }
    /// Before the component is freed (only if it was awake).
    virtual void onDestroy() {}

    /// A value copy of this component, unattached.
    virtual std::unique_ptr<Component> clone() const = 0;
    /// Redirects reference fields that point into a copied tree (see CloneMap::remap).
    virtual void remapReferences(const CloneMap& map) { (void)map; }

    /// Starts a timed sequence owned by this component; it runs at once up to its first wait.
    void startSequence(Sequence seq);
    /// The same, under a name that stopSequence finds.
    void startSequence(const std::string& name, Sequence seq);
    /// Ends every sequence of this component started under `name`.
    void stopSequence(const std::string& name);
    /// Ends every sequence of this component.
    void stopAllSequences();
    /// True while a sequence of this component started under `name` runs.
    bool isSequenceRunning(const std::string& name) const;

protected:
    /// Says whether fixedUpdate only matters while the world is drawn; the world then
    /// leaves it out while nothing draws, except in a step in which the scene changed: the
    /// handler must still check for itself.
    void setStepsOnlyWhileDrawn(bool only);

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    uint64_t id_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  ///< onEnable ran and onDisable has not since
    /// NO_* bits of the handlers this component's class leaves at the default (learnt on
    /// their first call).
    uint16_t unhandled_ = 0;
    bool stepsOnlyWhileDrawn_ = false;
};

/// Gives a component type its value-copying clone(). Use as `class Foo : public ComponentOf<Foo>`.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
public:
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace engine
