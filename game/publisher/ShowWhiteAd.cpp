/*
 * Requests one interstitial advertisement each time the component is enabled.
 */
#include "game/publisher/ShowWhiteAd.h"

#include "game/publisher/AdEventUtils.h"

namespace game {

void ShowWhiteAd::onEnable() { AdEventUtils::ShowInterstitialAd(); }

}  // namespace game
