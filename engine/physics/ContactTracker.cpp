/*
 * Compares each step's touching pairs with those remembered from the step before and reports the
 * differences as events. The samples are sorted by pair and cut to one per pair, then merged in a
 * single pass with pairs_, which is sorted the same way. The merge builds the next pairs_ as it
 * goes, so its order holds without another sort.
 */
#include "engine/physics/ContactTracker.h"

#include <algorithm>
#include <array>

namespace engine {

namespace {
// Up to this many samples an insertion sort (stable, no allocation) beats a merge sort.
constexpr size_t INSERTION_SORT_MAX = 64;
}  // namespace

std::vector<ContactEvent> ContactTracker::update(std::vector<ContactSample> samples) {
    std::vector<ContactEvent> events;
    update(samples, events);
    return events;
}

void ContactTracker::update(std::vector<ContactSample>& samples, std::vector<ContactEvent>& events) {
    // Deepest sample first within each pair; stable so ties keep the manifold order.
    auto before = [](const ContactSample& l, const ContactSample& r) {
        if (l.a != r.a) return l.a < r.a;
        if (l.b != r.b) return l.b < r.b;
        return l.distance < r.distance;
    };
    if (samples.size() <= INSERTION_SORT_MAX) {
        // Sort small indices, then move each sample once.
        std::array<uint8_t, INSERTION_SORT_MAX> order;
        // At most 64 samples reach this branch, so an index fits in uint8_t.
        const size_t n = samples.size();
        for (size_t i = 0; i < n; ++i) {
            size_t j = i;
            // Only a strictly smaller sample moves forward, which keeps ties in their incoming
            // order.
            for (; j > 0 && before(samples[i], samples[order[j - 1]]); --j) order[j] = order[j - 1];
            order[j] = uint8_t(i);
        }
        sorted_.clear();
        for (size_t i = 0; i < n; ++i) sorted_.push_back(samples[order[i]]);
        samples.swap(sorted_);
    } else {
        std::stable_sort(samples.begin(), samples.end(), before);
    }
    // unique keeps the first of each run, which the sort made the deepest.
    samples.erase(std::unique(samples.begin(), samples.end(),
                              [](const ContactSample& l, const ContactSample& r) { return l.a == r.a && l.b == r.b; }),
                  samples.end());

    events.clear();
    events.reserve(samples.size() + pairs_.size());
    auto emit = [&events](ContactPhase ph, const std::pair<uint64_t, uint64_t>& key, const Pair& p) {
        events.push_back(ContactEvent{ph, key.first, key.second, p.trigger, p.point, p.normal, p.colliderA, p.colliderB});
    };

    // Both sequences are sorted by key: merge them into the next step's pairs.
    merged_.clear();
    // With pairs (1,2) and (3,4) remembered and samples (1,2) and (2,5), this emits Stay for (1,2)
    // and Enter for (2,5), and keeps (3,4) without an event. If (3,4) is missing again next step,
    // it exits.
    auto it = pairs_.begin();
    size_t i = 0;
    while (it != pairs_.end() || i < samples.size()) {
        // Equal keys must take the sample's side, or a pair still touching would count as missed.
        bool takeSample = it == pairs_.end() ||
                          (i < samples.size() && std::make_pair(samples[i].a, samples[i].b) <= it->key);
        if (takeSample) {
            const ContactSample& s = samples[i++];
            auto key = std::make_pair(s.a, s.b);
            // A pair back from its grace step is still in pairs_, so it gets Stay, not a second
            // Enter.
            bool known = it != pairs_.end() && it->key == key;
            Pair p;
            p.trigger = s.trigger;
            p.missedLastStep = false;
            p.point = s.point;
            p.normal = s.normal;
            p.colliderA = s.colliderA;
            p.colliderB = s.colliderB;
            emit(known ? ContactPhase::Stay : ContactPhase::Enter, key, p);
            merged_.push_back(Entry{key, p});
            if (known) ++it;
        } else if (!it->pair.missedLastStep) {
            merged_.push_back(*it);
            merged_.back().pair.missedLastStep = true;
            ++it;
        } else {
            // The pair is not copied to merged_, so it is forgotten; the event carries its last
            // stored point and normal.
            emit(ContactPhase::Exit, it->key, it->pair);
            ++it;
        }
    }
    pairs_.swap(merged_);
}

void ContactTracker::forget(uint64_t id) {
    // Erasing keeps the remaining entries in order, as the merge in update requires.
    std::erase_if(pairs_, [id](const Entry& e) { return e.key.first == id || e.key.second == id; });
}

}  // namespace engine
