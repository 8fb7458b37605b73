#include "game/leaderboard/PlayFabManager.h"

#include "engine/core/Log.h"

namespace game {

void PlayFabManager::login() {
    // No service is configured: report the login as failed so every wait ends.
    loggedIn = false;
    loginError = true;
}

void PlayFabManager::sendLeaderboard(const std::string& packagedData) {
    leaderboardSent = false;
    leaderboardSendFailure = false;
    (void)packagedData;
    if (!loggedIn) return;
    leaderboardSendFailure = true;
}

void PlayFabManager::getLeaderboard(int raceEvent, bool friendsOnly, int startPos, int maxEntries) {
    (void)friendsOnly;
    (void)startPos;
    (void)maxEntries;
    if (!loggedIn) return;
    selectedRaceEvent = raceEvent;
    leaderboardGetError = true;
}

void PlayFabManager::getLeaderboardEntryInfo(int raceEvent, const std::string& pfid) {
    (void)pfid;
    if (!loggedIn) return;
    selectedRaceEvent = raceEvent;
    leaderboardGetError = true;
}

void PlayFabManager::getThisUserLeaderboardInfo() {
    if (!loggedIn) return;
    thisUserInfoRetrieved = true;
}

void PlayFabManager::getWorldRecordInfo(int raceEvent) {
    if (!loggedIn) return;
    selectedRaceEvent = raceEvent;
    startSequence("retrieveWR", retrieveWR(raceEvent));
}

engine::Sequence PlayFabManager::retrieveWR(int raceEvent) {
    leaderboardLoaded = false;
    getLeaderboard(raceEvent, false, 0, 10);
    co_await engine::waitUntil([this] { return leaderboardLoaded || leaderboardGetError; });
    if (!leaderboardLoaded) co_return;
    std::string pfid = leaderboardString.substr(0, leaderboardString.find('*'));
    userLeaderboardInfoRetrieved = false;
    getLeaderboardEntryInfo(raceEvent, pfid);
    co_await engine::waitUntil([this] { return userLeaderboardInfoRetrieved || leaderboardGetError; });
}

}  // namespace game
