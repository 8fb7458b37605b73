#pragma once

namespace game {

/// The version of the race simulation that recorded a run. A package names it, and the
/// leaderboard service re-runs only its own version; raise it whenever the pinned race hash
/// changes, since old runs would no longer re-run to the same ticks.
inline constexpr int SIMULATION_VERSION = 3;

}  // namespace game
