#pragma once
#include <array>

namespace engine {
class PrefStore;
}

namespace game {

/// Points for a set of event times: faster times score quadratically more.
class ScoreCalculator {
public:
    /// Slowest time (seconds) that still scores, per race event.
    static constexpr std::array<float, 4> MAX_TIME = {10.7f, 17.0f, 35.5f, 79.0f};
    /// Weight per race event.
    static constexpr std::array<float, 4> WEIGHT = {68.6f, 24.63f, 5.08f, 1.021f};

    /// Sum over the events of trunc((M - clamp(t, 0, M))^2 × W); a time of exactly -1 adds nothing.
    static int calculateScore(const std::array<float, 4>& times);
    /// The score of the user's four stored bests (no time yet counts as -1).
    static int calculateScore_user(engine::PrefStore& prefs);
};

}  // namespace game
