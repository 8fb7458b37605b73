/*
 * Converts the clock's leftover step time to a phase: 0.005 s gives 6, and a value that rounds to
 * 12 wraps to 0.
 */
#include "game/model/StartPhase.h"

#include <cmath>

#include "engine/core/Time.h"

namespace game {

int StartPhase::of(const engine::Time& time) {
    const long units = std::lround(time.stepRemainder() * 1200.0);
    return int(((units % PHASES) + PHASES) % PHASES);
}

}  // namespace game
