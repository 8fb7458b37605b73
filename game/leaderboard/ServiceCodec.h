#pragma once
#include <string>

#include "game/leaderboard/LeaderboardClient.h"

namespace game {

/// What every decoded answer says besides its content.
struct ServiceReply {
    bool ok = false;
    std::string error;         ///< why not ok, for the log
    bool sessionLost = false;  ///< the service no longer knows the session (401)
};

/// A login's answer.
struct LoginReply : ServiceReply {
    std::string playerId;     ///< a ServiceRules player identifier
    std::string displayName;  ///< letters, digits and spaces only
};

/// A page's answer as the page text of the leaderboard screen: per entry
/// pfid*place*display name*score*racer name*date followed by ":".
struct PageReply : ServiceReply {
    std::string pageText;  ///< empty for a page past the last place
    int entries = 0;       ///< entries in pageText
};

/// One entry's details.
struct EntryReply : ServiceReply {
    std::string playerId, displayName, racerName, date;  ///< as ServiceRules allows them
    std::string racerData;  ///< read by the game's refusing loader; empty when not asked for
    int score = 0;          ///< the stored score
    int place = 0;          ///< 0-based global place
    int totalScore = -1;    ///< the entry's user on the user-score board, -1 when absent
};

/// The user's own place.
struct PlaceReply : ServiceReply {
    int place = 0;          ///< 0-based; without an entry, the board's entry count
    int score = 0;          ///< the user's stored score, 0 without an entry
    bool hasEntry = false;
};

/// A submission's or a rename's answer.
struct WriteReply : ServiceReply {
    std::string displayName;  ///< a rename's new name
    std::string ticket;       ///< a submission still being re-run: the ticket to ask again with
    bool pending = false;     ///< the service has not finished re-running the submission
    bool needsUpdate = false; ///< refused: the service does not re-run this game's simulation version
    bool retryLater = false;  ///< refused for now: the service is busy or the asking too fast
};

/// The wire form of the link's requests (JSON bodies) and the checks on the answers:
/// names, identifiers and dates must be what ServiceRules allows, since they go into
/// page texts and racer identifiers, and a downloaded ghost must pass RacerRecord's
/// refusing loader. Anything else makes the answer a failure with a reason.
class ServiceCodec {
public:
    /// Body of a login with the device account's credentials.
    static std::string loginBody(const std::string& deviceId, const std::string& secret);
    /// Body of a rename of the user `playerId` (empty: the session's user).
    static std::string displayNameBody(const std::string& playerId, const std::string& name);
    /// Body of a submission of a "#"-joined package; throws when the package is not UTF-8.
    static std::string submitBody(const std::string& playerId, const std::string& package, const std::string& date);
    /// Body of a request for `count` places of `board` from place `start`.
    static std::string pageBody(int board, bool friendsOnly, int start, int count);
    /// Body of a request for one player's entry, with its ghost when asked.
    static std::string entryBody(int board, const std::string& playerId, bool withRacerData);
    /// Body of a request for the user's own place.
    static std::string placeBody(int board);

    /// The answer to a login.
    static LoginReply readLogin(const LeaderboardClient::Response& r);
    /// The answer to a submission or a rename.
    static WriteReply readWrite(const LeaderboardClient::Response& r);
    /// Body of a request for a submission's outcome by its ticket.
    static std::string submissionBody(const std::string& ticket);
    /// The answer to a submission or to a request for its outcome: accepted, pending
    /// (with its ticket) or refused (needsUpdate for an outdated simulation version).
    static WriteReply readSubmit(const LeaderboardClient::Response& r);
    /// The answer to a page request, as the page text.
    static PageReply readPage(const LeaderboardClient::Response& r);
    /// The answer to an entry request; with `withRacerData` it must carry racer data that
    /// the refusing loader reads.
    static EntryReply readEntry(const LeaderboardClient::Response& r, bool withRacerData);
    /// The answer to an own-place request.
    static PlaceReply readPlace(const LeaderboardClient::Response& r);

    /// One entry of a page text, its trailing ":" included.
    static std::string pageEntry(const std::string& playerId, int place, const std::string& displayName,
                                 long long score, const std::string& racerName, const std::string& date);
};

}  // namespace game
