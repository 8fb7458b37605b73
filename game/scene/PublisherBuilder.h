#pragma once
#include "game/scene/TrackScene.h"

namespace engine {
class World;
class PrefStore;
}  // namespace engine

namespace game {

/// The publisher layer in the Track scene: the desktop services component with its
/// privacy window and data-clearing dialog, the link bar under the welcome window, the
/// advertising markers on the finish screen, the leaderboard screen and the unlock
/// window, the scene-start hook, and the creator's advertising hooks.
class PublisherBuilder {
public:
    /// Builds it after the screens exist; fills h.services and h.linkBar.
    static void build(engine::World& world, TrackScene::Handles& h, engine::PrefStore* prefs);
};

}  // namespace game
