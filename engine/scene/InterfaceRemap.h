#pragma once
#include "engine/scene/CloneMap.h"
#include "engine/scene/Component.h"

namespace engine {

/// Rewrites a reference held through an interface the way CloneMap::remap rewrites a
/// component reference: when the component behind it lies inside the copied tree, the
/// field points at the copy's same interface; otherwise (or for a non-component) it stays.
template <class Interface>
void remapInterface(const CloneMap& map, Interface*& field) {
    auto* component = dynamic_cast<Component*>(field);
    if (!component) return;
    if (auto* mapped = dynamic_cast<Interface*>(map.map(component))) field = mapped;
}

}  // namespace engine
