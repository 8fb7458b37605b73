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
    std::string playerId;
    std::string displayName;  ///< letters, digits and spaces only
};

/// A page's answer as the page text of the leaderboard screen: per entry
/// pfid*place*display name*score*racer name*date followed by ":".
struct PageReply : ServiceReply {
    std::string pageText;
    int entries = 0;
};

/// One entry's details.
struct EntryReply : ServiceReply {
    std::string playerId, displayName, racerName, date;
    std::string racerData;  ///< read by the game's refusing loader; empty when not asked for
    int score = 0;
    int place = 0;
    int totalScore = -1;    ///< the entry's user on the user-score board, -1 when absent
};

/// The user's own place.
struct PlaceReply : ServiceReply {
    int place = 0;
    int score = 0;
    bool hasEntry = false;
};

/// A submission's or a rename's answer.
struct WriteReply : ServiceReply {
    std::string displayName;  ///< a rename's new name
};

/// The wire form of the link's requests (JSON bodies) and the checks on the answers:
/// names, identifiers and dates must be what ServiceRules allows, since they go into
/// page texts and racer identifiers, and a downloaded ghost must pass RacerRecord's
/// refusing loader. Anything else makes the answer a failure with a reason.
class ServiceCodec {
public:
    static std::string loginBody(const std::string& deviceId, const std::string& secret);
    static std::string displayNameBody(const std::string& playerId, const std::string& name);
    static std::string submitBody(const std::string& playerId, const std::string& package, const std::string& date);
    static std::string pageBody(int board, bool friendsOnly, int start, int count);
    static std::string entryBody(int board, const std::string& playerId, bool withRacerData);
    static std::string placeBody(int board);

    static LoginReply readLogin(const LeaderboardClient::Response& r);
    static WriteReply readWrite(const LeaderboardClient::Response& r);
    static PageReply readPage(const LeaderboardClient::Response& r);
    /// With `withRacerData`, the answer must carry racer data that the loader reads.
    static EntryReply readEntry(const LeaderboardClient::Response& r, bool withRacerData);
    static PlaceReply readPlace(const LeaderboardClient::Response& r);

    /// One entry of a page text, its trailing ":" included.
    static std::string pageEntry(const std::string& playerId, int place, const std::string& displayName,
                                 long long score, const std::string& racerName, const std::string& date);
};

}  // namespace game
