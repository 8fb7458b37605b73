#pragma once
#include <string>

#include "game/racer/RacerHost.h"

namespace engine {
class PrefStore;
}  // namespace engine

namespace game {

class CountdownController;
class TipsManager;

/// What a race needs of the game hosting it: the player's bests and settings, the first-
/// time flags, the screens it moves to, the sounds it starts, the unlocks and the
/// leaderboard link's world record. The game shell implements it; every member is safe
/// to call at any time.
class RaceHost : public RacerHost {
public:
    /// The race's own sounds.
    enum class Cue { BlockRattle, VoiceSet, Gunshot, Cheering };
    /// The tips shown once, each remembered in the store under its own key.
    enum class FirstTime { Race, Race400m, Leaderboard };
    /// The leaderboard's answer for an event's world record.
    struct WorldRecord {
        bool failed = true;   ///< the board could not be read
        bool empty = false;   ///< the board was read and holds no time yet
        float time = -1.0f;   ///< the record, seconds (meaningful unless failed or empty)
        std::string holder;   ///< "racer (user)"
    };

    // --- Player and settings ---
    /// False while a screen transition runs: race keys are ignored then.
    virtual bool inputAllowed() const = 0;
    /// Key code of the right-leg (`right`) or left-leg control key.
    virtual int controlKey(bool right) const = 0;
    /// Index in the field of the racer a replay shows as the player.
    virtual int replayPlayerIndex() const = 0;
    /// The user's best over all racers in `raceEvent`, seconds; RecordsBook::NO_TIME when none.
    virtual float userBest(int raceEvent) const = 0;
    /// The local record of `raceEvent`: its time (NO_TIME when none) and racer ("None" when none).
    virtual float userRecordTime(int raceEvent) const = 0;
    virtual std::string userRecordName(int raceEvent) const = 0;
    /// The settings store; may be null.
    virtual engine::PrefStore* store() const = 0;
    /// Whether the tip `which` has been shown on this installation.
    virtual bool firstTimeSeen(FirstTime which) const = 0;
    /// Marks the tip `which` as shown, in memory and in the store.
    virtual void markFirstTimeSeen(FirstTime which) = 0;

    // --- The scene's race managers ---
    /// The first-time tips window; may be null.
    virtual TipsManager* tips() const = 0;
    /// The countdown; may be null.
    virtual CountdownController* countdown() const = 0;

    // --- What the race asks of the game ---
    /// Starts one of the race's sounds now.
    virtual void playCue(Cue cue) = 0;
    /// Shows `message` on the notification strip for `seconds` of game time.
    virtual void notify(const std::string& message, float seconds) = 0;
    /// The race screen (after a false start).
    virtual void showRaceScreen() = 0;
    /// The results screen (the player has finished).
    virtual void showResults() = 0;
    /// The race again from the marks, after a false start.
    virtual void restartAfterFalseStart() = 0;
    /// The race is abandoned: the camera modes are saved later and the field racers go.
    virtual void dropRace() = 0;
    /// The setup screen (after dropRace).
    virtual void showSetupScreen() = 0;
    /// The player set a new user best of `time` seconds in `raceEvent`.
    virtual void updateUnlocks(int raceEvent, float time) = 0;

    // --- The leaderboard link ---
    /// A link is wired (it may still be offline).
    virtual bool hasLeaderboardLink() const = 0;
    /// The link is logged in / its last login failed.
    virtual bool linkLoggedIn() const = 0;
    virtual bool linkLoginFailed() const = 0;
    /// Forgets the last login failure and logs in in the background (a blip on success).
    virtual void startLinkLogin() = 0;
    /// Asks the link for the world record of `raceEvent`.
    virtual void requestWorldRecord(int raceEvent) = 0;
    /// The link has answered the last world-record request (with a record or a failure).
    virtual bool worldRecordAnswered() const = 0;
    /// The last world-record answer.
    virtual WorldRecord worldRecord() const = 0;

protected:
    RaceHost() = default;
    RaceHost(const RaceHost&) = default;
    RaceHost& operator=(const RaceHost&) = default;
};

}  // namespace game
