#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/model/RecordsBook.h"

namespace engine {
class Button;
class GameObject;
class PrefStore;
class Text;
}  // namespace engine

namespace game {

/// Ranks per event, the unlocks they bring (events, character slots) and the
/// announcement window. Ranks always follow the personal bests; unlocks and free slots
/// are stored and never taken back.
class UnlockManager : public engine::ComponentOf<UnlockManager> {
public:
    /// The rank ladder; a higher value is a better rank.
    static constexpr int NONE = -1;
    static constexpr int NOOB = 0;
    static constexpr int AVERAGE = 1;
    static constexpr int RIVAL = 2;
    static constexpr int STAR = 3;
    static constexpr int SUPERSTAR = 4;
    static constexpr int SUPERNOVA = 5;

    /// Rank thresholds in seconds, by rank and event.
    static constexpr float NOOB_TIME_60M = 10.0f, NOOB_TIME_100M = 15.0f, NOOB_TIME_200M = 30.0f,
                           NOOB_TIME_400M = 60.0f;
    static constexpr float AVERAGE_TIME_60M = 7.5f, AVERAGE_TIME_100M = 12.0f, AVERAGE_TIME_200M = 24.0f,
                           AVERAGE_TIME_400M = 52.0f;
    static constexpr float RIVAL_TIME_60M = 7.0f, RIVAL_TIME_100M = 11.0f, RIVAL_TIME_200M = 22.0f,
                           RIVAL_TIME_400M = 48.0f;
    static constexpr float STAR_TIME_60M = 6.5f, STAR_TIME_100M = 10.0f, STAR_TIME_200M = 20.0f,
                           STAR_TIME_400M = 45.0f;
    static constexpr float SUPERSTAR_TIME_60M = 6.35f, SUPERSTAR_TIME_100M = 9.75f, SUPERSTAR_TIME_200M = 19.5f,
                           SUPERSTAR_TIME_400M = 43.5f;
    static constexpr float SUPERNOVA_TIME_60M = 6.25f, SUPERNOVA_TIME_100M = 9.55f, SUPERNOVA_TIME_200M = 19.0f,
                           SUPERNOVA_TIME_400M = 43.0f;

    /// The stored unlock flags and slot count.
    static constexpr const char* UNLOCKED_200M_KEY = "unlocked_event_200m";
    static constexpr const char* UNLOCKED_400M_KEY = "unlocked_event_400m";
    static constexpr const char* UNLOCKED_60M_KEY = "unlocked_event_60m";
    static constexpr const char* CHARACTER_SLOTS_KEY = "Character Slots";
    /// The only thing besides an event that has unlock goals.
    static constexpr const char* CHARACTER_SLOT = "Character Slot";

    engine::PrefStore* prefs = nullptr;  ///< scene: the unlocks, slots and user bests
    /// The announcement window and its three labels (scene).
    engine::GameObject* UnlockWindow = nullptr;
    engine::Text* rankText = nullptr;
    engine::Text* nextRankText = nullptr;
    engine::Text* unlockText = nullptr;
    /// The user's personal best per event in seconds, as last loaded or announced;
    /// 3.4028235e38 (no time) ranks as NONE.
    float pb_100m = RecordsBook::NO_TIME, pb_200m = RecordsBook::NO_TIME, pb_400m = RecordsBook::NO_TIME,
          pb_60m = RecordsBook::NO_TIME;
    /// Always updateRanks' result for the pb_ fields.
    int rank_100m = NONE, rank_200m = NONE, rank_400m = NONE, rank_60m = NONE;
    bool unlocked_200m = false, unlocked_400m = false, unlocked_60m = false;
    /// The requirement still to be met to unlock each event: zero or one line.
    std::vector<std::string> unlockReqList_200m, unlockReqList_400m, unlockReqList_60m;
    /// Per event (100m, 200m, 400m, 60m), the next rank that grants a slot: zero to four lines.
    std::vector<std::string> unlockReqList_characterSlot;
    /// Racers the user may still create.
    int characterSlots = 0;
    /// The setup screen's event buttons and the new-racer button (scene).
    engine::Button* eventSelect_100m = nullptr;
    engine::Button* eventSelect_200m = nullptr;
    engine::Button* eventSelect_400m = nullptr;
    engine::Button* eventSelect_60m = nullptr;
    engine::Button* newRacer = nullptr;
    /// The last announcement: what was unlocked, the rank reached, the next goal.
    std::string unlockString, rankAchieveString, nextRankString;

    /// At start-up, with the stored "Character Slots": locks the events not yet unlocked
    /// (but grants and stores an event unlock its user best earned), loads the user bests,
    /// ranks them and builds the goal lists.
    void init(int characterSlots);
    /// A new user best of `time` seconds in `raceEvent`: ranks reached, slots and event
    /// unlocks granted, the texts of the announcement; the window opens when something
    /// was unlocked.
    void updateUnlocks(int raceEvent, float time);
    /// The current rank and next goal of an event (the event tooltip); empty without a rank.
    std::string getCurrentRankString(int raceEvent) const;
    /// Ranks of every event from the pb_ fields.
    void updateRanks();
    /// Rebuilds an event's requirement list (200m, 400m, 60m; others are left alone).
    void initUnlockReqList(int raceEvent);
    /// Rebuilds the character-slot goals; any argument but CHARACTER_SLOT does nothing.
    void initUnlockReqList(const std::string& thingToUnlock);
    /// Unlocks 200m, 400m or 60m for good; other events are ignored.
    void unlockEvent(int raceEvent);
    /// A racer was deleted or a slot-granting rank reached: one slot more.
    void unlockCharacterSlot();
    /// A racer was created: one slot fewer.
    void fillCharacterSlot();
    /// Stores the unlocks and slots that updateUnlocks granted since the last call (they
    /// are held back so they are stored with the result that earned them).
    void storeEarned();
    /// Opens and closes the announcement window.
    void show();
    void hide();

    /// The rank of `time` seconds in `raceEvent`: the best rank whose threshold is strictly
    /// greater, NONE when not below the NOOB threshold or for an unknown event.
    static int rankOfTime(int raceEvent, float time);
    /// The threshold of `rank` (NOOB to SUPERNOVA) in `raceEvent` (0 to 3); 0 otherwise.
    static float rankTime(int rank, int raceEvent);
    /// The rank field of an event; NONE for an unknown event.
    int rankOf(int raceEvent) const;
    /// The event is open: 100m always, the others once unlocked; false for unknown events.
    bool isUnlocked(int raceEvent) const;

    /// Keeps locked event buttons and, without a free slot, the new-racer button not
    /// interactable, whatever a screen transition's unlock did. Those buttons show their
    /// padlock (ButtonPadlock) exactly while so locked.
    void lateUpdate() override;
    /// Follows references into a copied tree.
    void remapReferences(const engine::CloneMap& map) override;

private:
    bool holdWrites_ = false;    ///< inside updateUnlocks: grants wait for storeEarned
    bool earnedPending_ = false; ///< a grant waits to be stored
    float* pbField(int raceEvent);
    int* rankField(int raceEvent);
    engine::Button* eventButton(int raceEvent) const;
    /// Padlocks on the locked event buttons and, without a free slot, on the new-racer button.
    void showPadlocks();
    void store(const char* key, int value);
};

}  // namespace game
