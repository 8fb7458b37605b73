#pragma once
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/CloneMap.h"
#include "engine/scene/Component.h"

namespace engine {

/// A list of listeners called in the order they were added. A listener is either a
/// free callable, copied as it is when its component is copied, or a callable bound
/// to a target component: when the tree holding both is copied, the copy's listener
/// calls the copied target (remapReferences), as a template's button must.
/// A bound target must outlive the listener or be in the same tree.
template <class... Args>
class UiEvent {
public:
    /// Identifies one listener for removeListener; unique within this event and its copies.
    using Handle = uint64_t;

    /// Adds a free listener.
    Handle addListener(std::function<void(Args...)> fn) {
        Handle h = next_++;
        listeners_.push_back({h, nullptr, [f = std::move(fn)](Component*, Args... a) { f(a...); }});
        return h;
    }
    /// Adds a listener bound to `target`: `fn` is a member function or a callable taking
    /// (T&, Args...) or just (T&), e.g. `onClick.addListener(list, &SelectionList::toggle)`.
    template <class T, class F>
    Handle addListener(T* target, F fn) {
        static_assert(std::is_base_of_v<Component, T>, "a bound target is a component");
        Handle h = next_++;
        listeners_.push_back({h, target, [f = std::move(fn)](Component* c, Args... a) {
                                  T& t = static_cast<T&>(*c);
                                  if constexpr (std::is_invocable_v<F&, T&, Args...>)
                                      std::invoke(f, t, a...);
                                  else
                                      std::invoke(f, t);
                              }});
        return h;
    }
    /// Removes one listener; false when it was not there.
    bool removeListener(Handle h) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->handle == h) {
                listeners_.erase(it);
                return true;
            }
        return false;
    }
    /// Removes every listener.
    void removeAllListeners() { listeners_.clear(); }
    /// Number of listeners.
    size_t listenerCount() const { return listeners_.size(); }
    /// Calls every listener; those added or removed meanwhile take effect at the next call.
    void invoke(Args... args) const {
        std::vector<Listener> now = listeners_;
        for (const Listener& l : now) l.call(l.target, args...);
    }
    /// Points bound listeners whose target lies in a copied tree at the copy.
    void remapReferences(const CloneMap& map) {
        for (Listener& l : listeners_) map.remap(l.target);
    }

private:
    struct Listener {
        Handle handle;
        Component* target;  ///< nullptr for a free listener
        std::function<void(Component*, Args...)> call;
    };
    std::vector<Listener> listeners_;
    Handle next_ = 1;
};

}  // namespace engine
