#pragma once
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/sequence/Sequence.h"
#include "game/leaderboard/DeviceCredentials.h"

namespace engine {
class PrefStore;
}

namespace game {

class LeaderboardClient;

/// The link to the online leaderboard. Requests return at once; outcomes arrive as
/// flags that callers poll, and every request ends with a success or a failure flag.
/// Without a service address the link is offline: every login fails, so every
/// waiting sequence ends and the game keeps its scores locally.
///
/// With an address, requests run on a worker thread one at a time and give up after
/// timeoutSeconds; their outcomes are applied in update(), so the flags and results
/// change only on the main thread, between frames. Operations other than login return
/// without a request (and without a flag) while not logged in. A request the service
/// refuses for the session logs the link out.
class PlayFabManager : public engine::ComponentOf<PlayFabManager> {
public:
    bool loggedIn = false, loginError = false;
    bool leaderboardSent = false, leaderboardSendFailure = false;
    /// Set with leaderboardSendFailure when the service refused a package because it does
    /// not re-run this game's simulation version: the game must be updated to submit.
    bool sendNeedsUpdate = false;
    /// Set with userLeaderboardInfoRetrieved by retrieveWR when the board has no entry
    /// yet: there is no world record (the entry fields are cleared).
    bool worldRecordEmpty = false;
    bool leaderboardLoaded = false, leaderboardGetError = false;
    /// The last page: per entry pfid*place*display name*score*racer name*date, then ":".
    std::string leaderboardString;
    bool userLeaderboardInfoRetrieved = false;
    /// The last entry fetched: racer name, its user's display name, its racer data
    /// (record "&" path string, already accepted by the refusing loader; empty after a
    /// world-record fetch, which needs no ghost) and its stored score.
    std::string userRacerName, userDisplayName, userRacerData;
    int userScore = 0;
    bool thisUserInfoRetrieved = false;
    /// Set instead of thisUserInfoRetrieved when the own place could not be fetched.
    bool thisUserInfoError = false;
    int thisUserPosition = 0;  ///< 0-based; without an entry, the board's entry count
    std::string thisUserDisplayName;  ///< empty until a login succeeds
    int selectedRaceEvent = 1;

    // The link's own details of the last fetched entry and of the user.
    std::string userPlayerId;   ///< the last fetched entry's player
    int userPosition = 0;        ///< its 0-based place
    std::string userDate;        ///< its date text
    int userTotalScore = -1;     ///< its player's user score, -1 when none
    std::string thisUserPlayerId;  ///< the user's player identifier after login
    int thisUserScore = 0;       ///< the user's stored score on selectedRaceEvent's board
    bool gettingUser = false;    ///< an entry request is under way

    /// The service, "http://host:port"; empty: offline. Read at each request.
    std::string serviceUrl;
    /// Where the device account's credentials are kept (scene wiring); without a store
    /// the account lasts for this run only.
    engine::PrefStore* prefs = nullptr;
    /// Each request gives up after this many seconds of connecting, sending or waiting.
    int timeoutSeconds = 10;

    /// Seconds of game time before the first request for a submission's outcome; each
    /// later one waits twice as long as the last, up to SUBMISSION_POLL_MAX_SECONDS.
    static constexpr double SUBMISSION_POLL_SECONDS = 0.25;
    static constexpr double SUBMISSION_POLL_MAX_SECONDS = 2.0;
    /// Requests for a submission's outcome before the send counts as failed (about 90 s).
    static constexpr int SUBMISSION_POLLS = 48;

    PlayFabManager() = default;
    /// Copies settings and flags; the copy starts with no connection, credentials or
    /// requests of its own.
    PlayFabManager(const PlayFabManager& other) = default;

    /// Applies the outcomes of the requests that ended since the last frame.
    void update() override;

    /// Starts a login with the device account (created at the first login); ends with
    /// loggedIn or loginError. A login under way is not started twice.
    void login();
    /// Submits a "#"-joined package; ends with leaderboardSent or leaderboardSendFailure.
    /// The service re-runs the package's run before it answers: the link asks for the
    /// outcome, less often as it waits, at most SUBMISSION_POLLS times, before it counts
    /// the send as failed (the package then stays unsent). Sends that overlap report together, once all have ended: sent only when
    /// every one was accepted, so no waiting caller forgets a package that was not.
    void sendLeaderboard(const std::string& packagedData);
    /// Requests maxEntries - startPos places (at most 100) from startPos, among friends or
    /// globally; ends with leaderboardLoaded (leaderboardString) or leaderboardGetError.
    void getLeaderboard(int raceEvent, bool friendsOnly, int startPos, int maxEntries);
    /// Requests one entry's details with its ghost (which makes its player a friend);
    /// ends with userLeaderboardInfoRetrieved or leaderboardGetError, the latter also
    /// when the ghost fails the refusing loader.
    void getLeaderboardEntryInfo(int raceEvent, const std::string& pfid);
    /// Requests the user's own place on selectedRaceEvent's board; ends with
    /// thisUserInfoRetrieved or thisUserInfoError.
    void getThisUserLeaderboardInfo();
    /// Starts fetching the first entry of an event's board when logged in.
    void getWorldRecordInfo(int raceEvent);
    /// The first place of the board, then its entry without the ghost; ends with
    /// userLeaderboardInfoRetrieved (with worldRecordEmpty for an empty board) or
    /// leaderboardGetError.
    engine::Sequence retrieveWR(int raceEvent);
    /// Forgets the stored device account: the next login creates a new one.
    void unlinkAccount();
    /// Asks the service to rename the user (letters, digits and spaces); on success
    /// thisUserDisplayName follows. The outcome is only logged.
    void setUserDisplayName(const std::string& username);

    /// Requests queued or running plus outcomes not yet applied (tests, shutdown).
    int pendingRequests() const;

private:
    /// Connection state that a copy must not share: a copy starts unconnected and idle.
    struct Connection {
        std::unique_ptr<LeaderboardClient> client;
        std::string clientUrl;  ///< the address `client` was made for
        bool haveCredentials = false;
        DeviceCredentials credentials;
        bool loginPending = false;
        int sendsInFlight = 0;
        bool sendRefused = false;  ///< some overlapping send failed since the last report
        int pageRequest = 0;       ///< numbers the page requests: only the latest reports
        int entryRequest = 0;
        int placeRequest = 0;
        Connection();
        Connection(const Connection&);
        Connection& operator=(const Connection&) = delete;
        ~Connection();
    };

    LeaderboardClient& client();
    void requestEntry(int raceEvent, const std::string& pfid, bool withGhost);
    void sendEnded(bool accepted);
    engine::Sequence pollSubmission(std::string ticket);
    void lostSession();

    Connection c_;
};

}  // namespace game
