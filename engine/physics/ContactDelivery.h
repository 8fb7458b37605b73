#pragma once
#include <cstdint>
#include <vector>

#include "engine/physics/ContactTracker.h"

namespace engine {

class Collider;

/// Hands one step's contact events to the components that hear them.
class ContactDelivery {
public:
    /// Says which colliders may still take part in contacts.
    class Registry {
    public:
        virtual ~Registry() = default;
        /// The collider with this id if it may still take part in contacts, else nullptr.
        /// `known` is the collider the event named for that id (may be stale once a
        /// collider left during the delivery; the registry decides whether to trust it).
        virtual Collider* live(uint64_t id, Collider* known) = 0;
    };

    /// For each event in order: to side a, then side b, each to every enabled
    /// component of the collider's object and then of its body's object (if
    /// different). Both sides are looked up again before every handler call, so a
    /// handler may destroy or hide objects: a side that left hears nothing more.
    static void deliver(const std::vector<ContactEvent>& events, Registry& registry);
};

}  // namespace engine
