#pragma once
#include "engine/scene/Component.h"

namespace game {

/// Marks an interface panel that asks for an interstitial advertisement (AdEventUtils::ShowInterstitialAd) each
/// time it becomes active.
class ShowAdSrc : public engine::ComponentOf<ShowAdSrc> {
public:
    /// One call per activation of the panel.
    void onEnable() override;
};

}  // namespace game
