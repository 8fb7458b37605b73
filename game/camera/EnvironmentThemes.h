#pragma once
#include <array>

#include "engine/core/Math.h"
#include "engine/render/Color.h"

namespace engine {
class GameObject;
class ParticleEffect;
class World;
}  // namespace engine

namespace game {

class EnvironmentController;

/// The stadium's five looks, in theme order, and the wiring that gives an
/// EnvironmentController its per-theme lists from them. The look is a televised meeting:
/// the sun (or the floodlights at night) behind the side camera, so the racers are lit
/// from the front in the default view.
class EnvironmentThemes {
public:
    /// One theme's look.
    struct Look {
        const char* name;         ///< also names the sky material and the light marker
        engine::Color sky;        ///< colour of the sky material
        engine::Color ambient;    ///< ambient light
        engine::Color track;      ///< track surface colour
        engine::Vec3 lightEuler;  ///< main light's rotation, degrees; its forward is the light's travel
        float intensity;          ///< main light's intensity, >= 0
    };
    /// Distance of the light markers from the stadium centre, world units, against the
    /// light's direction (where the sun would be).
    static constexpr float LIGHT_DISTANCE = 600.0f;

    /// SUNNY, PINK, OVERCAST, NIGHT, DUSK.
    static const std::array<Look, 5>& looks();

    /// Fills `env`'s sky materials, ambient and track colours, light markers (new objects
    /// under `markerParent`, turned as the light and placed LIGHT_DISTANCE from `centre`
    /// against its direction) and intensities; makes the world's sky tint white so the sky
    /// materials show their own colours. Replaces whatever the lists held.
    static void wire(EnvironmentController& env, engine::World& world, engine::GameObject* markerParent,
                     const engine::Vec3& centre);
    /// Rain settings for `rain`, whose object's forward axis is the direction of fall: a
    /// dense looping shower of small, fast, faint blue-grey streaks; it does not play by itself.
    static void configureRain(engine::ParticleEffect& rain);
};

}  // namespace game
