#include "game/camera/EnvironmentThemes.h"

#include <memory>
#include <string>

#include "engine/render/Material.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/camera/EnvironmentController.h"

namespace game {

namespace {
engine::Color hex(const char* h) { return engine::Color::fromHex(h).value_or(engine::COLOR_WHITE); }
}  // namespace

const std::array<EnvironmentThemes::Look, 5>& EnvironmentThemes::looks() {
    // The side camera sits east of the home straight looking west, so a light travelling
    // west (yaw near 270) lights the racers' faces in the default view.
    static const std::array<Look, 5> LOOKS = {{
        // Clear blue sky, high afternoon sun from the south-east, the track's own red-brown.
        {"SUNNY", hex("#5ea8f2"), hex("#8c96a3"), hex("#b5442f"), {55.0f, 300.0f, 0.0f}, 1.15f},
        // Pink evening sky, low sun in the west behind the stands, rose-tinted track.
        {"PINK", hex("#f4a6c8"), hex("#b88ea6"), hex("#bf5046"), {12.0f, 75.0f, 0.0f}, 0.75f},
        // Flat grey cloud, weak high light, the track dark with rain.
        {"OVERCAST", hex("#9aa3ad"), hex("#8e959c"), hex("#8e3a2a"), {70.0f, 300.0f, 0.0f}, 0.45f},
        // Dark blue night, the floodlight bank in the south shining steeply down the straights.
        {"NIGHT", hex("#0b1430"), hex("#2a3550"), hex("#a84130"), {65.0f, 20.0f, 0.0f}, 0.9f},
        // Orange sunset, the sun on the western horizon, warm track.
        {"DUSK", hex("#f08a3c"), hex("#a9785a"), hex("#b04a2c"), {6.0f, 100.0f, 0.0f}, 0.6f},
    }};
    return LOOKS;
}

void EnvironmentThemes::wire(EnvironmentController& env, engine::World& world, engine::GameObject* markerParent,
                             const engine::Vec3& centre) {
    env.skyboxMaterials.clear();
    env.ambientColors.clear();
    env.trackColors.clear();
    env.lightPositions.clear();
    env.lightIntensities.clear();
    const engine::Shader skyShader("Skybox", engine::Shader::RENDER_QUEUE_BACKGROUND);
    for (const Look& look : looks()) {
        auto sky = std::make_shared<engine::Material>(std::string("Sky ") + look.name, skyShader);
        sky->setColor(look.sky);
        env.skyboxMaterials.push_back(std::move(sky));
        env.ambientColors.push_back(look.ambient);
        env.trackColors.push_back(look.track);

        engine::GameObject* marker = world.createObject(std::string("Light ") + look.name, markerParent);
        const engine::Quat turn = engine::quatFromEuler(look.lightEuler);
        marker->transform().setRotation(turn);
        marker->transform().setPosition(centre - engine::rotate(turn, engine::VEC_FORWARD) * LIGHT_DISTANCE);
        env.lightPositions.push_back(marker);
        env.lightIntensities.push_back(look.intensity);
    }
    engine::RenderSettings::of(world).skyColor = engine::COLOR_WHITE;
}

void EnvironmentThemes::configureRain(engine::ParticleEffect& rain) {
    rain.emissionRate = 2000.0f;
    rain.startColor = engine::Color(0.78f, 0.82f, 0.90f, 0.45f);
    rain.startSize = 0.04f;
    rain.startSpeed = 30.0f;
    rain.lifetime = 1.5f;
    rain.duration = 1.0f;
    rain.looping = true;
    rain.playOnAwake = false;
    rain.burstCount = 0;
}

}  // namespace game
