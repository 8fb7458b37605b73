#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;

/// One touching collider pair seen in one physics step; `a` < `b` are collider ids.
struct ContactSample {
    uint64_t a = 0;
    uint64_t b = 0;
    bool trigger = false;     ///< either side is a trigger
    float distance = 0.0f;    ///< signed separation of the deepest point (negative: penetrating)
    Vec3 point{0.0f};         ///< world contact point
    Vec3 normal{0.0f};        ///< world normal pointing from `b` towards `a`
    Collider* colliderA = nullptr;  ///< the colliders behind `a` and `b` when known (carried, never dereferenced here)
    Collider* colliderB = nullptr;
};

/// What happened to a pair in this step.
enum class ContactPhase { Enter, Stay, Exit };

/// An event for one pair; `point` and `normal` are the latest sample's.
struct ContactEvent {
    ContactPhase phase = ContactPhase::Enter;
    uint64_t a = 0;
    uint64_t b = 0;
    bool trigger = false;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    Collider* colliderA = nullptr;  ///< as in the pair's latest sample
    Collider* colliderB = nullptr;
};

/// Turns the touching pairs of each step into enter/stay/exit events. A pair that
/// misses one step is kept silently (contacts of resting shapes blink for a step);
/// it exits when it misses a second step in a row. Events come sorted by (a, b),
/// so the order never depends on memory layout.
class ContactTracker {
public:
    /// Feeds one step's samples (any order, duplicates allowed: the deepest per pair
    /// counts) and returns that step's events.
    std::vector<ContactEvent> update(std::vector<ContactSample> samples);
    /// The same, reusing the caller's buffers: `samples` is consumed (left sorted and
    /// without duplicates) and `events` is overwritten with the step's events.
    void update(std::vector<ContactSample>& samples, std::vector<ContactEvent>& events);
    /// Drops every pair involving collider `id` without an exit event.
    void forget(uint64_t id);
    /// Drops everything.
    void clear() { pairs_.clear(); }
    /// Pairs currently tracked (touching or in their grace step).
    size_t pairCount() const { return pairs_.size(); }

private:
    struct Pair {
        bool trigger = false;
        bool missedLastStep = false;  ///< in its grace step: not touching now, exits if still apart next step
        Vec3 point{0.0f};
        Vec3 normal{0.0f};
        Collider* colliderA = nullptr;
        Collider* colliderB = nullptr;
    };
    struct Entry {
        std::pair<uint64_t, uint64_t> key;  ///< collider ids, smaller first
        Pair pair;
    };
    std::vector<Entry> pairs_;           ///< sorted by key, keys unique
    std::vector<Entry> merged_;          ///< scratch for the next step's pairs, kept for its capacity
    std::vector<ContactSample> sorted_;  ///< scratch for sorting, kept for its capacity
};

}  // namespace engine
