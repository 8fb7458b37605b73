#include "game/publisher/PublisherServices.h"

#include <algorithm>

namespace game {

namespace {

// Scenes install their services component at creation and remove it when destroyed;
// more than one exists only while a scene is replaced (and in tests).
std::vector<PublisherServices*>& installed() {
    static std::vector<PublisherServices*> list;
    return list;
}

}  // namespace

PublisherServices::~PublisherServices() { uninstall(this); }

PublisherServices* PublisherServices::current() { return installed().empty() ? nullptr : installed().back(); }

void PublisherServices::install(PublisherServices* s) {
    if (!s) return;
    uninstall(s);
    installed().push_back(s);
}

void PublisherServices::uninstall(PublisherServices* s) {
    auto& list = installed();
    list.erase(std::remove(list.begin(), list.end(), s), list.end());
}

const char* PublisherServices::callName(Call c) {
    static constexpr std::array<const char*, CALL_COUNT> names = {
        "SetPlatform", "ShowInterstitialAd", "BaoXiang", "PostEvent",      "BaoXiangReward",   "Notify",
        "Privacy",     "Service",            "More",     "CleanPackage",   "HideLoadingPanel", "HideOnScreenLog"};
    const int i = int(c);
    return i >= 0 && i < CALL_COUNT ? names[size_t(i)] : "?";
}

}  // namespace game
