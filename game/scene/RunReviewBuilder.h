#pragma once
#include "game/scene/TrackScene.h"

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace game {

/// Builds what shows a run back to the player: the live gap on the race HUD, the race
/// sampler, and the analysis screen with its button on the finish screen.
class RunReviewBuilder {
public:
    /// The "Gap" box on the race overlay (under the split box) and its controller.
    static void buildGapHud(engine::World& world, TrackScene::Handles& h, engine::GameObject* raceUI);
    /// The finish screen's "Analysis Button" and the "Analysis Screen" it opens.
    static void buildAnalysisScreen(engine::World& world, TrackScene::Handles& h, engine::GameObject* finishScreen);
};

}  // namespace game
