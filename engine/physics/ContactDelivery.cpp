#include "engine/physics/ContactDelivery.h"

#include "engine/physics/PhysicsNative.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

void call(Component& comp, const ContactEvent& e, Collider& other, const Collision& c) {
    if (e.trigger) {
        if (e.phase == ContactPhase::Enter) comp.onTriggerEnter(other);
        else if (e.phase == ContactPhase::Stay) comp.onTriggerStay(other);
        else comp.onTriggerExit(other);
    } else {
        if (e.phase == ContactPhase::Enter) comp.onCollisionEnter(c);
        else if (e.phase == ContactPhase::Stay) comp.onCollisionStay(c);
        else comp.onCollisionExit(c);
    }
}

uint16_t noHandlerBit(const ContactEvent& e) {
    if (e.trigger)
        return e.phase == ContactPhase::Enter  ? Component::NO_TRIGGER_ENTER
               : e.phase == ContactPhase::Stay ? Component::NO_TRIGGER_STAY
                                               : Component::NO_TRIGGER_EXIT;
    return e.phase == ContactPhase::Enter  ? Component::NO_COLLISION_ENTER
           : e.phase == ContactPhase::Stay ? Component::NO_COLLISION_STAY
                                           : Component::NO_COLLISION_EXIT;
}

size_t kindOf(const ContactEvent& e) { return (e.trigger ? 0 : 3) + size_t(e.phase); }

// The components of `targets` that may handle `skip`'s kind, where they sit, in delivery order.
void findHandlers(GameObject* const (&targets)[2], uint16_t skip, Collider::Native::HandlerList& h) {
    h.at.clear();
    for (uint8_t t = 0; t < 2; ++t)
        if (targets[t])
            for (size_t i = 0; i < targets[t]->components().size(); ++i)
                if (targets[t]->components()[i]->mayHandle(skip)) h.at.emplace_back(t, uint32_t(i));
}

void deliverSide(const ContactEvent& e, uint64_t selfId, Collider* self, uint64_t otherId, Collider* otherHint,
                 const Vec3& normal, ContactDelivery::Registry& registry) {
    const uint16_t skip = noHandlerBit(e);
    Collider* me = registry.live(selfId, self);
    if (!me) return;
    Collider::Native& n = *me->native();
    const World& world = me->gameObject().world();
    const bool known = n.quietHierarchy == world.hierarchyVersion() && n.quietActivation == world.activationVersion();
    if (known && (n.quietBits & skip)) return;  // nobody on this side listens
    Collider* other = registry.live(otherId, otherHint);
    if (!other) return;
    GameObject* targets[2] = {&me->gameObject(), nullptr};
    if (RigidBody* h = me->native()->host; h && &h->gameObject() != targets[0]) targets[1] = &h->gameObject();
    Collision c;
    c.collider = other;
    c.gameObject = &other->gameObject();
    c.rigidBody = other->native()->host;
    c.tag = other->gameObject().tag();
    c.thisCollider = me;
    c.point = e.point;
    c.normal = normal;

    // Only the components that may handle this kind are visited. Components are added or
    // taken away only with a new hierarchy or activation version, and once quiet stay quiet:
    // while both versions hold, the others would be passed over anyway.
    Collider::Native::HandlerList& list = n.handlers[kindOf(e)];
    const uint64_t hierarchy = world.hierarchyVersion(), activation = world.activationVersion();
    if (list.hierarchy != hierarchy || list.activation != activation || list.host != targets[1]) {
        findHandlers(targets, skip, list);
        list.hierarchy = hierarchy;
        list.activation = activation;
        list.host = targets[1];
    }
    auto unchanged = [&] { return world.hierarchyVersion() == hierarchy && world.activationVersion() == activation; };
    // The list lives in this side's native: a handler that takes the collider out (or out
    // and back in, with a new native) frees it, so it is read only while the native stands.
    const Collider::Native* const native = &n;
    auto nativeStands = [&] {
        Collider* m = registry.live(selfId, me);
        return m && m->native() == native;
    };
    size_t resumeTarget = 0, resumeIndex = 0;  // the next place a plain walk would look at
    bool stands = true;
    for (size_t k = 0; stands && unchanged() && k < list.at.size(); ++k) {
        const auto [t, i] = list.at[k];
        resumeTarget = t;
        resumeIndex = i + 1;
        // Most components handle no contact: nothing can change between two calls, so
        // the sides need asking again only before a component that may act.
        Component* comp = targets[t]->components()[i].get();
        if (!comp->mayHandle(skip)) continue;
        if (!registry.live(selfId, me) || !registry.live(otherId, other)) return;
        if (comp->isActiveAndEnabled()) {
            call(*comp, e, *other, c);
            stands = nativeStands();
        }
    }
    if (!stands || !unchanged()) {
        // A handler added components or changed the scene: walk on from there, looking at each.
        for (size_t t = resumeTarget; t < 2; ++t) {
            GameObject* o = targets[t];
            if (!o) continue;
            // Index loop: a handler may add components.
            for (size_t i = t == resumeTarget ? resumeIndex : 0; i < o->components().size(); ++i) {
                Component* comp = o->components()[i].get();
                if (!comp->mayHandle(skip)) continue;
                if (!registry.live(selfId, me) || !registry.live(otherId, other)) return;
                if (comp->isActiveAndEnabled()) call(*comp, e, *other, c);
            }
        }
    }
    // Remember a side where no component (any longer) may handle this kind of event (a
    // handler may have taken this collider out: then there is nothing to remember).
    if (!nativeStands()) return;
    if (unchanged()) {
        for (const auto& [t, i] : list.at)
            if (targets[t]->components()[i]->mayHandle(skip)) return;
    } else {
        for (GameObject* o : targets)
            if (o)
                for (const auto& comp : o->components())
                    if (comp->mayHandle(skip)) return;
    }
    if (n.quietHierarchy != world.hierarchyVersion() || n.quietActivation != world.activationVersion()) {
        n.quietBits = 0;
        n.quietHierarchy = world.hierarchyVersion();
        n.quietActivation = world.activationVersion();
    }
    n.quietBits |= skip;
}

}  // namespace

void ContactDelivery::deliver(const std::vector<ContactEvent>& events, Registry& registry) {
    for (const ContactEvent& e : events) {
        deliverSide(e, e.a, e.colliderA, e.b, e.colliderB, e.normal, registry);
        deliverSide(e, e.b, e.colliderB, e.a, e.colliderA, -e.normal, registry);
    }
}

}  // namespace engine
