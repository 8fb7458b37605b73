/*
 * Applies a numbered theme by pushing one entry from each per-theme list into the scene's sky,
 * track material, main light and rain. Stepping forward or back settles currentTheme first, then
 * takes the same setTheme path as init. The sky list alone decides which numbers are accepted; the
 * other lists are checked one by one, so a short list leaves its part of the scene as it was.
 */
#include "game/camera/EnvironmentController.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"

namespace game {

namespace {
template <class T>
bool has(const std::vector<T>& list, int theme) {
    return theme >= 0 && size_t(theme) < list.size();
}
}  // namespace

void EnvironmentController::init(int theme) {
    currentTheme = theme;
    setTheme(theme);
}

void EnvironmentController::setTheme(int theme) {
    if (theme < 0 || theme >= themeCount()) {
        engine::Log::write("EnvironmentController: no theme " + std::to_string(theme));
        return;
    }
    setSkybox(theme);
    setTrackColor(theme);
    setLightPosition(theme);
    setLightIntensity(theme);
    if (prefs) prefs->setInt(THEME_KEY, theme);
    if (rainParticles) {
        if (theme == OVERCAST) {
            // Applying the overcast theme twice in a row leaves rain that is already playing
            // undisturbed.
            if (!rainParticles->isPlaying()) rainParticles->play();
        } else {
            rainParticles->stop();
        }
    }
}

void EnvironmentController::nextTheme() {
    const int n = themeCount();
    if (n == 0) return;
    // With 5 themes, 1 goes to 2 and 4 wraps to 0; a current value outside the range, such as -1
    // or 7, also restarts at 0.
    currentTheme = currentTheme < 0 || currentTheme + 1 >= n ? 0 : currentTheme + 1;
    setTheme(currentTheme);
}

void EnvironmentController::prevTheme() {
    const int n = themeCount();
    if (n == 0) return;
    // With 5 themes, 3 goes to 2 and 0 wraps to 4; an out-of-range 7 lands on 4 as well.
    currentTheme = currentTheme <= 0 || currentTheme >= n ? n - 1 : currentTheme - 1;
    setTheme(currentTheme);
}

void EnvironmentController::setSkybox(int theme) {
    if (has(skyboxMaterials, theme)) engine::RenderSettings::of(world()).skyMaterial = skyboxMaterials[size_t(theme)];
}

void EnvironmentController::setTrackColor(int theme) {
    if (trackMaterial && has(trackColors, theme)) trackMaterial->setColor(trackColors[size_t(theme)]);
}

void EnvironmentController::setLightPosition(int theme) {
    // A null marker counts as a missing entry, so the light keeps its present pose.
    if (!light || !has(lightPositions, theme) || !lightPositions[size_t(theme)]) return;
    const engine::Transform& marker = lightPositions[size_t(theme)]->transform();
    light->transform().setPosition(marker.position());
    light->transform().setRotation(marker.rotation());
}

void EnvironmentController::setLightIntensity(int theme) {
    if (light && has(lightIntensities, theme)) light->setIntensity(lightIntensities[size_t(theme)]);
}

void EnvironmentController::setAmbientLight(int theme) {
    if (has(ambientColors, theme)) engine::RenderSettings::of(world()).ambientColor = ambientColors[size_t(theme)];
}

void EnvironmentController::remapReferences(const engine::CloneMap& map) {
    for (engine::GameObject*& marker : lightPositions) map.remap(marker);
    map.remap(light);
    map.remap(rainParticles);
}

}  // namespace game
