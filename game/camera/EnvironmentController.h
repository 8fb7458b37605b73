#pragma once
#include <memory>
#include <vector>

#include "engine/render/Color.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Light;
class Material;
class ParticleEffect;
class PrefStore;
}  // namespace engine

namespace game {

/// Switches the stadium between its themes (times of day and weather): the sky, the track
/// surface's colour, the main light's pose and intensity and the rain, and remembers the
/// choice under "Theme" so the game starts with the last one.
class EnvironmentController : public engine::ComponentOf<EnvironmentController> {
public:
    /// Theme numbers; each indexes the per-theme lists below.
    static constexpr int SUNNY = 0;
    static constexpr int PINK = 1;
    static constexpr int OVERCAST = 2;  ///< the only theme with rain
    static constexpr int NIGHT = 3;
    static constexpr int DUSK = 4;
    /// The stored setting.
    static constexpr const char* THEME_KEY = "Theme";

    /// Per-theme lists (scene), one entry per theme in theme order. The number of sky
    /// materials is the number of themes; a shorter list skips its step for the missing themes.
    std::vector<std::shared_ptr<engine::Material>> skyboxMaterials;
    std::vector<engine::Color> ambientColors;
    std::vector<engine::Color> trackColors;
    /// Markers whose pose the main light takes: the position, and the rotation that gives
    /// a directional light its direction.
    std::vector<engine::GameObject*> lightPositions;
    std::vector<float> lightIntensities;

    /// The track surface's material, shared by every track renderer (scene).
    std::shared_ptr<engine::Material> trackMaterial;
    /// The main light (scene).
    engine::Light* light = nullptr;
    /// The rain effect (scene); it plays only while it is active and enabled.
    engine::ParticleEffect* rainParticles = nullptr;
    /// Where "Theme" is stored; null: nothing is stored.
    engine::PrefStore* prefs = nullptr;
    /// The theme shown, in [0, themeCount()) once a theme has been applied.
    int currentTheme = SUNNY;

    /// Number of themes: the number of sky materials.
    int themeCount() const { return int(skyboxMaterials.size()); }

    /// currentTheme = `theme`, then setTheme(theme).
    void init(int theme);
    /// Applies `theme`: sky, track colour, light pose, light intensity, stores "Theme", then
    /// plays the rain for OVERCAST and stops it otherwise. Leaves currentTheme alone. A theme
    /// outside [0, themeCount()) is logged and changes nothing.
    void setTheme(int theme);
    /// The next theme, wrapping from the last to the first; applied and made current.
    void nextTheme();
    /// The previous theme, wrapping from the first to the last; applied and made current.
    void prevTheme();

    /// The steps of setTheme; each does nothing for a theme its list has no entry for.
    void setSkybox(int theme);
    void setTrackColor(int theme);
    void setLightPosition(int theme);
    void setLightIntensity(int theme);
    /// The scene's ambient light = ambientColors[theme]; not a step of setTheme.
    void setAmbientLight(int theme);

    /// Points the reference fields of a copy at the copied objects.
    void remapReferences(const engine::CloneMap& map) override;
};

}  // namespace game
