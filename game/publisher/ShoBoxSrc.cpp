/*
 * Turns each activation of its panel into one treasure-box request.
 */
#include "game/publisher/ShoBoxSrc.h"

#include "game/publisher/AdEventUtils.h"

namespace game {

void ShoBoxSrc::onEnable() { AdEventUtils::BaoXiang(); }

}  // namespace game
