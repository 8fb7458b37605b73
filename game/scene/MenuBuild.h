#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Color.h"
#include "game/scene/CentredUi.h"
#include "game/scene/TrackScene.h"

namespace engine {
class World;
class GameObject;
class Button;
class RectLayout;
class Slider;
}  // namespace engine

namespace game {

class UnlockManager;
class SetupManager;
class ButtonHandler;
class SettingsManager;
class MusicManager;
class LeaderboardManager;
class SelectionListScript;
class DeleteDialogController;
class TooltipController;

/// The anchor points, colours and labels the menus share.
namespace menu {
inline const engine::Vec2 CENTER(0.5f, 0.5f), TOP(0.5f, 1.0f), BOTTOM(0.5f, 0.0f), TOP_LEFT(0.0f, 1.0f),
    TOP_RIGHT(1.0f, 1.0f), BOTTOM_LEFT(0.0f, 0.0f), BOTTOM_RIGHT(1.0f, 0.0f), LEFT(0.0f, 0.5f), RIGHT(1.0f, 0.5f);
inline constexpr engine::Color CARD(1.0f, 1.0f, 1.0f, 0.92f);
inline constexpr engine::Color INK(0.1f, 0.1f, 0.12f, 1.0f);
inline constexpr engine::Color MUTED(0.35f, 0.35f, 0.4f, 1.0f);
inline constexpr engine::Color WHITE(1.0f, 1.0f, 1.0f, 1.0f);
inline constexpr engine::Color BLUE(0.1843f, 0.4196f, 1.0f, 1.0f);
inline constexpr engine::Color DANGER(0.86f, 0.2f, 0.18f, 1.0f);
inline constexpr engine::Color TIP(0.08f, 0.08f, 0.1f, 0.9f);
inline constexpr const char* EVENT_LABELS[4] = {"60m", "100m", "200m", "400m"};
}  // namespace menu

/// Everything the parts of the menus share while they are built: the scene's handles, the
/// canvas, the managers (made first, so every part can wire to them) and the windows that
/// are ordered over the screens at the end.
struct MenuBuild {
    MenuBuild(engine::World& w, TrackScene::Handles& handles, engine::GameObject* c)
        : world(w), h(handles), canvas(c), ui(w) {}
    engine::World& world;
    TrackScene::Handles& h;
    engine::GameObject* canvas;
    CentredUi ui;
    engine::GameObject* managers = nullptr;
    engine::GameObject* templates = nullptr;  ///< inactive; holds the rows lists copy
    UnlockManager* unlocks = nullptr;
    SetupManager* setup = nullptr;
    ButtonHandler* buttons = nullptr;
    SettingsManager* settings = nullptr;
    MusicManager* music = nullptr;
    LeaderboardManager* leaderboard = nullptr;
    SelectionListScript* players = nullptr;
    SelectionListScript* ghosts = nullptr;
    DeleteDialogController* dialog = nullptr;
    TooltipController* tooltip = nullptr;
    std::vector<engine::GameObject*> windows;  ///< drawn over the screens, under the transition panel

    /// A slider's place and range.
    struct SliderLayout {
        const char* name;
        engine::Vec2 anchor, centre, size;  ///< the centre measured from the parent's point `anchor`
        float minValue, maxValue;
    };

    /// Sets the font size of a button's label (reference-canvas pixels).
    static void setFont(engine::Button* b, float size);
    /// A rect object for sliders, ticks and the like with explicit anchors.
    engine::RectLayout* anchoredRect(const std::string& name, engine::GameObject* parent, engine::Vec2 aMin,
                                     engine::Vec2 aMax, engine::Vec2 sizeDelta);
    /// A slider with its track, fill and handle, placed and ranged by `slider`.
    engine::Slider* slider(engine::GameObject* parent, const SliderLayout& slider);
};

}  // namespace game
