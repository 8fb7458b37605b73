/*
 * Translates between the link's values and the service's JSON. The body functions build compact
 * request texts; the read functions take a response, let open() deal with failures and parsing,
 * then check each field's type and its ServiceRules before setting ok as the last step. A refused
 * answer comes back as a reply with an error text instead of an exception, so callers test ok
 * before using other fields. No state is kept between calls, which suits the manager's decoding
 * away from the main thread.
 */
#include "game/leaderboard/ServiceCodec.h"

#include <climits>
#include <nlohmann/json.hpp>

#include "game/attributes/PlayerAttributes.h"
#include "game/model/ServiceRules.h"
#include "game/model/RacerRecord.h"

namespace game {
namespace {

using nlohmann::json;

/// Starts decoding: the transport's or service's failure, or the parsed object.
bool open(const LeaderboardClient::Response& r, ServiceReply& reply, json& j) {
    // Recorded before the failure check, so the caller learns of a lost session along with the
    // error.
    reply.sessionLost = r.status == 401;
    if (!r.ok()) {
        // The response's own error text is preferred; without one the status is named, as in "the
        // service answered 500".
        reply.error = r.error.empty() ? "the service answered " + std::to_string(r.status) : r.error;
        return false;
    }
    // With exceptions turned off, malformed text yields a discarded value. That is not an object,
    // so the check below refuses it together with arrays and bare values.
    j = json::parse(r.body, nullptr, false);
    if (!j.is_object()) {
        reply.error = "the service's answer is not a JSON object";
        return false;
    }
    return true;
}

// False when the key is missing or holds another type; out is then left untouched, so callers can
// tell an absent optional field with contains() first.
bool text(const json& j, const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

// Accepts whole JSON numbers only: 3.0 is a floating-point value and "3" a string, and both are
// refused. Reading into a long long first lets 2147483648 be rejected where a direct conversion to
// int would change its value.
bool integer(const json& j, const char* key, int& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return false;
    const long long v = it->get<long long>();
    if (v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

/// The fields an entry shares with a page line; false with the reason.
bool readEntryFields(const json& e, std::string& playerId, int& place, std::string& displayName, int& score,
                     std::string& racerName, std::string& date, std::string& error) {
    // Fields are written as they are read, so after a failure the earlier ones are already filled
    // and the later ones are not.
    if (!text(e, "player", playerId) || !ServiceRules::isPlayerId(playerId)) {
        error = "player is not a player identifier";
        return false;
    }
    // Places are 0-based, so 0 is the leader and only negative values are refused.
    if (!integer(e, "place", place) || place < 0) {
        error = "place is not a place";
        return false;
    }
    if (!integer(e, "score", score)) {
        error = "score is not an integer";
        return false;
    }
    // Whatever the rule check leaves in error is replaced by the short text below.
    if (!text(e, "displayName", displayName) || !ServiceRules::isLegalDisplayName(displayName, error)) {
        error = "display name refused";
        return false;
    }
    if (!text(e, "racerName", racerName) || !ServiceRules::isLegalRacerName(racerName, error)) {
        error = "racer name refused";
        return false;
    }
    if (!text(e, "date", date) || !ServiceRules::isLegalDate(date)) {
        error = "date refused";
        return false;
    }
    return true;
}

}  // namespace

// Each inner pair becomes a key and its value, giving {"device":"...","secret":"..."}.
std::string ServiceCodec::loginBody(const std::string& deviceId, const std::string& secret) {
    return json{{"device", deviceId}, {"secret", secret}}.dump();
}

// The player is left out when the identifier is empty. Bytes that are not UTF-8 become the
// replacement character; the default handling would throw, and setUserDisplayName() has no handler
// for that.
std::string ServiceCodec::displayNameBody(const std::string& playerId, const std::string& name) {
    json j{{"displayName", name}};
    if (!playerId.empty()) j["player"] = playerId;
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string ServiceCodec::submitBody(const std::string& playerId, const std::string& package, const std::string& date) {
    json j{{"package", package}, {"date", date}};
    if (!playerId.empty()) j["player"] = playerId;
    // Text that is not UTF-8 throws here: the send fails and the package stays unsent.
    return j.dump();
}

// Takes start and count as given; getLeaderboard() has already limited both.
std::string ServiceCodec::pageBody(int board, bool friendsOnly, int start, int count) {
    return json{{"board", board}, {"friendsOnly", friendsOnly}, {"start", start}, {"count", count}}.dump();
}

// Replaces invalid UTF-8 instead of throwing, as requestEntry() does not catch. withRacerData
// tells the service whether the ghost is wanted, and readEntry() must be called with the same
// choice.
std::string ServiceCodec::entryBody(int board, const std::string& playerId, bool withRacerData) {
    return json{{"board", board}, {"player", playerId}, {"racerData", withRacerData}}.dump(
        -1, ' ', false, json::error_handler_t::replace);
}

// The double braces make an object: board 3 gives {"board":3}.
std::string ServiceCodec::placeBody(int board) { return json{{"board", board}}.dump(); }

// Both the player identifier and the display name must be present and legal. A refused name is
// cleared so that it cannot be shown by mistake.
LoginReply ServiceCodec::readLogin(const LeaderboardClient::Response& r) {
    LoginReply reply;
    json j;
    if (!open(r, reply, j)) return reply;
    std::string why;
    if (!text(j, "player", reply.playerId) || !ServiceRules::isPlayerId(reply.playerId)) {
        reply.error = "the login answer names no player";
    } else if (!text(j, "displayName", reply.displayName) ||
               !ServiceRules::isLegalDisplayName(reply.displayName, why)) {
        reply.error = "the login answer's display name is refused";
        reply.displayName.clear();
    } else {
        reply.ok = true;
    }
    return reply;
}

WriteReply ServiceCodec::readWrite(const LeaderboardClient::Response& r) {
    WriteReply reply;
    json j;
    if (!open(r, reply, j)) return reply;
    std::string why;
    // The name is optional here, but one that is present must be legal, or the whole answer counts
    // as failed.
    if (j.contains("displayName") &&
        (!text(j, "displayName", reply.displayName) || !ServiceRules::isLegalDisplayName(reply.displayName, why))) {
        reply.error = "the answer's display name is refused";
        reply.displayName.clear();
        return reply;
    }
    reply.ok = true;
    return reply;
}

// Uses the strict encoding without risk of a throw for tickets from readSubmit(), which lets only
// lower-case hexadecimal through.
std::string ServiceCodec::submissionBody(const std::string& ticket) { return json{{"ticket", ticket}}.dump(); }

// Reads the answer to a submission as well as to a later question about its outcome. Success has
// two forms: ok alone means accepted, ok with pending means the service has yet to decide and the
// ticket serves to ask again.
WriteReply ServiceCodec::readSubmit(const LeaderboardClient::Response& r) {
    WriteReply reply;
    // Both marks come from the status alone and are set before open(), because a refused answer
    // returns from there. 426 leads to sendNeedsUpdate; 429 and 503 make pollSubmission() try
    // again.
    reply.needsUpdate = r.status == 426;
    reply.retryLater = r.status == 429 || r.status == 503;
    json j;
    if (!open(r, reply, j)) return reply;
    std::string status;
    // An answer without a status is allowed and counts as accepted; a status of another type is
    // not.
    if (j.contains("status") && !text(j, "status", status)) {
        reply.error = "the answer's status is not a text";
        return reply;
    }
    if (status == "pending") {
        // Without a usable ticket the outcome could never be asked for, so a pending answer
        // lacking one is a failure.
        if (!text(j, "ticket", reply.ticket) || !ServiceRules::isLowerHex(reply.ticket, 16, 64)) {
            reply.error = "a pending submission's answer holds no ticket";
            return reply;
        }
        reply.pending = true;
    }
    reply.ok = true;
    return reply;
}

// Rebuilds the service's entries as the single text that callers split. One bad entry refuses the
// page; an empty array is a success with an empty text, which retrieveWR() takes as a board
// without a record.
PageReply ServiceCodec::readPage(const LeaderboardClient::Response& r) {
    PageReply reply;
    json j;
    if (!open(r, reply, j)) return reply;
    auto it = j.find("entries");
    if (it == j.end() || !it->is_array()) {
        reply.error = "the page answer holds no entries";
        return reply;
    }
    std::string page;
    for (const json& e : *it) {
        std::string playerId, displayName, racerName, date, why;
        int place = 0, score = 0;
        if (!e.is_object() || !readEntryFields(e, playerId, place, displayName, score, racerName, date, why)) {
            // reply.entries counts the entries accepted so far and so is the 0-based index of the
            // bad one: after two good entries the text says "entry 2".
            reply.error = "page refused: entry " + std::to_string(reply.entries) + ": " + why;
            return reply;
        }
        page += pageEntry(playerId, place, displayName, score, racerName, date);
        ++reply.entries;
    }
    // Handed over only once every entry has passed, so a refused page never exposes a partial
    // text.
    reply.pageText = std::move(page);
    reply.ok = true;
    return reply;
}

EntryReply ServiceCodec::readEntry(const LeaderboardClient::Response& r, bool withRacerData) {
    EntryReply reply;
    json j;
    if (!open(r, reply, j)) return reply;
    std::string why;
    if (!readEntryFields(j, reply.playerId, reply.place, reply.displayName, reply.score, reply.racerName, reply.date,
                         why)) {
        reply.error = "entry refused: " + why;
        return reply;
    }
    // Optional: when absent, the reply keeps its initial value; when present with a wrong type,
    // the entry is refused.
    if (j.contains("totalScore") && !integer(j, "totalScore", reply.totalScore)) {
        reply.error = "entry refused: totalScore is not an integer";
        return reply;
    }
    if (withRacerData) {
        if (!text(j, "racerData", reply.racerData)) {
            reply.error = "downloaded ghost refused: the answer holds no racer data";
            return reply;
        }
        // The same refusing loader as for stored racers: the game never sees a bad ghost.
        PlayerAttributes check;
        // Only the verdict matters: the attributes loaded into check are thrown away and the
        // original text is passed on. A refused ghost fails the whole entry, and its text is
        // cleared.
        if (!RacerRecord::readRacerData(reply.racerData, "download", check, why)) {
            reply.error = "downloaded ghost of player " + reply.playerId + " refused: " + why;
            reply.racerData.clear();
            return reply;
        }
    }
    reply.ok = true;
    return reply;
}

// All three fields are required, even for a player without an entry; hasEntry tells that case
// apart, since place and score hold numbers either way.
PlaceReply ServiceCodec::readPlace(const LeaderboardClient::Response& r) {
    PlaceReply reply;
    json j;
    if (!open(r, reply, j)) return reply;
    auto has = j.find("hasEntry");
    if (!integer(j, "place", reply.place) || reply.place < 0 || !integer(j, "score", reply.score) ||
        has == j.end() || !has->is_boolean()) {
        reply.error = "the place answer is incomplete";
        return reply;
    }
    reply.hasEntry = has->get<bool>();
    reply.ok = true;
    return reply;
}

// Player p1 at place 0, named Ann, with score 95, racer Rex and date D gives "p1*0*Ann*95*Rex*D:".
// The identifier has to stay first, because retrieveWR() cuts it off at the first "*". The ":"
// closes every entry, including the last.
std::string ServiceCodec::pageEntry(const std::string& playerId, int place, const std::string& displayName,
                                    long long score, const std::string& racerName, const std::string& date) {
    return playerId + "*" + std::to_string(place) + "*" + displayName + "*" + std::to_string(score) + "*" +
           racerName + "*" + date + ":";
}

}  // namespace game
