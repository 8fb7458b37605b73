#include "game/model/ScoreCalculator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/prefs/PrefStore.h"

namespace game {

int ScoreCalculator::calculateScore(const std::array<float, 4>& times) {
    int total = 0;
    for (size_t i = 0; i < 4; ++i) {
        float t = times[i];
        // A time that is no number scores nothing (int() of NaN is undefined).
        if (t == -1.0f || !std::isfinite(t)) continue;
        float m = MAX_TIME[i];
        float d = m - std::clamp(t, 0.0f, m);
        float points = d * d * WEIGHT[i];  // single precision, as the stored totals were made
        total += int(points);
    }
    return total;
}

int ScoreCalculator::calculateScore_user(engine::PrefStore& prefs) {
    static const char* keys[4] = {"user_PB_60m", "user_PB_100m", "user_PB_200m", "user_PB_400m"};
    std::array<float, 4> times{};
    for (size_t i = 0; i < 4; ++i) {
        float t = prefs.getFloat(keys[i], 3.4028235e38f);
        times[i] = t == 3.4028235e38f || !std::isfinite(t) ? -1.0f : t;
    }
    return calculateScore(times);
}

}  // namespace game
