/*
 * Looks the settings up among the world's systems, adding them only when absent.
 */
#include "engine/render/RenderSettings.h"

namespace engine {

RenderSettings& RenderSettings::of(World& world) {
    if (RenderSettings* s = world.system<RenderSettings>()) return *s;
    return world.addSystem(std::make_unique<RenderSettings>());
}

}  // namespace engine
