#pragma once
#include <memory>

#include "engine/anim/Animator.h"

namespace game {

/// The spectator figures' animation: standing with arms down, swaying a little; with the
/// "cheer" parameter set, jumping on the spot with both arms raised and waving. Poses the
/// children "Body" (moved up and down) and its "Arm Right" and "Arm Left" (turned about
/// their shoulders) of the animator's object. Stateless: each figure's time and blend live
/// in its animator.
class SpectatorRig : public engine::AnimatorRig {
public:
    /// Names of the posed children.
    static constexpr const char* BODY = "Body";
    static constexpr const char* ARM_RIGHT = "Arm Right";
    static constexpr const char* ARM_LEFT = "Arm Left";
    /// The bool parameter that, while set, leaves the bones as they are (no camera sees the
    /// figure); the clock and blend go on.
    static constexpr const char* UNSEEN = "unseen";
    /// Jumps per second while cheering, and the jump's height in world units.
    static constexpr float JUMP_RATE = 1.7f;
    static constexpr float JUMP_HEIGHT = 0.35f;
    /// How fast the figure goes into and out of the cheer, per second of blend.
    static constexpr float BLEND_RATE = 3.0f;
    /// Arm angle out from the side at rest and raised, degrees.
    static constexpr float ARM_REST = 8.0f;
    static constexpr float ARM_RAISED = 155.0f;

    /// Poses per second at most: the steps in between only gather their time.
    static constexpr float POSE_RATE = 30.0f;

    /// Advances the figure's clock by `dt` and poses it (at most POSE_RATE times a second).
    void evaluate(engine::Animator& animator, float dt) override;
    /// The rig every figure shares.
    static std::shared_ptr<SpectatorRig> shared();
};

}  // namespace game
