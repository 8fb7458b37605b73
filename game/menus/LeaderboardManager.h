#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/sequence/Sequence.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class LeaderboardEntryButtonController;
class MenuHost;
class PlayFabManager;
class RacerRoster;
class SelectionListScript;
class TooltipController;

/// The leaderboard screen: one board (a race event 0 to 3, or a score board above 3)
/// page by page, ten places a page, globally or among friends, the user's own place, and
/// the download of any listed time's ghost, stored as a new racer. Every request goes
/// through the leaderboard link, whose flags the screen's sequences wait on;
/// without a login it shows the no-connection indicator.
class LeaderboardManager : public engine::ComponentOf<LeaderboardManager> {
public:
    /// The two views: every player, or the user's friends.
    static constexpr int GLOBAL = 0;
    static constexpr int FRIENDS = 1;
    /// Places a page holds.
    static constexpr int PAGE_SIZE = 10;
    /// Header texts of the two modes, and the tooltip after a download.
    static constexpr const char* GLOBAL_HEADER = "全球排行";
    static constexpr const char* FRIENDS_HEADER = "朋友排行";
    static constexpr const char* DOWNLOADED_TEXT = "Downloaded!";
    /// Seconds the download's tooltip stays.
    static constexpr float DOWNLOADED_SECONDS = 3.0f;

    /// The link's request operations the screen uses. Empty members call
    /// playFabManager; a test may set them to stand in for the service, setting the
    /// link's flags and results as the service would.
    struct LinkRequests {
        std::function<void(int raceEvent, bool friendsOnly, int startPos, int maxEntries)> getLeaderboard;
        std::function<void(int raceEvent, const std::string& pfid)> getLeaderboardEntryInfo;
        std::function<void()> getThisUserLeaderboardInfo;
    };
    LinkRequests requests;

    /// The board buttons (scene); not interactable while a page loads.
    std::vector<engine::Button*> eventButtons;
    engine::GameObject* loadingIcon = nullptr;  ///< scene: shown while a page loads
    engine::Text* headerText = nullptr;         ///< scene
    /// Shown when no page could be loaded / while no board is chosen (scene).
    engine::GameObject* noConnectionIndicator = nullptr;
    engine::GameObject* selectEventIndicator = nullptr;
    /// scene: "no entries yet", shown for a page that loaded empty; its child "Text" says
    /// whether the friends board or the whole board is empty. May be null.
    engine::GameObject* emptyIndicator = nullptr;
    MenuHost* gc = nullptr;                     ///< scene: the shell, which logs in and counts downloads
    PlayFabManager* playFabManager = nullptr;   ///< scene: the leaderboard link
    RacerRoster* roster = nullptr;              ///< scene: makes and stores a downloaded ghost
    /// scene: the setup screen's ghost list, where a downloaded ghost shows at once; may be absent.
    SelectionListScript* ghostSelectButtonList = nullptr;
    engine::GameObject* grid = nullptr;         ///< scene: the entries, in page order
    engine::GameObject* entryTemplate = nullptr;  ///< scene: copied for each entry
    /// The board shown.
    int selectedRaceEvent = 1;
    /// The page shown, from 0.
    int pageNum = 0;
    /// Pieces of the last page text (entries + 1); 10 before a page arrives. More than 9
    /// allows the next page.
    int entriesOnPage = PAGE_SIZE;
    TooltipController* tooltipController = nullptr;  ///< scene
    engine::Text* pageNumText = nullptr;        ///< scene: pageNum + 1
    engine::Text* yourRankNumText = nullptr;    ///< scene: "#" and the user's place
    engine::Button* yourRankButton = nullptr;   ///< scene: shown and interactable once the user has a place on the board
    /// Tint of the user's own row.
    static constexpr float OWN_ROW_TINT[4] = {1.0f, 0.93f, 0.62f, 1.0f};

    /// GLOBAL or FRIENDS; the header follows.
    void setLeaderboardMode(int mode);
    /// No entries; the choose-a-board hint is shown.
    void setEmpty();
    /// Switches the mode; the page shown is not reloaded.
    void toggleLeaderboardMode();
    /// A board button: the board's first page.
    void init(int raceEvent) { init(raceEvent, true); }
    /// Loads page pageNum (0 when fromPageZero) of a board and the user's own place.
    void init(int raceEvent, bool fromPageZero);
    /// The first page of the board shown.
    void refresh();
    /// The next page, when the last one was full.
    void nextPage();
    /// The previous page; nothing on page 0.
    void prevPage();
    /// The page holding the user's own place.
    void getLeaderboardAroundThisUser();
    /// Makes every entry of a race event's board interactable or not.
    void setEntryButtonsEnabled(bool enabled);
    /// The loading state: icon shown, board buttons locked; and the reverse.
    void disableEventButtons();
    void enableEventButtons();
    /// Fetches an entry's ghost and stores it as a new ghost racer for that event.
    void downloadRacer(int raceEvent, const std::string& pfid);

    /// The page sequence: login when needed, the request, the entries.
    engine::Sequence initLeaderboard(int raceEvent, int page);
    /// The own-place sequence.
    engine::Sequence getThisUserInfo();
    /// The download sequence.
    engine::Sequence downloadSequence(int raceEvent, std::string pfid);
    /// The entries shown, in page order.
    std::vector<LeaderboardEntryButtonController*> entries() const;

    /// Follows references into a copied tree.
    void remapReferences(const engine::CloneMap& map) override;

private:
    int leaderboardMode = GLOBAL;  ///< GLOBAL or FRIENDS, as setLeaderboardMode last set it
    PlayFabManager* link() const;
    void destroyEntries();
    bool addEntry(int raceEvent, const std::vector<std::string>& fields);
    void showOwnPlace(bool shown);
};

}  // namespace game
