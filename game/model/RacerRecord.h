#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "game/attributes/PlayerAttributes.h"
#include "game/model/RecordsBook.h"

namespace engine {
class PrefStore;
}

namespace game {

/// The stored form of a racer: one racer record (everything but the run, 64 values
/// joined by ":") and one path string per race event (the recorded run, 8 elements
/// joined by ":", lists of "entry," each). Numbers are locale-independent: ints in plain
/// decimal, floats in the 7-digit general format. The readers refuse anything that is
/// not exactly this form and leave their target unchanged when they do.
class RacerRecord {
public:
    /// Values in a racer record.
    static constexpr int RECORD_VALUES = 64;
    /// Elements in a path string: length, lean-lock tick, six lists.
    static constexpr int PATH_ELEMENTS = 8;
    /// Longest run a path string may hold, in ticks: a full 90 s race.
    static constexpr int MAX_PATH_LENGTH = PlayerAttributes::DEFAULT_PATH_LENGTH;
    /// Entries a loaded racer's path arrays hold past its recorded end, for playback.
    static constexpr int PATH_SPARE = 500;
    /// Keys of the two stored identifier lists (":"-separated, in order of first saving).
    static constexpr const char* PLAYABLE_RACER_IDS = "PLAYABLE RACER IDS";
    static constexpr const char* SAVED_RACER_IDS = "SAVED RACER IDS";

    /// The key of a racer's record: id, plus "_REPLAY" for a replay copy.
    static std::string storageKey(std::string_view id, bool forReplay);
    /// The key of a path string: record key + "_pathsForEvent " + event number.
    static std::string pathKey(std::string_view recordKey, int raceEvent);

    /// The racer record with racer.id as value 0. Text fields must hold no ":".
    static std::string writeRecord(const PlayerAttributes& racer);
    /// The racer record with `key` as value 0 (id + "_REPLAY" for a replay copy).
    static std::string writeRecord(const PlayerAttributes& racer, std::string_view key);
    /// The path string of the racer's run, the same for every event. A pathLength beyond
    /// the arrays or MAX_PATH_LENGTH is cut to what can be stored (logged), so every
    /// written path string reads back.
    static std::string writePathString(const PlayerAttributes& racer);

    /// Fills the record's fields (id from value 0, a new personalBests array) into `into`.
    /// False with a reason in `error`, `into` unchanged, unless the text has exactly 64
    /// values and every number and colour reads.
    static bool readRecord(std::string_view text, PlayerAttributes& into, std::string& error);
    /// Sets pathLength and leanLockTick, allocates setPaths(pathLength + PATH_SPARE) and
    /// fills the six stored arrays for ticks 0 to pathLength - 1. False with a reason,
    /// `into` unchanged, for a wrong element count, a length that is not an int, negative
    /// or above MAX_PATH_LENGTH, a list with fewer entries than the length, an entry that
    /// does not read, or an input flag other than 0 and 1.
    static bool readPathString(std::string_view text, PlayerAttributes& into, std::string& error);
    /// Reads a leaderboard entry's racer data (record "&" path string) with `id` in place
    /// of the record's value 0; all or nothing, as the two readers above.
    static bool readRacerData(std::string_view racerData, std::string_view id, PlayerAttributes& into,
                              std::string& error);

    /// Stores the racer: the path string under pathKey for raceEvent, or for events 0 to 3
    /// when raceEvent is -1, then the record under storageKey(id, forReplay). A racer that
    /// is not a replay copy has its id appended to each list of `targetLists` that lacks
    /// it. With sendToLeaderboard and an event 0 to 3: raises the score totals, builds the
    /// package, keeps it as unsent and offers it to `send` (kept until accepted). Returns
    /// the package, empty when none was built. An unknown event or an empty id stores
    /// nothing (logged).
    static std::string saveRacer(engine::PrefStore& store, const PlayerAttributes& racer, int raceEvent,
                                 const std::vector<std::string>& targetLists, bool sendToLeaderboard,
                                 bool forReplay, const PackageSender& send = {});
    /// Reads the stored record and the path string for raceEvent of racer `id` (its
    /// replay copy when forReplay) into `into`. On a missing or refused text: false, a
    /// log line "error loading racer: <id>: <reason>", `into` and the store unchanged.
    static bool loadInto(engine::PrefStore& store, std::string_view id, int raceEvent, bool forReplay,
                         PlayerAttributes& into, std::string& error);
    /// forReplay: deletes the replay copy's record and its four path strings (bots get new
    /// identifiers every race, so their copies would never be overwritten). Otherwise
    /// removes id from each list of `sourceLists`; the record and path strings stay.
    static void forgetRacer(engine::PrefStore& store, std::string_view id, const std::vector<std::string>& sourceLists,
                            bool forReplay);

    /// The identifiers stored under `listKey`, in order; empty parts are skipped.
    static std::vector<std::string> readIdList(engine::PrefStore& store, std::string_view listKey);
    /// Appends `id` to the list under `listKey` unless it is there already.
    static void addToIdList(engine::PrefStore& store, std::string_view listKey, std::string_view id);
    /// Removes every occurrence of `id` from the list under `listKey`.
    static void removeFromIdList(engine::PrefStore& store, std::string_view listKey, std::string_view id);
};

}  // namespace game
