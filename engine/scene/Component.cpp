/*
 * Connects a component's enable switch and named sequences to the object and world it is attached
 * to. setEnabled alternates onEnable and onDisable, with enabledCalled_ remembering which ran
 * last, and queues a component that has not started in the world's pendingStart_. The sequence
 * calls hand the component over as owner; while it is unattached they start and stop nothing.
 */
#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
World& Component::world() const { return gameObject_->world(); }

bool Component::isActiveAndEnabled() const {
    return gameObject_ && enabled_ && gameObject_->activeInHierarchy() && !gameObject_->destroyPending();
}

void Component::setEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    if (gameObject_) world().activationChanged();
    // On an inactive object only the flag changes; propagateActivation reads it later and runs
    // onEnable once the object becomes active.
    if (!gameObject_ || !gameObject_->activeInHierarchy()) return;
    if (e) {
        if (!enabledCalled_) {
            enabledCalled_ = true;
            onEnable();
        }
        if (!started_) world().pendingStart_.push_back(this);
    } else if (enabledCalled_) {
        // Cleared before the call, so an onDisable that calls setEnabled(true) gets its matching
        // onEnable.
        enabledCalled_ = false;
        onDisable();
    }
}

void Component::setStepsOnlyWhileDrawn(bool only) {
    if (only == stepsOnlyWhileDrawn_) return;
    stepsOnlyWhileDrawn_ = only;
    if (gameObject_) world().activationChanged();
}

void Component::startSequence(Sequence seq) { startSequence(std::string(), std::move(seq)); }

void Component::startSequence(const std::string& name, Sequence seq) {
    if (!gameObject_ || !gameObject_->activeInHierarchy()) {
        Log::write("Sequence '" + name + "' not started: its object is inactive");
        return;
    }
    world().sequences().start(this, name, std::move(seq));
}

void Component::stopSequence(const std::string& name) {
    if (gameObject_) world().sequences().stop(this, name);
}

void Component::stopAllSequences() {
    if (gameObject_) world().sequences().stopAll(this);
}

bool Component::isSequenceRunning(const std::string& name) const {
    return gameObject_ && gameObject_->world().sequences().isRunning(this, name);
}

}  // namespace engine
