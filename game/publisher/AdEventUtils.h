#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Color.h"

namespace game {

/// The game's calls into the publisher's services component and the text helpers for
/// its notification texts. Every call goes to PublisherServices::current(); without one
/// it is only logged. Nothing comes back to the game.
class AdEventUtils {
public:
    /// The sixteen hexadecimal digit texts "0" to "9" and "A" to "F".
    static constexpr std::array<std::string_view, 16> Hex = {"0", "1", "2", "3", "4", "5", "6", "7",
                                                             "8", "9", "A", "B", "C", "D", "E", "F"};

    /// Shows an interstitial advertisement.
    static void ShowInterstitialAd();
    /// Offers the treasure-box reward.
    static void BaoXiang();
    /// Shows a rewarded video, passing the event's identifier as its one argument.
    static void PostEvent(const std::string& eventId);
    /// Shows a rewarded video with `args`; an empty list becomes a list of one empty text.
    static void BaoXiangReward(std::vector<std::string> args = {});
    /// Shows `s` in the notification banner for `seconds`.
    static void Notify(const std::string& s, float seconds);
    /// The same on the background colour `bgColor`.
    static void Notify(const std::string& s, engine::Color bgColor, float seconds);

    /// Eight capital hexadecimal digits RRGGBBAA: each channel times 255, truncated (a
    /// channel outside [0, 1] counts as its nearest end).
    static std::string ToHexString(engine::Color color);
    /// "<color=#RRGGBBAA>" + s + "</color>".
    static std::string SetColor(const std::string& s, engine::Color color);
    /// "<size=SIZE>" + s + "</size>".
    static std::string SetSize(const std::string& s, int size);
    /// Writes `x` to the debug log and returns it.
    static std::string Log(const std::string& x);
};

}  // namespace game
