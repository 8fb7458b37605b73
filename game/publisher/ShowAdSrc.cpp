/*
 * Turns each activation of its panel into one interstitial request.
 */
#include "game/publisher/ShowAdSrc.h"

#include "game/publisher/AdEventUtils.h"

namespace game {

void ShowAdSrc::onEnable() { AdEventUtils::ShowInterstitialAd(); }

}  // namespace game
