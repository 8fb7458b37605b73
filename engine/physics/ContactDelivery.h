#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/physics/ContactTracker.h"

namespace engine {

class Collider;

/// Hands one step's contact events to the components that hear them.
class ContactDelivery {
public:
    /// The collider with this id if it may still take part in contacts, else nullptr.
    using Lookup = std::function<Collider*(uint64_t id)>;

    /// For each event in order: to side a, then side b, each to every enabled
    /// component of the collider's object and then of its body's object (if
    /// different). Both sides are looked up again before every handler call, so a
    /// handler may destroy or hide objects: a side that left hears nothing more.
    static void deliver(const std::vector<ContactEvent>& events, const Lookup& live);
};

}  // namespace engine
