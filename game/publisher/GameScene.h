#pragma once
#include "engine/scene/Component.h"

namespace game {

/// The game scene's start as the publisher layer sees it: the compliance layer's loading
/// panel goes away and its on-screen log is switched off.
class GameScene : public engine::ComponentOf<GameScene> {
public:
    /// Hides the loading panel, then the on-screen log.
    void start() override;
};

}  // namespace game
