#pragma once
#include "game/scene/TrackScene.h"

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace game {

/// Builds the menus of the Track scene and wires their managers into the shell: the
/// start, setup and leaderboard screens, the settings window, the unlock announcement,
/// the delete dialog and the tooltip, the setup preview racer, the music and the sound
/// effects' clips.
///
/// Fixed object names (tools and tests address them): "Setup Screen" with the direct
/// children "Start Button", "New Racer Button", "Event 60m", "Event 100m", "Event 200m",
/// "Event 400m", "Leaderboard Button", "Settings Button", "Bots Plus", "Bots Minus";
/// "Tooltip" (the shared tooltip at the top of the canvas); "Start Screen",
/// "Leaderboard Screen", "Settings Window", "Unlock Window", "Delete Dialog".
class MenuScreensBuilder {
public:
    /// Builds everything under `canvas` (screens at the bottom of its draw order, windows and
    /// the tooltip just below the transition panel) and sets the shell's menu fields.
    /// Needs h.gc (with its prefs), h.tasks, h.audio, h.camera, h.link and h.racerTemplate.
    static void build(engine::World& world, TrackScene::Handles& h, engine::GameObject* canvas);
};

}  // namespace game
