#pragma once
#include <array>
#include <functional>
#include <string>

#include "engine/render/Color.h"
#include "engine/scene/Component.h"
#include "game/publisher/PublisherServices.h"

namespace engine {
class Image;
class PrefStore;
class Text;
}  // namespace engine

namespace game {

class NotificationBlipController;

/// The services component of the desktop build: no advertisements at all. Every call is
/// written to the debug log and counted; the privacy policy is the text shipped with the
/// game, shown in its own window; customer service and more games open their configured
/// web addresses (and are not offered without one); clearing the data asks first; the
/// notification banner is the game's message strip.
class DesktopServices : public engine::ComponentOf<DesktopServices>, public PublisherServices {
public:
    /// File name of the privacy text inside the game's data folder.
    static constexpr const char* PRIVACY_FILE = "privacy.txt";
    /// Preference keys that override the configured addresses (texts).
    static constexpr const char* SERVICE_URL_KEY = "Service URL";
    static constexpr const char* MORE_URL_KEY = "More Games URL";

    engine::PrefStore* prefs = nullptr;           ///< the game's store, cleared by CleanPackage
    NotificationBlipController* blip = nullptr;   ///< scene: the message strip
    engine::Image* blipBackground = nullptr;      ///< scene: the strip's background
    engine::GameObject* privacyWindow = nullptr;  ///< scene: shows the privacy text
    engine::Text* privacyText = nullptr;          ///< scene: its body
    engine::GameObject* cleanDialog = nullptr;    ///< scene: asks before the data is cleared
    /// Called once the data has been cleared, so the program can load the scene afresh.
    std::function<void()> onDataCleared;

    /// Opens a web address in the desktop's browser; returns whether it could. Set by the
    /// program (SDL's URL opener); without it no address is offered.
    static void setUrlOpener(std::function<bool(const std::string& url)> opener);

    /// Takes the addresses: the build's, overridden by the stored settings. Only http and
    /// https addresses are kept; anything else is logged and left unset.
    void configureAddresses(const std::string& builtService, const std::string& builtMore);
    /// The customer-service and more-games addresses in use; empty when not set.
    const std::string& serviceUrl() const { return serviceUrl_; }
    const std::string& moreUrl() const { return moreUrl_; }

    /// Becomes the current services component.
    void awake() override;
    /// Stops being it.
    void onDestroy() override;

    void setPlatform(int platform) override;
    void showInterstitialAd() override;
    void baoXiang() override;
    void postEvent(const std::string& eventId) override;
    void baoXiangReward(const std::vector<std::string>& args) override;
    void notify(const std::string& text, std::optional<engine::Color> background, float seconds) override;
    void privacy() override;
    void service() override;
    void more() override;
    /// Shows the confirmation dialog; confirmCleanPackage does the clearing.
    void cleanPackage() override;
    void hideLoadingPanel() override;
    void hideOnScreenLog() override;
    bool offers(Call link) const override;

    /// The dialog's yes: deletes every stored key, closes the dialog, tells onDataCleared.
    void confirmCleanPackage();
    /// The dialog's no, and the privacy window's close.
    void closeDialogs();

    /// How many times `c` was called on this component.
    int count(Call c) const { return counts_[size_t(c)]; }
    /// The platform last told, -1 before.
    int platform() const { return platform_; }
    /// Whether confirmCleanPackage has cleared the store.
    bool dataCleared() const { return dataCleared_; }

    void remapReferences(const engine::CloneMap& map) override;

private:
    void record(Call c, const std::string& detail = "");
    bool open(const std::string& url, const char* what);
    static std::string checkedUrl(const std::string& url, const char* what);

    std::array<int, CALL_COUNT> counts_{};  ///< calls so far, by Call
    int platform_ = -1;
    std::string serviceUrl_, moreUrl_;      ///< empty or http(s) addresses
    bool dataCleared_ = false;
    std::optional<engine::Color> stripColor_;  ///< the strip's own colour, kept while a call tints it
};

}  // namespace game
