#pragma once
#include <functional>

#include "engine/scene/Component.h"

namespace game {

class TaskQueue;

/// Turns a few menu buttons into deferred roster tasks for the shell, and opens the
/// publisher's advertising hooks when a racer is created.
class ButtonHandler : public engine::ComponentOf<ButtonHandler> {
public:
    TaskQueue* taskManager = nullptr;  ///< scene: the shell's deferred-task list
    /// The publisher's interstitial advertisement and treasure-box offer, called in this
    /// order after a racer's creation is queued; empty where no publisher layer is present.
    std::function<void()> showInterstitialAd;
    std::function<void()> baoXiang;

    /// Queues LOAD_SELECTED_RACERS.
    void loadSelectedGhosts();
    /// Queues LOAD_SELECTED_PLAYER.
    void loadSelectedPlayer();
    /// Queues CREATE_RACER, then calls the two advertising hooks.
    void createCharacter();
    /// Queues CLEAR_RACERS_FROM_SCENE.
    void clearRacersFromScene();
    /// A publisher button with nothing to do in this game.
    void OnClickAddDesk() {}

    /// Follows references into a copied tree.
    void remapReferences(const engine::CloneMap& map) override;

private:
    void queue(int task);
};

}  // namespace game
