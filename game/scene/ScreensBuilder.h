#pragma once
#include "game/scene/TrackScene.h"

namespace engine {
class World;
}

namespace game {

/// Builds the interface of the Track scene: the canvas, every screen, window and
/// overlay with its named controls, and binds the controls to the shell.
class ScreensBuilder {
public:
    /// Builds the screens and wires them into the handles' managers.
    static void build(engine::World& world, TrackScene::Handles& h);

private:
    static void buildRaceOverlay(engine::World& world, TrackScene::Handles& h, engine::GameObject* canvas);
    static void buildFinishScreen(engine::World& world, TrackScene::Handles& h, engine::GameObject* canvas);
    static void buildWindows(engine::World& world, TrackScene::Handles& h, engine::GameObject* canvas);
    static void buildWelcome(engine::World& world, TrackScene::Handles& h, engine::GameObject* canvas);
    static void buildCharacterCreator(engine::World& world, TrackScene::Handles& h, engine::GameObject* canvas);
    /// The cards over the screens, each with the screens it belongs to.
    /// The keyboard and controller focus over every screen.
    static void buildFocus(engine::World& world, TrackScene::Handles& h);
    static void registerCards(engine::World& world, TrackScene::Handles& h, engine::GameObject* canvas);
};

}  // namespace game
