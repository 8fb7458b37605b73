#pragma once
#include "engine/scene/CloneMap.h"
#include "engine/scene/Component.h"

namespace game {

/// Rewrites a reference to a service interface in place when the component behind it
/// lies inside the copied tree; a service that is no component is left alone.
template <class Service>
void remapService(const engine::CloneMap& map, Service*& service) {
    if (auto* component = dynamic_cast<engine::Component*>(service))
        service = dynamic_cast<Service*>(map.map(component));
}

}  // namespace game
