#pragma once
#include <type_traits>
#include <unordered_map>

namespace engine {

class GameObject;
class Component;

/// Maps the objects and components of a copied tree to their copies. References
/// that point inside the original tree are redirected; all others stay as they are.
class CloneMap {
public:
    void add(const GameObject* from, GameObject* to) { objects_[from] = to; }
    void add(const Component* from, Component* to) { components_[from] = to; }

    /// The copy of `o` when it lies inside the copied tree, else `o` itself.
    GameObject* map(GameObject* o) const;
    /// The copy of `c` when it lies inside the copied tree, else `c` itself.
    template <class T>
    T* map(T* c) const {
        static_assert(std::is_base_of_v<Component, T>,
                      "a remapped reference must be a component of a complete type: include its header");
        if (!c) return nullptr;
        auto it = components_.find(c);
        return it == components_.end() ? c : static_cast<T*>(it->second);
    }
    /// Rewrites a reference field in place.
    template <class T>
    void remap(T*& field) const {
        field = map(field);
    }

private:
    std::unordered_map<const GameObject*, GameObject*> objects_;
    std::unordered_map<const Component*, Component*> components_;
};

template <>
inline GameObject* CloneMap::map<GameObject>(GameObject* o) const {
    if (!o) return nullptr;
    auto it = objects_.find(o);
    return it == objects_.end() ? o : it->second;
}

inline GameObject* CloneMap::map(GameObject* o) const { return map<GameObject>(o); }

}  // namespace engine
