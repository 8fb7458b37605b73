/*
 * Runs the game's side of the leaderboard conversation: it sends requests to a service and turns
 * the answers into public flags and result fields that callers poll. A request passes through
 * client() to a worker, where a first lambda decodes the answer with ServiceCodec and returns a
 * second lambda, the applier; update() delivers the appliers, and only they write the flags.
 * Operations other than login need loggedIn, so a login has to succeed first. Page, entry and
 * place requests are numbered so that a superseded answer changes no results, while overlapping
 * sends are counted and report together. Submissions and the world record need several requests in
 * a row and run as sequences.
 */
#include "game/leaderboard/PlayFabManager.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/TextSplit.h"
#include "engine/core/NumberFormat.h"
#include "game/leaderboard/LeaderboardClient.h"
#include "game/leaderboard/ServiceCodec.h"
#include "game/model/ServiceRules.h"
#include "game/model/DateGetter.h"
#include "game/model/RecordsBook.h"

namespace game {
namespace {

using Response = LeaderboardClient::Response;
using Auth = LeaderboardClient::Auth;

void say(const std::string& line) { engine::Log::write("leaderboard link: " + line); }


}  // namespace

// Defined here because the header only declares LeaderboardClient: the unique_ptr member needs the
// complete type wherever a Connection is built or destroyed.
PlayFabManager::Connection::Connection() = default;
// A copy is a new link: it shares no connection, credentials or requests.
PlayFabManager::Connection::Connection(const Connection&) {}
PlayFabManager::Connection::~Connection() = default;

// Creates the connection at first use, so a link that never sends has none. The reference is good
// only until the next call, which may replace the client; call client() anew for each request
// instead of keeping it.
LeaderboardClient& PlayFabManager::client() {
    // A changed address takes effect once nothing waits on the old connection, so no
    // request of it is dropped without an outcome.
    if (!c_.client || (c_.clientUrl != serviceUrl && c_.client->pending() == 0)) {
        c_.client = std::make_unique<LeaderboardClient>(serviceUrl, timeoutSeconds);
        c_.clientUrl = serviceUrl;
    }
    return *c_.client;
}

// A submission that is waiting between two polls has no request under way, so it is not counted
// here although its send has not ended.
int PlayFabManager::pendingRequests() const { return c_.client ? c_.client->pending() : 0; }

// Delivers outcomes without going through client(), so a frame never creates a connection or
// switches to a changed address.
void PlayFabManager::update() {
    if (c_.client) c_.client->deliver();
}

// Several outstanding requests can each be refused for the same session; the check logs the loss
// once.
void PlayFabManager::lostSession() {
    if (loggedIn) say("the service no longer knows this session; logged out");
    loggedIn = false;
}

// Both flags are cleared before the pending check, so a second caller during a login waits for the
// shared outcome and does not see an old one. The credentials are loaded once and then reused from
// memory until unlinkAccount() drops them.
void PlayFabManager::login() {
    if (serviceUrl.empty()) {
        // No service is configured: report the login as failed so every wait ends.
        loggedIn = false;
        loginError = true;
        return;
    }
    loggedIn = false;
    loginError = false;
    if (c_.loginPending) return;  // its outcome ends this caller's wait too
    if (!c_.haveCredentials) {
        c_.credentials = DeviceCredentials::loadOrCreate(prefs);
        c_.haveCredentials = true;
    }
    // Set before posting and cleared first thing in the applier, on success and failure alike;
    // left set, it would make every later login() return without a request.
    c_.loginPending = true;
    client().post("/v1/login", ServiceCodec::loginBody(c_.credentials.deviceId, c_.credentials.secret), Auth::Login,
                  [this](const Response& r) -> LeaderboardClient::Applier {
                      LoginReply reply = ServiceCodec::readLogin(r);
                      return [this, reply] {
                          c_.loginPending = false;
                          if (reply.ok) {
                              loggedIn = true;
                              loginError = false;
                              thisUserDisplayName = reply.displayName;
                              thisUserPlayerId = reply.playerId;
                              say("logged in as player " + reply.playerId);
                          } else {
                              loggedIn = false;
                              loginError = true;
                              say("login failed: " + reply.error);
                          }
                      };
                  });
}

// Closes one send; each counted send must reach this exactly once, or the counter never returns to
// zero and no flag is raised. With two sends in flight, a refused first one sets sendRefused and
// lowers the count to 1 without reporting; the accepted second one lowers it to 0 and raises
// leaderboardSendFailure, because one of the two was refused. sendRefused is then reset for the
// next group.
void PlayFabManager::sendEnded(bool accepted) {
    if (!accepted) c_.sendRefused = true;
    if (--c_.sendsInFlight > 0) return;
    c_.sendsInFlight = 0;
    if (c_.sendRefused)
        leaderboardSendFailure = true;
    else
        leaderboardSent = true;
    c_.sendRefused = false;
}

// Checks the package, posts it and leaves the end of the send to sendEnded(), either directly or
// through pollSubmission(). The numbers are parsed only to validate the text and to learn the
// event; the service receives packagedData unchanged.
void PlayFabManager::sendLeaderboard(const std::string& packagedData) {
    leaderboardSent = false;
    leaderboardSendFailure = false;
    sendNeedsUpdate = false;
    const std::vector<std::string> f = engine::splitText(packagedData, '#');
    int raceEvent = 0, userTotal = 0, racerTotal = 0;
    float best = 0.0f;
    // A package kept by an older game has only the first six fields; the service says
    // whether it can still re-run it.
    const bool readable = (f.size() == 6 || f.size() == size_t(RecordsBook::PACKAGE_FIELDS)) &&
                          engine::parseInt(f[0], raceEvent) && engine::parseFloat(f[1], best) &&
                          engine::parseInt(f[4], userTotal) && engine::parseInt(f[5], racerTotal);
    if (!loggedIn) return;
    // Counted before the package is judged, so a package that cannot be sent also ends through
    // sendEnded() and takes part in the joint report.
    ++c_.sendsInFlight;
    std::string body;
    if (readable) {
        selectedRaceEvent = raceEvent;
        try {
            body = ServiceCodec::submitBody(thisUserPlayerId, packagedData, DateGetter::getDate());
        } catch (const std::exception& e) {
            say(std::string("package not sent: ") + e.what());
        }
    } else {
        say("package not sent: it is not six or nine \"#\" fields with numbers in fields 0, 1, 4 and 5");
    }
    // An empty body means the package was unreadable or submitBody() threw, since an encoded
    // object holds at least its braces. The failure is queued with later() so it takes the same
    // path as an answer from the service.
    if (body.empty()) {
        client().later([this] { sendEnded(false); });
        return;
    }
    client().post("/v1/submit", std::move(body), Auth::Session, [this](const Response& r) -> LeaderboardClient::Applier {
        WriteReply reply = ServiceCodec::readSubmit(r);
        return [this, reply] {
            if (reply.sessionLost) lostSession();
            // Accepted for re-running but not yet decided: the send stays counted, and
            // pollSubmission() takes over the duty to call sendEnded().
            if (reply.ok && reply.pending) {
                startSequence(pollSubmission(reply.ticket));
                return;
            }
            if (reply.needsUpdate) sendNeedsUpdate = true;
            if (!reply.ok) say("send failed: " + reply.error);
            sendEnded(reply.ok);
        };
    });
}

// Asks for a submission's outcome until it is decided or the attempts run out, then ends the send
// once. The ticket is taken by value because the sequence outlives the call that started it; a
// reference would dangle after the first wait.
engine::Sequence PlayFabManager::pollSubmission(std::string ticket) {
    double wait = SUBMISSION_POLL_SECONDS;
    for (int attempt = 0; attempt < SUBMISSION_POLLS; ++attempt) {
        co_await engine::waitSeconds(wait);
        // The waits run 0.25, 0.5, 1 and then 2 seconds each; over 48 attempts that is 1.75 + 45 *
        // 2 = 91.75 seconds, not counting the time the answers take.
        wait = std::min(SUBMISSION_POLL_MAX_SECONDS, wait * 2.0);
        // A fresh slot for each attempt, shared with the applier, so the wait below cannot be
        // ended by the previous attempt's answer.
        auto answer = std::make_shared<std::optional<WriteReply>>();
        client().post("/v1/submission", ServiceCodec::submissionBody(ticket), Auth::Session,
                      [answer](const Response& r) -> LeaderboardClient::Applier {
                          WriteReply reply = ServiceCodec::readSubmit(r);
                          return [answer, reply] { *answer = reply; };
                      });
        // A plain pointer: g++ 12 mishandles temporaries with non-trivial captures in a
        // co_await inside a loop. `answer` lives on in this frame and in the applier.
        const std::optional<WriteReply>* arrived = answer.get();
        co_await engine::waitUntil([arrived] { return arrived->has_value(); });
        const WriteReply reply = **answer;
        if (reply.sessionLost) lostSession();
        // Still pending, or a status that readSubmit() marks as worth retrying: use up an attempt
        // and ask again after the longer wait. Other failures end the send at once.
        if ((reply.ok && reply.pending) || reply.retryLater) continue;
        if (!reply.ok) say("send failed: " + reply.error);
        sendEnded(reply.ok);
        co_return;
    }
    say("send failed: the service did not finish re-running the run in time");
    sendEnded(false);
}

// maxEntries is the end position, not a length, so start 100 with maxEntries 150 asks for 50
// places. leaderboardLoaded is not cleared here: a caller that waits on it must clear it first, as
// retrieveWR() does.
void PlayFabManager::getLeaderboard(int raceEvent, bool friendsOnly, int startPos, int maxEntries) {
    if (!loggedIn) return;
    selectedRaceEvent = raceEvent;
    // A new request: an earlier failure must not end this one's wait.
    leaderboardGetError = false;
    const int request = ++c_.pageRequest;
    const int start = std::max(0, startPos);
    // A negative startPos counts as 0, an end before the start gives 0 entries, and long ranges
    // are cut: start 20 with end 300 would be 280 and becomes MAX_PAGE_ENTRIES.
    const int count = std::clamp(maxEntries - start, 0, ServiceRules::MAX_PAGE_ENTRIES);
    auto report = [this, request](const PageReply& reply) {
        // Numbers are compared when the answer is applied. If request 4 is made while 3 is
        // outstanding, the outcome of 3 is dropped, success or failure, and the wait ends with
        // that of 4.
        if (request != c_.pageRequest) return;  // a later request reports instead
        if (reply.ok) {
            leaderboardString = reply.pageText;
            leaderboardLoaded = true;
        } else {
            leaderboardGetError = true;
            say("page request failed: " + reply.error);
        }
    };
    // Answered without the service: zero places of an existing board succeed with an empty page,
    // an unknown board fails. The error text is filled in both cases but read only on failure.
    if (!ServiceRules::isBoard(raceEvent) || count == 0) {
        PageReply reply;
        reply.ok = count == 0 && ServiceRules::isBoard(raceEvent);
        reply.error = "there is no board " + std::to_string(raceEvent);
        client().later([report, reply] { report(reply); });
        return;
    }
    client().post("/v1/page", ServiceCodec::pageBody(raceEvent, friendsOnly, start, count), Auth::Session,
                  [this, report](const Response& r) -> LeaderboardClient::Applier {
                      PageReply reply = ServiceCodec::readPage(r);
                      return [this, report, reply] {
                          // Handled outside report(), so a lost session logs the link out even
                          // when a later page request has superseded this one.
                          if (reply.sessionLost) lostSession();
                          report(reply);
                      };
                  });
}

void PlayFabManager::getLeaderboardEntryInfo(int raceEvent, const std::string& pfid) {
    if (!loggedIn) return;
    // Score boards hold no ghosts.
    requestEntry(raceEvent, pfid, ServiceRules::isRaceEvent(raceEvent));
}

// Shared by getLeaderboardEntryInfo() and retrieveWR(). It does not check loggedIn, so callers
// must, and a caller that waits has to clear userLeaderboardInfoRetrieved beforehand. The error
// flag is the one page requests use too.
void PlayFabManager::requestEntry(int raceEvent, const std::string& pfid, bool withGhost) {
    selectedRaceEvent = raceEvent;
    leaderboardGetError = false;
    gettingUser = true;
    const int request = ++c_.entryRequest;
    auto report = [this, request, withGhost](const EntryReply& reply) {
        // A superseded answer leaves gettingUser set, because the newer request is still under way
        // and will clear it.
        if (request != c_.entryRequest) return;
        gettingUser = false;
        if (!reply.ok) {
            leaderboardGetError = true;
            say("entry request failed: " + reply.error);
            return;
        }
        userPlayerId = reply.playerId;
        userPosition = reply.place;
        userDisplayName = reply.displayName;
        userRacerName = reply.racerName;
        // Without a ghost the text is emptied, so the racer data of an earlier entry cannot be
        // taken for this one's.
        userRacerData = withGhost ? reply.racerData : std::string();
        userScore = reply.score;
        userDate = reply.date;
        userTotalScore = reply.totalScore;
        userLeaderboardInfoRetrieved = true;
    };
    if (!ServiceRules::isBoard(raceEvent) || !ServiceRules::isPlayerId(pfid)) {
        EntryReply reply;
        reply.error = "no board " + std::to_string(raceEvent) + " or not a player identifier";
        client().later([report, reply] { report(reply); });
        return;
    }
    client().post("/v1/entry", ServiceCodec::entryBody(raceEvent, pfid, withGhost), Auth::Session,
                  [this, report, withGhost](const Response& r) -> LeaderboardClient::Applier {
                      // Decoding (and checking the ghost) runs here, off the main thread.
                      EntryReply reply = ServiceCodec::readEntry(r, withGhost);
                      return [this, report, reply] {
                          if (reply.sessionLost) lostSession();
                          report(reply);
                      };
                  });
}

void PlayFabManager::getThisUserLeaderboardInfo() {
    if (!loggedIn) return;
    thisUserInfoError = false;
    // Copied now, so the request and its error text keep to one board even if selectedRaceEvent
    // changes before the answer. Calls that set selectedRaceEvent therefore have to come before
    // this one.
    const int board = selectedRaceEvent;
    const int request = ++c_.placeRequest;
    auto report = [this, request](const PlaceReply& reply) {
        if (request != c_.placeRequest) return;
        if (!reply.ok) {
            thisUserInfoError = true;
            say("own place request failed: " + reply.error);
            return;
        }
        thisUserPosition = reply.place;
        thisUserScore = reply.score;
        thisUserInfoRetrieved = true;
    };
    if (!ServiceRules::isBoard(board)) {
        PlaceReply reply;
        reply.error = "there is no board " + std::to_string(board);
        client().later([report, reply] { report(reply); });
        return;
    }
    client().post("/v1/place", ServiceCodec::placeBody(board), Auth::Session,
                  [this, report](const Response& r) -> LeaderboardClient::Applier {
                      PlaceReply reply = ServiceCodec::readPlace(r);
                      return [this, report, reply] {
                          if (reply.sessionLost) lostSession();
                          report(reply);
                      };
                  });
}

void PlayFabManager::getWorldRecordInfo(int raceEvent) {
    if (!loggedIn) return;
    selectedRaceEvent = raceEvent;
    startSequence("retrieveWR", retrieveWR(raceEvent));
}

// Chains two requests: the first place of the board gives the holder's identifier, which then
// selects the entry to fetch. Both steps wait on the public flags, so each flag is cleared before
// the request that sets it.
engine::Sequence PlayFabManager::retrieveWR(int raceEvent) {
    // A flag left from an earlier page would end the first wait at once and yield the old page's
    // holder.
    leaderboardLoaded = false;
    worldRecordEmpty = false;
    getLeaderboard(raceEvent, false, 0, 1);
    if (!loggedIn) {
        leaderboardGetError = true;  // no request was made: end the caller's wait
        co_return;
    }
    co_await engine::waitUntil([this] { return leaderboardLoaded || leaderboardGetError; });
    // The page failed; leaderboardGetError is already set and ends the caller's wait.
    if (!leaderboardLoaded) co_return;
    // The identifier is the text before the first "*". An empty page has no "*", so find() returns
    // npos and substr() yields an empty string, which marks the empty board.
    const std::string pfid = leaderboardString.substr(0, leaderboardString.find('*'));
    if (pfid.empty()) {
        // An empty board is an answer, not a failure: there is no record yet.
        userPlayerId.clear();
        userRacerName.clear();
        userDisplayName.clear();
        userRacerData.clear();
        userScore = 0;
        worldRecordEmpty = true;
        userLeaderboardInfoRetrieved = true;
        co_return;
    }
    userLeaderboardInfoRetrieved = false;
    // Checked again because the wait spans frames in which another request may have logged the
    // link out, and requestEntry() does not check.
    if (!loggedIn) {
        leaderboardGetError = true;
        co_return;
    }
    // The record's holder, name and time only: the result sheet needs no ghost, and
    // looking at the record is not a download.
    requestEntry(raceEvent, pfid, false);
    co_await engine::waitUntil([this] { return userLeaderboardInfoRetrieved || leaderboardGetError; });
}

// Clearing haveCredentials matters as much as forgetting the stored copy: otherwise the next
// login() would reuse the account still in memory.
void PlayFabManager::unlinkAccount() {
    DeviceCredentials::forget(prefs);
    c_.haveCredentials = false;
    say("device account forgotten; the next login creates a new one");
}

// A name that breaks the rules is logged and never posted. On success the name comes from the
// service's reply, not from the argument.
void PlayFabManager::setUserDisplayName(const std::string& username) {
    if (!loggedIn) return;
    std::string why;
    if (!ServiceRules::isLegalDisplayName(username, why)) {
        say("display name not sent: " + why);
        return;
    }
    client().post("/v1/display-name", ServiceCodec::displayNameBody(thisUserPlayerId, username), Auth::Session,
                  [this](const Response& r) -> LeaderboardClient::Applier {
                      WriteReply reply = ServiceCodec::readWrite(r);
                      return [this, reply] {
                          if (reply.sessionLost) lostSession();
                          if (!reply.ok) {
                              say("rename failed: " + reply.error);
                              return;
                          }
                          thisUserDisplayName = reply.displayName;
                          say("renamed to " + reply.displayName);
                      };
                  });
}

}  // namespace game
