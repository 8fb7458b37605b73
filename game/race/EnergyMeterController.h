#pragma once
#include "engine/render/Color.h"
#include "engine/scene/Component.h"
#include "game/racer/EnergyGauge.h"

namespace engine {
class Image;
class ParticleEffect;
}  // namespace engine

namespace game {

/// A racer's energy meter: drives the racer's sweat from its energy and, on the one meter
/// that carries the HUD bar, the bar's fill and colour (green to red, blinking when low).
class EnergyMeterController : public engine::ComponentOf<EnergyMeterController>, public EnergyGauge {
public:
    /// Energy at or above which the bar keeps its full creation look.
    static constexpr float FULL_ENERGY = 100.0f;
    /// Below this energy the racer sweats.
    static constexpr float SWEAT_THRESHOLD = 60.0f;
    /// Below this energy the bar blinks.
    static constexpr float BLINK_THRESHOLD = 37.0f;

    // `energy` (the level last reported, 0 to 100) is the gauge's.
    /// The HUD energy bar; only meaningful while hasUIImage.
    engine::Image* UIImage = nullptr;
    /// True once a bar has been attached with setUIImage.
    bool hasUIImage = false;
    /// The bar's current alpha, 0 to 1.
    float UIAlpha = 1.0f;
    /// The sweat effect on the racer (scene); its scale is the amount of sweat.
    engine::ParticleEffect* sweatParticles = nullptr;
    /// The sweat has been started; it is never stopped during a race.
    bool sweatFlag = false;

    /// Creation look: no sweat, energy 100, alpha 1, a full green bar if one is attached.
    void init();
    /// Attaches the HUD bar (img may not be null).
    void setUIImage(engine::Image* img);
    /// Reports a new energy level. Below 60 the first report starts the sweat and every
    /// later one sets its scale to 1 - e/100.
    void adjustForEnergyLevel(float e) override;

    /// Bar colour (r, g, b, a) for an energy below 100 at game time `gameTime` seconds:
    /// (1 - a, a, 0) with a = clamp(e/120, 0, 1); below 37 the alpha is a triangle wave
    /// of period 2/3 s, else 1.
    static engine::Color barColor(float e, double gameTime);

    /// Runs init at the meter's creation.
    void awake() override;
    /// Refreshes the bar's fill and colour while energy is below 100.
    void update() override;
    /// Sweat effect and bar follow a copied racer (a bar outside it stays).
    void remapReferences(const engine::CloneMap& map) override;

private:
    void setSweatRunning(bool running);
    void showBar(float fill, const engine::Color& color);
};

}  // namespace game
