#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class World;

/// A scene object: name, tag, active flag, parent and children, a transform and
/// components. Objects are created and destroyed through their World.
class GameObject {
public:
    GameObject(World& world, std::string name, uint64_t id);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    World& world() const { return *world_; }
    /// Unique, increasing with creation.
    uint64_t id() const { return id_; }

    const std::string& name() const { return name_; }
    void setName(std::string n);
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }

    /// The object's own active flag.
    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every ancestor active; only such objects run handlers.
    bool activeInHierarchy() const;
    /// Shows or hides the object and its subtree, running enable/disable handlers;
    /// hiding ends the sequences of the subtree's components.
    void setActive(bool active);
    /// Destruction was requested; the object goes at the end of the frame.
    bool destroyPending() const { return destroyPending_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    /// Moves the object under `newParent` (nullptr: the root); keeps its world pose when asked.
    void setParent(GameObject* newParent, bool worldPositionStays = true);
    /// Position among the parent's children (draw and layout order); 0 for a root.
    int siblingIndex() const;
    /// Moves the object to position `index` among its siblings (clamped).
    void setSiblingIndex(int index);
    /// Direct child named `name`, or a descendant by "a/b/c" path; inactive ones included.
    GameObject* findChild(std::string_view nameOrPath) const;
    /// First descendant (any depth, depth first) named `name`.
    GameObject* findDescendant(std::string_view name) const;
    /// Path from the root, "Root/Child/Leaf".
    std::string path() const;
    /// True when `other` is this object or one of its ancestors.
    bool isChildOf(const GameObject& other) const;

    /// Attaches a new component of type T, running its creation handlers when active.
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    /// First component of type T (or derived), or nullptr. The answer is remembered per
    /// type until a component is added, so asking every step costs no casts.
    template <class T>
    T* getComponent() const {
        if (lookupsFor_ != components_.size()) {
            lookups_.clear();
            lookupsFor_ = components_.size();
        }
        const std::type_info& want = typeid(T);
        // The same type_info object first (no name compared), then any equal one.
        for (const Lookup& l : lookups_)
            if (l.type == &want) return static_cast<T*>(const_cast<void*>(l.found));
        for (const Lookup& l : lookups_)
            if (*l.type == want) return static_cast<T*>(const_cast<void*>(l.found));
        T* found = nullptr;
        for (auto& c : components_)
            if ((found = dynamic_cast<T*>(c.get()))) break;
        lookups_.push_back(Lookup{&want, found});
        return found;
    }
    /// Every component of type T on this object.
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// First T on this object or a descendant, depth first.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (GameObject* ch : children_)
            if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    /// Every T on this object and its descendants, depth first.
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collect<T>(out, includeInactive);
        return out;
    }
    /// First T on this object or an ancestor.
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    /// All components, in attachment order.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    template <class T>
    void collect(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (GameObject* ch : children_) ch->collect<T>(out, includeInactive);
    }
    void attach(std::unique_ptr<Component> c);
    void propagateActivation(bool nowActive);

    /// A getComponent answer: the type asked for and what it found (as T*, or nullptr).
    struct Lookup {
        const std::type_info* type;
        const void* found;
    };
    /// Answers given while the object held `lookupsFor_` components (they are only ever added).
    mutable std::vector<Lookup> lookups_;
    mutable size_t lookupsFor_ = 0;

    World* world_;
    uint64_t id_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    /// activeInHierarchy as last worked out, valid at the world's versions given.
    mutable bool activeCached_ = false;
    mutable uint64_t activeHierarchySeen_ = UINT64_MAX;
    mutable uint64_t activeActivationSeen_ = UINT64_MAX;
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;  ///< owned by the World; kept in insertion order
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
