#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace engine {
class PrefStore;
}

namespace game {

/// "Send this leaderboard package now": true when the service accepted it. An empty
/// function stands for an offline link that accepts nothing.
using PackageSender = std::function<bool(const std::string& package)>;

/// The user's bests and local records, the two score totals and the leaderboard
/// packages that wait in the store until the service confirms them. Stateless: every
/// operation reads and writes the given store.
class RecordsBook {
public:
    /// The largest finite float: "no time" in user bests and local records.
    static constexpr float NO_TIME = 3.4028235e38f;
    /// Highest user score (all four user bests together) reached so far.
    static constexpr const char* TOTAL_SCORE_KEY = "Total Score1";
    /// Highest score of a single racer's personal bests reached so far.
    static constexpr const char* BEST_RACER_SCORE_KEY = "Total Score (Best Racer)1";
    /// Read default of an "UnsentScore " key: nothing waits for that event.
    static constexpr const char* NO_PACKAGE = "NA";

    /// "60m", "100m", "200m", "400m" for race events 0 to 3; empty for any other value.
    static std::string eventSuffix(int raceEvent);

    /// The user best in seconds of an event ("user_PB_" key); NO_TIME when never stored;
    /// 0 for an unknown event.
    static float getUserPB(engine::PrefStore& store, int raceEvent);
    /// Stores the user best of an event; an unknown event stores nothing.
    static void saveUserPB(engine::PrefStore& store, int raceEvent, float time);

    /// The local record's time ("wr_local_" key, "time:name"); NO_TIME when the record is
    /// missing or unreadable, or holds NO_TIME as written; 0 for an unknown event.
    static float getUserRecordTime(engine::PrefStore& store, int raceEvent);
    /// The local record's racer name; "None" when missing or unreadable (no record);
    /// empty for an unknown event.
    static std::string getUserRecordName(engine::PrefStore& store, int raceEvent);
    /// Stores `time` (general float format), ":" and `racerName`; an unknown event stores
    /// nothing. The name must hold no ":".
    static void setUserRecord(engine::PrefStore& store, int raceEvent, float time, std::string_view racerName);

    /// Scores to send with a package: the new total, or -1 when this save did not raise it.
    struct SentScores {
        int userScore = -1;   ///< the user's score of the stored user bests, or -1
        int racerScore = -1;  ///< the racer's score of its personal bests, or -1
    };
    /// Raises "Total Score1" to the score of the stored user bests and "Total Score (Best
    /// Racer)1" to the score of `personalBests` when each is strictly greater (absent
    /// totals count as 0); returns what was raised, -1 for each total that was not.
    static SentScores updateScoreTotals(engine::PrefStore& store, const std::array<float, 4>& personalBests);

    /// Fields of a package from this version of the game; a package of the six first
    /// fields alone comes from a game that did not say how its run started.
    static constexpr int PACKAGE_FIELDS = 9;
    /// How the packaged run was recorded, so that the service can re-run it.
    struct RunStart {
        int simulationVersion = 0;  ///< SIMULATION_VERSION of the recording game
        int lane = 0;               ///< the lane the run was recorded on, 1 to 8
        int startPhase = 0;         ///< StartPhase of its start signal, 0 to 11
    };
    /// The package: event, personal best (general float format), racer name, racer data
    /// (record "&" path string), user score, racer score, then the simulation version,
    /// the lane and the start phase, joined with "#".
    static std::string buildPackage(int raceEvent, float personalBest, std::string_view racerName,
                                    std::string_view racerData, int userScore, int racerScore, const RunStart& start);

    /// "UnsentScore " followed by the event number.
    static std::string unsentKey(int raceEvent);
    /// Keeps `package` as the event's unconfirmed package, replacing an older one; false
    /// when the write failed.
    static bool keepUnsent(engine::PrefStore& store, int raceEvent, std::string_view package);
    /// "Sent Best " followed by the event number: the time of the last package the
    /// service confirmed, in the package's own text.
    static std::string sentKey(int raceEvent);
    /// The service confirmed the event's package: forgets the stored one and notes the
    /// package's time under sentKey (one transaction).
    static void confirmSent(engine::PrefStore& store, int raceEvent, std::string_view package = {});
    /// Keeps the package, offers it to `send` and forgets it once accepted. Keeping it
    /// before the attempt means a crash during the send still leaves it in the store.
    /// True when accepted; an empty `send` accepts nothing.
    static bool handleLeaderboardSend(engine::PrefStore& store, const std::string& package, int raceEvent,
                                      const PackageSender& send);
    /// True when the service of this game can re-run the package's run: it names this
    /// game's SIMULATION_VERSION. A package from an older simulation can never be verified
    /// again, so it is kept in the store but no longer offered.
    static bool reRunnable(std::string_view package);
    /// Offers every stored unsent package that is reRunnable, events 0 to 3 in order; returns
    /// how many were accepted (and so deleted).
    static int sendUnsentScores(engine::PrefStore& store, const PackageSender& send);
};

}  // namespace game
