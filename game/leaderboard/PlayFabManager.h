#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/sequence/Sequence.h"

namespace game {

/// The link to the online leaderboard. Requests return at once; outcomes arrive as
/// flags that callers poll, and every request ends with a success or a failure flag.
/// Without a service address the link is offline: every login fails, so every
/// waiting sequence ends and the game keeps its scores locally.
class PlayFabManager : public engine::ComponentOf<PlayFabManager> {
public:
    bool loggedIn = false, loginError = false;
    bool leaderboardSent = false, leaderboardSendFailure = false;
    bool leaderboardLoaded = false, leaderboardGetError = false;
    std::string leaderboardString;
    bool userLeaderboardInfoRetrieved = false;
    std::string userRacerName, userDisplayName, userRacerData;
    int userScore = 0;
    bool thisUserInfoRetrieved = false;
    int thisUserPosition = 0;  ///< 0-based
    std::string thisUserDisplayName;  ///< empty until a login succeeds
    int selectedRaceEvent = 1;

    /// Starts a login; ends with loggedIn or loginError.
    void login();
    /// Submits a "#"-joined package; ends with leaderboardSent or leaderboardSendFailure.
    void sendLeaderboard(const std::string& packagedData);
    /// Requests ten places from startPos; ends with leaderboardLoaded or leaderboardGetError.
    void getLeaderboard(int raceEvent, bool friendsOnly, int startPos, int maxEntries);
    /// Requests one entry's details; ends with userLeaderboardInfoRetrieved or leaderboardGetError.
    void getLeaderboardEntryInfo(int raceEvent, const std::string& pfid);
    /// Requests the user's own place on selectedRaceEvent's board.
    void getThisUserLeaderboardInfo();
    /// Starts fetching the first entry of an event's board when logged in.
    void getWorldRecordInfo(int raceEvent);
    engine::Sequence retrieveWR(int raceEvent);
    void unlinkAccount() {}
    void setUserDisplayName(const std::string&) {}
};

}  // namespace game
