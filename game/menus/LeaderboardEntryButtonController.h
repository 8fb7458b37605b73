#pragma once
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace game {

class LeaderboardManager;

/// One listed place of the leaderboard screen: its four texts ("Text_Placing",
/// "Text_Username", "Text_Racername", "Text_Score" children) and, on a race event's
/// board, the click that downloads its ghost.
class LeaderboardEntryButtonController : public engine::ComponentOf<LeaderboardEntryButtonController> {
public:
    /// The tint of an entry whose ghost was asked for.
    static constexpr float DOWNLOADED_TINT[4] = {0.37f, 0.37f, 1.0f, 1.0f};

    engine::Button* button = nullptr;  ///< the entry's own button
    engine::Image* image = nullptr;    ///< the entry's background
    int raceEvent = 1;                 ///< the board: a race event 0 to 3, or a score board above 3
    std::string pfid;                  ///< the service's identifier of the entry's user
    int position = 0;                  ///< 0-based place
    std::string userName;
    float score = 0.0f;                ///< seconds on a race event's board, points on a score board
    std::string racerName;
    std::string date;

    /// Stores the fields and fills the texts: place + 1, names, and the score as
    /// "F3 sec" (race events) or "F0 pts" (score boards, whose entries cannot be clicked).
    void init(LeaderboardManager* lbm, int raceEvent, const std::string& pfid, int position,
              const std::string& userName, float score, const std::string& racerName, const std::string& date);
    /// The click: the manager downloads this entry's ghost; the entry is tinted.
    void downloadRacer();
    /// Pointer over the entry: nothing to say.
    void showTooltip() {}
    /// Pointer leaves: hides the screen's tooltip.
    void hideTooltip();
    /// The score's text as the entry shows it.
    static std::string scoreText(int raceEvent, float score);

    /// Follows references into a copied tree.
    void remapReferences(const engine::CloneMap& map) override;

private:
    LeaderboardManager* lbm = nullptr;  ///< the screen that made the entry (init)
};

}  // namespace game
