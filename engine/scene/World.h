#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Component.h"
#include "engine/sequence/SequenceScheduler.h"

namespace engine {

class GameObject;
class Component;

/// A subsystem that lives beside the scene (physics, audio, interface) and joins
/// the frame at fixed points. Registered with World::addSystem.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    /// Runs once per frame right after the frame's input is applied, before the physics
    /// steps (pointer handling, so a touch acts in the frame it arrives).
    virtual void beginFrame() {}
    /// Runs once per physics step, after every component's fixedUpdate.
    virtual void physicsStep() {}
    /// Runs once per frame after the late handlers, before end-of-frame sequences.
    virtual void endOfFrame() {}
    /// An object is about to be freed; drop anything that points at it.
    virtual void objectDestroyed(GameObject& o) { (void)o; }
};

/// The scene: owns every object, runs the component handlers in a fixed order
/// (by creation), holds the clocks, input, random source and sequences.
class World {
public:
    /// A world whose random source starts from `seed`.
    explicit World(uint64_t seed = 1);
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    /// A new empty, active object under `parent` (nullptr: the root).
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    /// Copies `original` and its subtree with every component's values; references
    /// into the copied tree point at the copies. Placed under `parent` with the
    /// original's local pose, or at the original's world pose when parent is nullptr.
    GameObject* instantiate(const GameObject& original, GameObject* parent = nullptr);
    /// Destroys the object and its subtree at the end of this frame.
    void destroy(GameObject* o);

    /// An active object by name or by "A/B/C" path from a root; nullptr when none.
    GameObject* find(std::string_view nameOrPath) const;
    /// The same, inactive objects included.
    GameObject* findIncludingInactive(std::string_view nameOrPath) const;
    /// Every active object whose tag is `tag`, in creation order.
    std::vector<GameObject*> findObjectsWithTag(std::string_view tag) const;
    /// The first active component of type T in creation order.
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (Component* c : components_)
            if (!freed_.count(c))
                if (auto* t = dynamic_cast<T*>(c))
                    if (includeInactive || t->isActiveAndEnabled()) return t;
        return nullptr;
    }
    /// The live object with this id (ids are never reused), or nullptr once it is freed.
    GameObject* objectById(uint64_t id) const;
    /// Root objects in creation order.
    std::vector<GameObject*> roots() const;
    /// Number of live objects (pending destruction included).
    size_t objectCount() const { return objects_.size(); }
    /// Grows whenever an object is created, renamed, re-parented, reordered among its
    /// siblings, marked for destruction or freed: while it stays the same, object
    /// pointers, names and parent chains found earlier are still valid.
    uint64_t hierarchyVersion() const { return hierarchyVersion_; }
    /// Grows whenever an object is shown or hidden, a component is enabled or disabled,
    /// or a component is added (and when the drawn state or a component's
    /// stepsOnlyWhileDrawn changes): while it (and hierarchyVersion) stays the same, which
    /// objects are active and which components they hold is unchanged.
    uint64_t activationVersion() const { return activationVersion_; }
    /// A number no other World of this process has had: tells a world from a later one
    /// made at the same address, for caches keyed on the versions above.
    uint64_t serial() const { return serial_; }
    /// Whether anything may draw this world (true unless a headless run says otherwise);
    /// what only shows on screen may be skipped while it is false, and a scene built while
    /// it is false may be built without it. Never changes results.
    bool isDrawn() const { return drawn_; }
    void setDrawn(bool drawn) {
        if (drawn != drawn_) activationChanged();  // the step handlers called change with it
        drawn_ = drawn;
    }

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    Input& input() { return input_; }
    const Input& input() const { return input_; }
    SequenceScheduler& sequences() { return sequences_; }

    /// Registers a subsystem; one per type. The world owns it.
    template <class T>
    T& addSystem(std::unique_ptr<T> s) {
        T& ref = *s;
        systems_.push_back(std::move(s));
        systemsByType_[std::type_index(typeid(T))] = &ref;
        return ref;
    }
    /// The registered subsystem of type T, or nullptr.
    template <class T>
    T* system() const {
        auto it = systemsByType_.find(std::type_index(typeid(T)));
        return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
    }

    /// Frame phases, called by the frame driver in this order.
    void runBeginFrameSystems();
    void runStarts();
    void runFixedUpdate();
    void runPhysicsSystems();
    void runUpdate();
    void runLateUpdate();
    void runEndOfFrameSystems();
    /// Frees every object whose destruction was requested.
    void flushDestroyed();

private:
    friend class GameObject;
    friend class Component;
    void hierarchyChanged() { ++hierarchyVersion_; }
    void activationChanged() { ++activationVersion_; }
    void registerComponent(Component* c);
    GameObject* findIn(std::string_view nameOrPath, bool includeInactive) const;
    GameObject* cloneTree(const GameObject& src, GameObject* parent, CloneMap& map,
                          std::vector<Component*>& made);
    void destroyNow(GameObject* o);
    /// The components one handler phase calls, as the full scan of components_ would find
    /// them when the list was made: started, active, enabled, not known to leave the
    /// handler at its default. Valid while the three versions below stay as they were.
    struct HandlerList {
        std::vector<std::pair<Component*, size_t>> calls;  ///< component and its index in components_
        uint64_t hierarchy = ~uint64_t(0), activation = 0, starts = 0;
    };
    template <class F>
    void forEachActive(HandlerList& list, uint16_t noHandlerBit, F&& f, bool steps = false);

    Time time_;
    Random random_;
    Input input_;
    SequenceScheduler sequences_;
    uint64_t serial_;
    uint64_t nextId_ = 1;
    uint64_t hierarchyVersion_ = 0;
    uint64_t activationVersion_ = 0;
    uint64_t startsVersion_ = 0;  ///< grows whenever a component starts
    HandlerList fixedUpdates_, updates_, lateUpdates_;
    bool drawn_ = true;
    std::map<uint64_t, std::unique_ptr<GameObject>> objects_;  ///< by id: creation order
    std::vector<Component*> components_;  ///< creation order; freed ones leave at the end of the flush
    std::unordered_set<Component*> freed_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;  ///< destroyed this flush, freed at its end
    std::vector<Component*> pendingStart_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<std::unique_ptr<WorldSystem>> systems_;
    std::unordered_map<std::type_index, WorldSystem*> systemsByType_;
    bool tearingDown_ = false;
};

}  // namespace engine
