#pragma once
#include <string>

namespace game {

/// What the menus ask of the game shell beyond the services they are handed directly
/// (store, managers, camera, leaderboard link): whether a screen transition holds the
/// input, the notification strip, the leaderboard login, the event of the next race,
/// the control keys and the count of downloaded ghosts. The shell implements it.
class MenuHost {
public:
    virtual ~MenuHost() = default;

    /// False while a screen transition runs: controls wait for it to end.
    virtual bool inputAllowed() const = 0;
    /// Shows `message` on the notification strip for `seconds` of game time, after any
    /// message already on show.
    virtual void notify(const std::string& message, float seconds) = 0;
    /// Starts a login to the leaderboard link in the background, with a notice on success
    /// and on failure as asked; unsent scores go once it succeeds.
    virtual void logIn(bool successMsg, bool failMsg) = 0;
    /// The race event (0 60m, 1 100m, 2 200m, 3 400m) the next race runs.
    virtual int raceEventForNextRace() const = 0;
    /// Chooses the race event of the next race.
    virtual void chooseRaceEvent(int raceEvent) = 0;
    /// The key codes of the left-leg and right-leg controls from the next race on.
    virtual void useControlKeys(int left, int right) = 0;
    /// A ghost was downloaded from the leaderboard: counted, and the count stored.
    virtual void countDownloadedGhost() = 0;
};

}  // namespace game
