/*
 * Turns personal bests into ranks, and newly reached ranks into open events, character slots and
 * announcement texts. init loads the stored flags and bests, and updateUnlocks handles a new best;
 * both then refresh the ranks before the goal lists, which read them. Ranks are recomputed from
 * the bests and not stored here, while unlock flags and the slot count are stored. Grants made
 * inside updateUnlocks only mark a write as pending, so storeEarned has to be called afterwards to
 * save them. lateUpdate puts the button locks back on every call.
 */
#include "game/menus/UnlockManager.h"

#include "engine/core/NumberFormat.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/menus/ButtonPadlock.h"
#include "game/race/RaceManager.h"

namespace game {

namespace {

// These values index the columns of TIMES directly, so they must run from 0 to 3 in the order 60m,
// 100m, 200m, 400m. A new event needs a column there and a wider knownEvent.
constexpr int E60 = RaceManager::RACE_EVENT_60M;
constexpr int E100 = RaceManager::RACE_EVENT_100M;
constexpr int E200 = RaceManager::RACE_EVENT_200M;
constexpr int E400 = RaceManager::RACE_EVENT_400M;

// Thresholds by rank (NOOB .. SUPERNOVA) and event (60m, 100m, 200m, 400m).
constexpr float TIMES[6][4] = {
    {UnlockManager::NOOB_TIME_60M, UnlockManager::NOOB_TIME_100M, UnlockManager::NOOB_TIME_200M,
     UnlockManager::NOOB_TIME_400M},
    {UnlockManager::AVERAGE_TIME_60M, UnlockManager::AVERAGE_TIME_100M, UnlockManager::AVERAGE_TIME_200M,
     UnlockManager::AVERAGE_TIME_400M},
    {UnlockManager::RIVAL_TIME_60M, UnlockManager::RIVAL_TIME_100M, UnlockManager::RIVAL_TIME_200M,
     UnlockManager::RIVAL_TIME_400M},
    {UnlockManager::STAR_TIME_60M, UnlockManager::STAR_TIME_100M, UnlockManager::STAR_TIME_200M,
     UnlockManager::STAR_TIME_400M},
    {UnlockManager::SUPERSTAR_TIME_60M, UnlockManager::SUPERSTAR_TIME_100M, UnlockManager::SUPERSTAR_TIME_200M,
     UnlockManager::SUPERSTAR_TIME_400M},
    {UnlockManager::SUPERNOVA_TIME_60M, UnlockManager::SUPERNOVA_TIME_100M, UnlockManager::SUPERNOVA_TIME_200M,
     UnlockManager::SUPERNOVA_TIME_400M},
};

// Guards the event index into TIMES; it relies on 60m being the lowest value and 400m the highest.
bool knownEvent(int e) { return e >= E60 && e <= E400; }

std::string f2(float v) { return engine::formatFixed(v, 2); }

/// "排名: <color=…>label</color> (event)": the rank line of the announcement.
std::string rankLine(int rank, int raceEvent) {
    // Both arrays are indexed by rank, so NONE (-1) must not get here; updateUnlocks passes only
    // NOOB to SUPERNOVA.
    static const char* const colours[6] = {"olive", "green", "blue", "red", "orange", "magenta"};
    static const char* const labels[6] = {"菜鸟", "平均", "对手", "明星", "超级明星", "超新星"};
    const char* colour = rank == UnlockManager::NOOB && raceEvent == E60 ? "yellow" : colours[rank];
    return std::string("排名: <color=") + colour + ">" + labels[rank] + "</color> (" +
           RecordsBook::eventSuffix(raceEvent) + ")";
}

/// The goal the announcement names after reaching `rank`.
std::string goalAfter(int rank, int raceEvent) {
    // The default case stands for SUPERNOVA, the one rank with no further goal.
    switch (rank) {
        case UnlockManager::NOOB:
            return "下个排名: <color=green>平均 - " + f2(TIMES[UnlockManager::AVERAGE][raceEvent]) + "s</color>";
        case UnlockManager::AVERAGE:
            return "下个排名: <color=blue>对手 - " + f2(TIMES[UnlockManager::RIVAL][raceEvent]) + "s</color>";
        case UnlockManager::RIVAL:
            return "下个排名: <color=red>明星 - " + f2(TIMES[UnlockManager::STAR][raceEvent]) + "s</color>";
        case UnlockManager::STAR:
            return "下个排名: <color=orange>超级明星 - " + f2(TIMES[UnlockManager::SUPERSTAR][raceEvent]) + "s</color>";
        case UnlockManager::SUPERSTAR:
            // The 100m line has an ASCII colon, the others a full-width one.
            return std::string(raceEvent == E100 ? "最终排名: " : "最终排名： ") + "<color=magenta>超新星 - " +
                   f2(TIMES[UnlockManager::SUPERNOVA][raceEvent]) + "s</color>";
        default:
            // Only the 200m line ends on an ASCII exclamation mark.
            return raceEvent == E200 ? "您已达到最高等级。难以置信!" : "您已达到最高等级。难以置信！";
    }
}

/// The event-unlock line of reaching `rank` in `raceEvent`, with the event it opens.
struct EventUnlock {
    int rank, raceEvent, unlocks;
    const char* line;
};
// The events open in a chain: 100m opens 200m, 200m opens 400m and 400m opens 60m.
// initUnlockReqList spells out the same rank and event pairs in its texts, so a change here must
// be made there too.
constexpr EventUnlock EVENT_UNLOCKS[] = {
    {UnlockManager::NOOB, E100, E200, "<color=purple>解锁: 200m</color>\n"},
    {UnlockManager::AVERAGE, E200, E400, "<color=purple>解锁事件: 400m</color>\n"},
    {UnlockManager::RIVAL, E400, E60, "<color=purple>解锁事件: 60m</color>\n"},
};

}  // namespace

float UnlockManager::rankTime(int rank, int raceEvent) {
    if (rank < NOOB || rank > SUPERNOVA || !knownEvent(raceEvent)) return 0.0f;
    return TIMES[rank][raceEvent];
}

int UnlockManager::rankOfTime(int raceEvent, float time) {
    if (!knownEvent(raceEvent)) return NONE;
    // The loop stops at the first threshold missed, so the thresholds of an event must fall as the
    // rank rises. For 100m, 11.0 s beats 15 and 12 but not 11, which gives AVERAGE. NO_TIME beats
    // none and stays NONE.
    int rank = NONE;
    // Strict: a time equal to a threshold stays one rank lower here.
    for (int r = NOOB; r <= SUPERNOVA && time < TIMES[r][raceEvent]; ++r) rank = r;
    return rank;
}

float* UnlockManager::pbField(int raceEvent) {
    switch (raceEvent) {
        case E60: return &pb_60m;
        case E100: return &pb_100m;
        case E200: return &pb_200m;
        case E400: return &pb_400m;
        default: return nullptr;
    }
}

int* UnlockManager::rankField(int raceEvent) {
    switch (raceEvent) {
        case E60: return &rank_60m;
        case E100: return &rank_100m;
        case E200: return &rank_200m;
        case E400: return &rank_400m;
        default: return nullptr;
    }
}

int UnlockManager::rankOf(int raceEvent) const {
    // The cast only lets a const method share rankField; the field is read and not changed.
    int* r = const_cast<UnlockManager*>(this)->rankField(raceEvent);
    return r ? *r : NONE;
}

bool UnlockManager::isUnlocked(int raceEvent) const {
    switch (raceEvent) {
        case E100: return true;
        case E200: return unlocked_200m;
        case E400: return unlocked_400m;
        case E60: return unlocked_60m;
        default: return false;
    }
}

engine::Button* UnlockManager::eventButton(int raceEvent) const {
    switch (raceEvent) {
        case E60: return eventSelect_60m;
        case E100: return eventSelect_100m;
        case E200: return eventSelect_200m;
        case E400: return eventSelect_400m;
        default: return nullptr;
    }
}

void UnlockManager::store(const char* key, int value) {
    // While writes are held, key and value are dropped and only the pending mark remains.
    // storeEarned later takes the values from the current fields.
    if (holdWrites_) {
        earnedPending_ = true;
        return;
    }
    if (prefs) prefs->setInt(key, value);
}

void UnlockManager::storeEarned() {
    if (!earnedPending_) return;
    // Writes are no longer held once updateUnlocks has returned, so the store calls below go to
    // prefs and do not set the mark again.
    earnedPending_ = false;
    const struct {
        const char* key;
        bool unlocked;
    } flags[] = {{UNLOCKED_200M_KEY, unlocked_200m}, {UNLOCKED_400M_KEY, unlocked_400m}, {UNLOCKED_60M_KEY, unlocked_60m}};
    // Every open event is written, not just the new ones; writing 1 again changes nothing. The
    // slot count is stored as a total, so several grants since the last call need one write.
    for (const auto& f : flags)
        if (f.unlocked) store(f.key, 1);
    store(CHARACTER_SLOTS_KEY, characterSlots);
}

void UnlockManager::init(int charSlots) {
    unlocked_200m = unlocked_400m = unlocked_60m = true;
    const struct {
        const char* key;
        bool* flag;
        engine::Button* button;
    } locks[] = {{UNLOCKED_200M_KEY, &unlocked_200m, eventSelect_200m},
                 {UNLOCKED_400M_KEY, &unlocked_400m, eventSelect_400m},
                 {UNLOCKED_60M_KEY, &unlocked_60m, eventSelect_60m}};
    for (const auto& l : locks) {
        // Any non-zero value counts as unlocked. Without prefs all three events start locked.
        if (prefs && prefs->getInt(l.key) != 0) continue;
        *l.flag = false;
        if (l.button) l.button->interactable = false;
    }
    for (int e : {E100, E200, E400, E60})
        *pbField(e) = prefs ? RecordsBook::getUserPB(*prefs, e) : RecordsBook::NO_TIME;
    // Has to follow the loading of the bests and precede initUnlockReqList, which compares the
    // rank fields.
    updateRanks();
    // An unlock that a stored user best earned but that is not stored (saved by an older
    // build key by key, killed in between) is granted now.
    for (const EventUnlock& u : EVENT_UNLOCKS)
        if (!isUnlocked(u.unlocks) && *pbField(u.raceEvent) <= TIMES[u.rank][u.raceEvent]) unlockEvent(u.unlocks);
    for (int e : {E100, E200, E400, E60}) initUnlockReqList(e);
    initUnlockReqList(std::string(CHARACTER_SLOT));
    // Slots are taken as given; unlike event unlocks, they are not worked out again from the
    // bests.
    characterSlots = charSlots;
    if (newRacer) newRacer->interactable = charSlots > 0;
    // unlockEvent above may already have drawn the padlocks with the previous slot count, so they
    // are drawn again now that the new one is set.
    showPadlocks();
}

void UnlockManager::updateRanks() {
    for (int e : {E100, E200, E400, E60}) *rankField(e) = rankOfTime(e, *pbField(e));
}

void UnlockManager::updateUnlocks(int raceEvent, float time) {
    // Cleared before the event is checked, so an unknown event leaves no texts of an earlier
    // announcement in these fields.
    unlockString.clear();
    rankAchieveString.clear();
    nextRankString.clear();
    if (!knownEvent(raceEvent)) return;
    // Called at the finish line, inside a physics step: the grants are stored later,
    // in the same transaction as the result (storeEarned).
    holdWrites_ = true;
    std::string eventLine, slotText;
    // Read before the new best is stored and ranked below; otherwise the ranks just reached would
    // count as already held and grant nothing.
    const int before = rankOf(raceEvent);
    // The announcement counts a time on a threshold as reaching it.
    for (int r = NOOB; r <= SUPERNOVA && time <= TIMES[r][raceEvent]; ++r) {
        // One run can pass several ranks. From NONE, 10.5 s in 100m passes 15, 12 and 11: NOOB
        // opens 200m, AVERAGE and RIVAL add a slot each, and the loop ends at 10. The rank and
        // goal texts are overwritten at each step, so they name RIVAL and the STAR goal, while the
        // slot lines add up.
        if (r <= before) continue;
        rankAchieveString = rankLine(r, raceEvent);
        nextRankString = goalAfter(r, raceEvent);
        // NOOB brings no slot; each of the five ranks above it brings one.
        if (r >= AVERAGE) {
            slotText += "+1 角色槽\n";
            unlockCharacterSlot();
        }
        // Each event appears once in the table, so at most one line is set per call.
        for (const EventUnlock& u : EVENT_UNLOCKS)
            if (u.rank == r && u.raceEvent == raceEvent && !isUnlocked(u.unlocks)) {
                unlockEvent(u.unlocks);
                eventLine = u.line;
            }
    }
    // Released here so that later calls from elsewhere, such as fillCharacterSlot, write at once
    // again.
    holdWrites_ = false;
    *pbField(raceEvent) = time;
    // Ranks first, then the lists: the goals are chosen by comparing the new ranks.
    updateRanks();
    for (int e : {E100, E200, E400, E60}) initUnlockReqList(e);
    initUnlockReqList(std::string(CHARACTER_SLOT));
    unlockString = eventLine + slotText;
    if (rankText) rankText->setText(rankAchieveString);
    if (nextRankText) nextRankText->setText(nextRankString);
    if (unlockText) unlockText->setText(unlockString);
    // A rank alone does not open the window. Reaching NOOB in 400m fills the rank labels but
    // grants neither an event nor a slot, so unlockString is empty.
    if (!unlockString.empty() && !rankAchieveString.empty()) show();
}

std::string UnlockManager::getCurrentRankString(int raceEvent) const {
    if (!knownEvent(raceEvent)) return std::string();
    // Closes the colour tag that the calling case opened just before the rank's name.
    auto next = [raceEvent](int rank) { return f2(TIMES[rank][raceEvent]) + "s</color>"; };
    switch (rankOf(raceEvent)) {
        case NOOB: return "排名: <color=yellow>菜鸟</color>\n下个排名: <color=green>平均 - " + next(AVERAGE);
        case AVERAGE: return "排名: <color=green>平均</color>\n下个排名: <color=blue>对手 - " + next(RIVAL);
        case RIVAL: return "排名: <color=blue>对手</color>\n下个排名: <color=red>明星 - " + next(STAR);
        case STAR: return "排名: <color=red>明星</color>\n下个排名: <color=orange>超级明星 - " + next(SUPERSTAR);
        case SUPERSTAR:
            return "排名: <color=orange>超级明星</color>\n下个排名: <color=purple>超新星 - " + next(SUPERNOVA);
        case SUPERNOVA: return "排名: <color=purple>超新星</color>";
        default: return std::string();
    }
}

void UnlockManager::initUnlockReqList(int raceEvent) {
    switch (raceEvent) {
        case E200:
            unlockReqList_200m.clear();
            // The test is on the rank in the event before it in the chain, not on the unlock flag.
            // With a 100m rank of NOOB or better the list stays empty.
            if (rank_100m < NOOB)
                unlockReqList_200m.push_back("排名 <color=yellow>菜鸟 (" + f2(NOOB_TIME_100M) + "s)</color>  100m");
            break;
        case E400:
            unlockReqList_400m.clear();
            if (rank_200m < AVERAGE)
                unlockReqList_400m.push_back("排名 <color=green>平均 (" + f2(AVERAGE_TIME_200M) + "s)</color>  200m");
            break;
        case E60:
            unlockReqList_60m.clear();
            if (rank_400m < RIVAL)
                unlockReqList_60m.push_back("排名 <color=blue>对手 (" + f2(RIVAL_TIME_400M) + "s)</color>  400m");
            break;
        default:
            break;
    }
}

void UnlockManager::initUnlockReqList(const std::string& thingToUnlock) {
    if (thingToUnlock != CHARACTER_SLOT) return;
    unlockReqList_characterSlot.clear();
    // Each event adds at most its next slot goal. A 200m best of 23 s is AVERAGE (below 24), so
    // its line asks for RIVAL at 22.00s.
    for (int e : {E100, E200, E400, E60}) {
        const int rank = rankOf(e);
        std::string line;
        if (rank < AVERAGE)
            line = "排名 <color=green>平均 (" + f2(TIMES[AVERAGE][e]);
        else if (rank < RIVAL)
            line = "排名 <color=blue>对手 (" + f2(TIMES[RIVAL][e]);
        else if (rank < STAR)
            line = "排名 <color=red>明星 (" + f2(TIMES[STAR][e]);
        else
            continue;  // the slots of the top two ranks are never listed as goals
        // The branches above leave the bracket and colour tag open; both are closed here for all
        // of them.
        unlockReqList_characterSlot.push_back(line + "s)</color>  " + RecordsBook::eventSuffix(e));
    }
}

void UnlockManager::unlockEvent(int raceEvent) {
    const char* key = nullptr;
    bool* flag = nullptr;
    switch (raceEvent) {
        case E200:
            key = UNLOCKED_200M_KEY;
            flag = &unlocked_200m;
            break;
        case E400:
            key = UNLOCKED_400M_KEY;
            flag = &unlocked_400m;
            break;
        case E60:
            key = UNLOCKED_60M_KEY;
            flag = &unlocked_60m;
            break;
        default:
            return;
    }
    if (engine::Button* b = eventButton(raceEvent)) b->interactable = true;
    *flag = true;
    // Inside updateUnlocks this only marks the grant as pending; from init it is written straight
    // away.
    store(key, 1);
    // Must come after the flag is set, because the padlocks are drawn from isUnlocked.
    showPadlocks();
}

void UnlockManager::unlockCharacterSlot() {
    ++characterSlots;
    if (characterSlots >= 1) store(CHARACTER_SLOTS_KEY, characterSlots);
    if (newRacer) newRacer->interactable = true;
    showPadlocks();
}

void UnlockManager::fillCharacterSlot() {
    // The count is not tested first, so the caller must have a free slot: calling this at 0 would
    // store -1. Buttons and padlocks treat anything at or below 0 as no slot.
    --characterSlots;
    store(CHARACTER_SLOTS_KEY, characterSlots);
    if (characterSlots <= 0 && newRacer) newRacer->interactable = false;
    showPadlocks();
}

void UnlockManager::showPadlocks() {
    // 100m is left out because isUnlocked is always true for it.
    for (int e : {E200, E400, E60}) ButtonPadlock::show(eventButton(e), !isUnlocked(e));
    ButtonPadlock::show(newRacer, characterSlots <= 0);
}

void UnlockManager::show() {
    if (UnlockWindow) UnlockWindow->setActive(true);
}

void UnlockManager::hide() {
    if (UnlockWindow) UnlockWindow->setActive(false);
}

void UnlockManager::lateUpdate() {
    // This only ever switches buttons off. Open ones are left as they are, so code that disables
    // them for a while is not overruled.
    for (int e : {E200, E400, E60})
        if (!isUnlocked(e))
            if (engine::Button* b = eventButton(e)) b->interactable = false;
    if (characterSlots <= 0 && newRacer) newRacer->interactable = false;
    showPadlocks();
}

void UnlockManager::remapReferences(const engine::CloneMap& map) {
    // prefs is not remapped, since it is a store and not an object of the copied tree.
    map.remap(UnlockWindow);
    map.remap(rankText);
    map.remap(nextRankText);
    map.remap(unlockText);
    map.remap(eventSelect_100m);
    map.remap(eventSelect_200m);
    map.remap(eventSelect_400m);
    map.remap(eventSelect_60m);
    map.remap(newRacer);
}

}  // namespace game
