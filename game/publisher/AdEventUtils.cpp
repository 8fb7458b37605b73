/*
 * Passes the game's advertisement and notification calls to the current services component, and
 * builds the rich-text markup for notification texts. Each call looks the component up afresh, so
 * it reaches whichever one is installed at that moment; nothing is queued for a later one. The
 * text helpers keep no state and can be nested, for example SetSize around the result of SetColor.
 */
#include "game/publisher/AdEventUtils.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "game/publisher/PublisherServices.h"

namespace game {

namespace {

// Logs the lost call under the name `call` and returns null, so callers need only test the
// pointer.
PublisherServices* services(const char* call) {
    PublisherServices* s = PublisherServices::current();
    if (!s) engine::Log::write(std::string("publisher: no services component; ") + call + " not sent");
    return s;
}

int channelByte(float c) {
    // NaN counts as 0; the rest is clamped so the digits stay inside Hex.
    if (!(c > 0.0f)) return 0;
    // The cast truncates: 0.5 gives 127.5, then 127, which ToHexString splits into 7 and 15 and
    // writes as 7F.
    return std::min(255, int(c * 255.0f));
}

}  // namespace

void AdEventUtils::ShowInterstitialAd() {
    if (PublisherServices* s = services("ShowInterstitialAd")) s->showInterstitialAd();
}

void AdEventUtils::BaoXiang() {
    if (PublisherServices* s = services("BaoXiang")) s->baoXiang();
}

void AdEventUtils::PostEvent(const std::string& eventId) {
    if (PublisherServices* s = services("PostEvent")) s->postEvent(eventId);
}

void AdEventUtils::BaoXiangReward(std::vector<std::string> args) {
    // `args` is a copy, so the padding does not reach the caller's list.
    if (args.empty()) args.emplace_back();
    if (PublisherServices* s = services("BaoXiangReward")) s->baoXiangReward(args);
}

void AdEventUtils::Notify(const std::string& s, float seconds) {
    if (PublisherServices* p = services("Notify")) p->notify(s, std::nullopt, seconds);
}

void AdEventUtils::Notify(const std::string& s, engine::Color bgColor, float seconds) {
    if (PublisherServices* p = services("Notify")) p->notify(s, bgColor, seconds);
}

std::string AdEventUtils::ToHexString(engine::Color color) {
    std::string out;
    for (float c : {color.r, color.g, color.b, color.a}) {
        const int v = channelByte(c);
        out += Hex[size_t(v / 16)];
        out += Hex[size_t(v % 16)];
    }
    return out;
}

std::string AdEventUtils::SetColor(const std::string& s, engine::Color color) {
    return "<color=#" + ToHexString(color) + ">" + s + "</color>";
}

std::string AdEventUtils::SetSize(const std::string& s, int size) {
    return "<size=" + std::to_string(size) + ">" + s + "</size>";
}

std::string AdEventUtils::Log(const std::string& x) {
    engine::Log::write(x);
    return x;
}

}  // namespace game
