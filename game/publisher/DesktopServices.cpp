/*
 * Answers the publisher calls on the desktop by logging and counting each one, then showing a
 * scene object or opening a web address where there is something to show. The component installs
 * itself in awake and leaves in onDestroy, so calls reach it only between the two. Addresses pass
 * through checkedUrl before they are stored, and offers and open later read an empty one as no
 * link. Clearing data takes two steps: cleanPackage shows the dialog, and confirmCleanPackage
 * deletes.
 */
#include "game/publisher/DesktopServices.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/GameObject.h"
#include "engine/sequence/Sequence.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/assets/GameData.h"
#include "game/shell/NotificationBlipController.h"

namespace game {

namespace {

// One opener for the process, shared by all instances and empty until setUrlOpener is called; the
// function-local static exists from its first use.
std::function<bool(const std::string&)>& urlOpener() {
    static std::function<bool(const std::string&)> opener;
    return opener;
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Runs across frames: tints and shows the strip, waits, then hides it and restores `own`. If it is
// stopped during the wait, the last two steps do not run and the tint stays on the image.
engine::Sequence showStrip(NotificationBlipController* blip, engine::Image* background,
                           std::optional<engine::Color> tint, engine::Color own, float seconds) {
    if (background) background->color = tint ? *tint : own;
    blip->show();
    co_await engine::waitSeconds(seconds);
    blip->hide();
    if (background) background->color = own;
}

}  // namespace

void DesktopServices::setUrlOpener(std::function<bool(const std::string& url)> opener) {
    urlOpener() = std::move(opener);
}

std::string DesktopServices::checkedUrl(const std::string& url, const char* what) {
    if (url.empty()) return {};
    // Only web pages: the address may come from the store, and the opener hands any
    // scheme to the desktop.
    bool ok = startsWith(url, "https://") || startsWith(url, "http://");
    // Spaces and control characters reject the whole address. The comparison is unsigned because
    // bytes above 127 can be negative as plain char and would then be rejected too.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ') ok = false;
    if (ok) return url;
    engine::Log::write(std::string("publisher: the ") + what + " address is not an http(s) address; not offered");
    return {};
}

void DesktopServices::configureAddresses(const std::string& builtService, const std::string& builtMore) {
    std::string s = builtService, m = builtMore;
    // A stored key replaces the built address even if its text is empty or fails the check; there
    // is no falling back to the built one.
    if (prefs && prefs->hasKey(SERVICE_URL_KEY)) s = prefs->getString(SERVICE_URL_KEY);
    if (prefs && prefs->hasKey(MORE_URL_KEY)) m = prefs->getString(MORE_URL_KEY);
    serviceUrl_ = checkedUrl(s, "customer service");
    moreUrl_ = checkedUrl(m, "more games");
}

void DesktopServices::awake() { install(this); }

void DesktopServices::onDestroy() { uninstall(this); }

void DesktopServices::record(Call c, const std::string& detail) {
    ++counts_[size_t(c)];
    engine::Log::write(std::string("publisher: ") + callName(c) + (detail.empty() ? "" : " " + detail));
}

void DesktopServices::setPlatform(int platform) {
    record(Call::SetPlatform, std::to_string(platform));
    platform_ = platform;
}

void DesktopServices::showInterstitialAd() { record(Call::ShowInterstitialAd, "(no advertisements on the desktop)"); }

void DesktopServices::baoXiang() { record(Call::BaoXiang, "(no treasure box on the desktop)"); }

void DesktopServices::postEvent(const std::string& eventId) { record(Call::PostEvent, eventId); }

void DesktopServices::baoXiangReward(const std::vector<std::string>& args) {
    record(Call::BaoXiangReward, std::to_string(args.size()) + " argument(s)");
}

void DesktopServices::notify(const std::string& text, std::optional<engine::Color> background, float seconds) {
    record(Call::Notify, text);
    if (!blip) return;
    // Read once, before the first tint. Read again while a tinted strip is showing, it would take
    // the tint for the strip's own colour and keep it for good.
    if (!stripColor_) stripColor_ = blipBackground ? blipBackground->color : engine::Color();
    // Ends an earlier notice's wait, which would otherwise hide the new text early: a 3 second
    // notice followed by another after 2 seconds would close the second after 1.
    stopSequence("notify");
    blip->setText(text);
    startSequence("notify", showStrip(blip, blipBackground, background, *stripColor_, seconds));
}

void DesktopServices::privacy() {
    record(Call::Privacy);
    const std::string path = GameData::path(PRIVACY_FILE);
    std::ifstream in(path, std::ios::binary);
    std::string body;
    if (in) {
        std::stringstream text;
        text << in.rdbuf();
        body = text.str();
    } else {
        engine::Log::write("publisher: cannot read " + path);
        // The window still opens, with the missing path as its text, so the button visibly does
        // something.
        body = "隐私说明未找到: " + path;
    }
    if (privacyText) privacyText->setText(body);
    if (privacyWindow) privacyWindow->setActive(true);
}

bool DesktopServices::open(const std::string& url, const char* what) {
    if (url.empty() || !urlOpener()) {
        engine::Log::write(std::string("publisher: no ") + what + " address to open");
        return false;
    }
    const bool ok = urlOpener()(url);
    if (!ok) engine::Log::write(std::string("publisher: could not open the ") + what + " address");
    return ok;
}

void DesktopServices::service() {
    record(Call::Service);
    open(serviceUrl_, "customer service");
}

void DesktopServices::more() {
    record(Call::More);
    open(moreUrl_, "more games");
}

void DesktopServices::cleanPackage() {
    record(Call::CleanPackage);
    if (cleanDialog) cleanDialog->setActive(true);
}

void DesktopServices::confirmCleanPackage() {
    if (cleanDialog) cleanDialog->setActive(false);
    if (!prefs) return;
    // On failure dataCleared_ and the callback are left alone, so the program does not reload as
    // if the data were gone; the dialog is already closed by then.
    if (!prefs->deleteAll()) {
        engine::Log::write("publisher: the game's data could not be cleared");
        return;
    }
    dataCleared_ = true;
    engine::Log::write("publisher: the game's data was cleared");
    // Comes last because the callback may load the scene afresh; no member is touched after it
    // returns.
    if (onDataCleared) onDataCleared();
}

void DesktopServices::closeDialogs() {
    if (cleanDialog) cleanDialog->setActive(false);
    if (privacyWindow) privacyWindow->setActive(false);
}

void DesktopServices::hideLoadingPanel() { record(Call::HideLoadingPanel); }

void DesktopServices::hideOnScreenLog() { record(Call::HideOnScreenLog); }

// Service and More need both an address and an opener, the same two conditions open tests, so the
// link bar does not show a button that open would refuse.
bool DesktopServices::offers(Call link) const {
    switch (link) {
        case Call::Privacy: return true;
        case Call::Service: return !serviceUrl_.empty() && bool(urlOpener());
        case Call::More: return !moreUrl_.empty() && bool(urlOpener());
        case Call::CleanPackage: return prefs != nullptr;
        default: return false;
    }
}

void DesktopServices::remapReferences(const engine::CloneMap& map) {
    // Only the pointers into the scene are remapped; prefs is the game's store and stays the same
    // for a clone.
    map.remap(blip);
    map.remap(blipBackground);
    map.remap(privacyWindow);
    map.remap(privacyText);
    map.remap(cleanDialog);
}

}  // namespace game
