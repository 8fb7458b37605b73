#pragma once
#include "engine/scene/Component.h"
#include "engine/sequence/Sequence.h"

namespace engine {
class Animator;
}

namespace game {

/// A spectator figure in the stands. From its creation it waits a random time, then starts
/// cheering and, one time in two, turns into its mirror image, so a crowd built from a few
/// figures does not move in step. It cheers once per creation.
class SpectatorController : public engine::ComponentOf<SpectatorController> {
public:
    /// The bool animation parameter that makes the figure cheer.
    static constexpr const char* CHEER = "cheer";
    /// Game seconds between two draws of the cheer sequence.
    static constexpr float DRAW_INTERVAL = 0.1f;
    /// Each draw is uniform in 0 to DRAW_MAX; the figure starts cheering on CHEER_DRAW.
    static constexpr int DRAW_MAX = 10;
    static constexpr int CHEER_DRAW = 1;

    /// The figure's animation controller (scene).
    engine::Animator* animator = nullptr;
    /// The sequence's last draw.
    int r = 0;

    /// Starts the cheer sequence.
    void start() override;
    /// Draws r, waits DRAW_INTERVAL, and repeats until r is CHEER_DRAW; then sets "cheer" and,
    /// with a second draw of 1 from {0, 1}, negates the object's x scale. Then it ends.
    engine::Sequence cheerSequence();

    /// Points the reference fields of a copy at the copied objects.
    void remapReferences(const engine::CloneMap& map) override;
};

}  // namespace game
