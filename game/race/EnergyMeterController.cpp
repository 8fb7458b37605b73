/*
 * Turns reported energy levels into two displays. The sweat changes at the moment of a report,
 * while the bar is redrawn each frame from the stored level because its blink follows game time. A
 * meter without a bar still drives the sweat.
 */
#include "game/race/EnergyMeterController.h"

#include <algorithm>
#include <cmath>

#include "engine/render/ParticleEffect.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"

namespace game {

void EnergyMeterController::awake() { init(); }

void EnergyMeterController::init() {
    sweatFlag = false;
    setSweatRunning(false);
    energy = FULL_ENERGY;
    UIAlpha = 1.0f;
    if (hasUIImage) showBar(1.0f, engine::Color(0.0f, 1.0f, 0.0f, 1.0f));
}

void EnergyMeterController::setUIImage(engine::Image* img) {
    UIImage = img;
    hasUIImage = img != nullptr;
}

void EnergyMeterController::adjustForEnergyLevel(float e) {
    energy = e;
    // Energy back at 60 or more leaves sweat that has already started running at its last scale.
    if (e >= SWEAT_THRESHOLD) return;
    if (!sweatFlag) {
        sweatFlag = true;
        setSweatRunning(true);
    } else if (sweatParticles) {
        sweatParticles->scale = 1.0f - e / 100.0f;
    }
}

engine::Color EnergyMeterController::barColor(float e, double gameTime) {
    // Energy 60 gives a = 0.5, equal red and green.
    const float a = std::clamp(e / 120.0f, 0.0f, 1.0f);
    float alpha = 1.0f;
    if (e < BLINK_THRESHOLD) {
        // Rises from 0 to 1 and back every 2/3 s.
        const double phase = std::fmod(gameTime * 3.0, 2.0);
        // At 1/6 s the phase is 0.5 and so is the alpha; at 1/3 s the phase is 1 and the bar is
        // opaque.
        alpha = static_cast<float>(1.0 - std::fabs(phase - 1.0));
    }
    return engine::Color(1.0f - a, a, 0.0f, alpha);
}

void EnergyMeterController::update() {
    // At full energy the look set by init needs no redraw.
    if (energy >= FULL_ENERGY || !hasUIImage) return;
    const engine::Color c = barColor(energy, world().time().time());
    if (energy < BLINK_THRESHOLD) UIAlpha = c.a;
    showBar(energy * 0.01f, c);
}

void EnergyMeterController::setSweatRunning(bool running) {
    if (!sweatParticles) return;
    if (running)
        sweatParticles->play();
    else
        sweatParticles->stop();
}

void EnergyMeterController::showBar(float fill, const engine::Color& color) {
    if (!UIImage) return;
    UIImage->transform().setLocalScale(engine::Vec3(fill, 1.0f, 1.0f));
    UIImage->color = color;
}

void EnergyMeterController::remapReferences(const engine::CloneMap& map) {
    map.remap(sweatParticles);
    map.remap(UIImage);
}

}  // namespace game
