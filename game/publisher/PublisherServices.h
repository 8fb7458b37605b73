#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Color.h"

namespace game {

/// The publisher's services component as the game sees it: advertisements, the treasure
/// box, the link pages, data clearing, the notification banner and the compliance layer.
/// Every call is fire and forget. The game reaches the installed one through
/// AdEventUtils, APKManager, AutoTester and GameScene only.
class PublisherServices {
public:
    /// Every call, for counting and for the link bar's question which links exist.
    enum class Call {
        SetPlatform,
        ShowInterstitialAd,
        BaoXiang,
        PostEvent,
        BaoXiangReward,
        Notify,
        Privacy,
        Service,
        More,
        CleanPackage,
        HideLoadingPanel,
        HideOnScreenLog,
    };
    /// Number of Call values.
    static constexpr int CALL_COUNT = 12;

    virtual ~PublisherServices();

    /// The store platform of the build (AutoTester's platform values).
    virtual void setPlatform(int platform) = 0;
    /// Shows an interstitial advertisement.
    virtual void showInterstitialAd() = 0;
    /// Offers the treasure-box reward.
    virtual void baoXiang() = 0;
    /// Shows a rewarded video for the event `eventId`.
    virtual void postEvent(const std::string& eventId) = 0;
    /// Shows a rewarded video with `args` (never empty: AdEventUtils makes it one empty text).
    virtual void baoXiangReward(const std::vector<std::string>& args) = 0;
    /// Shows `text` in the notification banner for `seconds`, on `background` when given.
    virtual void notify(const std::string& text, std::optional<engine::Color> background, float seconds) = 0;
    /// Opens the privacy policy.
    virtual void privacy() = 0;
    /// Contacts customer service.
    virtual void service() = 0;
    /// Shows more games.
    virtual void more() = 0;
    /// Clears the game's data.
    virtual void cleanPackage() = 0;
    /// Hides the compliance layer's loading panel.
    virtual void hideLoadingPanel() = 0;
    /// Switches the compliance layer's on-screen log off.
    virtual void hideOnScreenLog() = 0;
    /// Whether the link behind `link` (Privacy, Service, More, CleanPackage) leads anywhere;
    /// the link bar hides a button whose link does not.
    virtual bool offers(Call link) const = 0;

    /// The services component the game's hooks call; nullptr when none is installed
    /// (every hook then does nothing but log).
    static PublisherServices* current();
    /// Makes `s` the current one (the latest installed wins while several exist).
    static void install(PublisherServices* s);
    /// Removes `s`; the one installed before it becomes current again.
    static void uninstall(PublisherServices* s);
    /// The name of a call, as the debug log writes it.
    static const char* callName(Call c);
};

}  // namespace game
