#pragma once
#include <string>
#include <vector>

#include "server/PackageValidator.h"

namespace game {
class RunVerifier;
}

namespace server {

/// A run that its re-run reproduced.
struct VerifiedRun {
    float time = 0.0f;        ///< the re-run's race clock at the finish, seconds
    int finishTick = 0;       ///< the re-run's finish tick (= the ghost's length)
    std::string pathString;   ///< the re-run's own recording as a path string: the ghost to serve
    std::vector<int> right, left;  ///< the inputs, ticks 0 to finishTick - 1
};

/// Re-runs a checked package's run with the game's simulation (game::RunVerifier) and
/// accepts it only when the re-run finishes on the ghost's last tick, at the submitted
/// time, with the ghost's recorded speeds and positions within TOLERANCE on every tick,
/// and the racer wears an outfit of the game's catalogue. Refuses a run that false-
/// starts, leaves its lane or does not finish by then.
class RunCheck {
public:
    /// Largest difference, world units (per second for speeds), between a recorded value
    /// and the re-run's: a little above what the 7-digit stored format rounds away.
    static constexpr float TOLERANCE = 1e-3f;
    /// Relative part of the tolerance, for positions far from the origin.
    static constexpr float RELATIVE_TOLERANCE = 2e-6f;

    /// Re-runs `v` on `verifier`. False with the reason in `error`.
    static bool verify(const ValidPackage& v, game::RunVerifier& verifier, VerifiedRun& out, std::string& error);
};

}  // namespace server
