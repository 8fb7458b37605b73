/*
 * Loads leaderboard pages, finds the user's own place and downloads ghosts, each in its own
 * sequence. A sequence lowers flags on the shared link, sends its request, waits for the link to
 * raise one, then reads the results from the link's fields. Paging changes pageNum first and then
 * goes through init, which clears the grid and restarts the page and own-place sequences together.
 * The mode is separate state that the page sequence reads when it sends its request.
 */
#include "game/menus/LeaderboardManager.h"

#include "engine/core/Log.h"
#include "engine/core/TextSplit.h"
#include "engine/core/NumberFormat.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/leaderboard/PlayFabManager.h"
#include "game/menus/LeaderboardEntryButtonController.h"
#include "game/menus/SelectionButtonScript.h"
#include "game/menus/SelectionListScript.h"
#include "game/menus/TooltipController.h"
#include "game/menus/MenuHost.h"
#include "game/menus/RacerRoster.h"
#include "engine/scene/InterfaceRemap.h"
#include "game/model/RacerRecord.h"

namespace game {

namespace {


// Scene references may be null, so a missing indicator is skipped.
void setActive(engine::GameObject* o, bool active) {
    if (o) o->setActive(active);
}

}  // namespace

PlayFabManager* LeaderboardManager::link() const { return playFabManager; }

// Any mode other than GLOBAL counts as friends, both here and in initLeaderboard.
void LeaderboardManager::setLeaderboardMode(int mode) {
    leaderboardMode = mode;
    if (headerText) headerText->setText(mode == GLOBAL ? GLOBAL_HEADER : FRIENDS_HEADER);
}

// The chosen board is kept, so a later refresh loads it again from its first page.
void LeaderboardManager::setEmpty() {
    destroyEntries();
    setActive(noConnectionIndicator, false);
    setActive(emptyIndicator, false);
    setActive(selectEventIndicator, true);
    showOwnPlace(false);
}

void LeaderboardManager::showOwnPlace(bool shown) {
    // Without a place of the user's own there is nothing to jump to.
    if (yourRankButton) {
        yourRankButton->interactable = shown;
        yourRankButton->gameObject().setActive(shown);
    }
    if (yourRankNumText) yourRankNumText->gameObject().setActive(shown);
}

// Entries on show stay until the next init, whose page sequence picks up the new mode.
void LeaderboardManager::toggleLeaderboardMode() { setLeaderboardMode(leaderboardMode == GLOBAL ? FRIENDS : GLOBAL); }

void LeaderboardManager::init(int raceEvent, bool fromPageZero) {
    setActive(selectEventIndicator, false);
    // Ten passes the check in nextPage, so the user can page on before the text arrives; the
    // loaded page then sets its own count.
    entriesOnPage = PAGE_SIZE;
    // getLeaderboardAroundThisUser reads the board back from the link, so both copies are set
    // here.
    if (PlayFabManager* l = link()) l->selectedRaceEvent = raceEvent;
    showOwnPlace(false);
    setActive(emptyIndicator, false);
    selectedRaceEvent = raceEvent;
    destroyEntries();
    if (fromPageZero) pageNum = 0;
    if (pageNumText) pageNumText->setText(std::to_string(pageNum + 1));
    // A newer load replaces one still waiting, so no page arrives twice.
    stopSequence("page");
    stopSequence("ownPlace");
    startSequence("page", initLeaderboard(raceEvent, pageNum));
    startSequence("ownPlace", getThisUserInfo());
}

void LeaderboardManager::refresh() { init(selectedRaceEvent, true); }

void LeaderboardManager::nextPage() {
    // The count is of text pieces, one more than the entries: ten entries give 11 and pass, eight
    // give 9 and stop here.
    if (entriesOnPage <= 9) return;
    ++pageNum;
    init(selectedRaceEvent, false);
}

void LeaderboardManager::prevPage() {
    if (pageNum <= 0) return;
    --pageNum;
    init(selectedRaceEvent, false);
}

void LeaderboardManager::getLeaderboardAroundThisUser() {
    PlayFabManager* l = link();
    if (!l) return;
    // Turns a position from 0 into a page from 0: position 9 gives 19 / 10 - 1 = 0, position 10
    // gives 20 / 10 - 1 = 1.
    pageNum = (l->thisUserPosition + PAGE_SIZE) / PAGE_SIZE - 1;
    // Passing false keeps the page just computed; true would reset it to 0.
    init(l->selectedRaceEvent, false);
}

// Built anew from the grid on each call; children without an entry controller are skipped, and the
// pointers are not owned.
std::vector<LeaderboardEntryButtonController*> LeaderboardManager::entries() const {
    std::vector<LeaderboardEntryButtonController*> out;
    if (!grid) return out;
    for (engine::GameObject* child : grid->children())
        if (auto* e = child->getComponent<LeaderboardEntryButtonController>()) out.push_back(e);
    return out;
}

void LeaderboardManager::setEntryButtonsEnabled(bool enabled) {
    // An entry of a board above 3 stays locked even when enabled is true.
    for (LeaderboardEntryButtonController* e : entries())
        if (e->button) e->button->interactable = enabled && e->raceEvent <= 3;
}

void LeaderboardManager::disableEventButtons() {
    setActive(loadingIcon, true);
    for (engine::Button* b : eventButtons)
        if (b) b->interactable = false;
}

// Each exit of initLeaderboard after the lock calls this. A load that replaces a stopped one locks
// again and unlocks at its own end.
void LeaderboardManager::enableEventButtons() {
    setActive(loadingIcon, false);
    for (engine::Button* b : eventButtons)
        if (b) b->interactable = true;
}

void LeaderboardManager::destroyEntries() {
    if (!grid) return;
    // A copy, because setParent changes the grid's own list of children while the loop runs.
    std::vector<engine::GameObject*> children = grid->children();
    for (engine::GameObject* child : children) {
        // Out of the grid at once, so the next page's entries are alone in it.
        child->setActive(false);
        child->setParent(nullptr, false);
        world().destroy(child);
    }
}

// Returns true only when a row was made; the caller counts these to decide whether the page is
// empty.
bool LeaderboardManager::addEntry(int raceEvent, const std::vector<std::string>& f) {
    int place = 0;
    float score = 0.0f;
    // The size is tested first, so the indexed fields exist by the time they are parsed.
    if (f.size() < 6 || !engine::parseInt(f[1], place) || !engine::parseFloat(f[3], score)) {
        engine::Log::write("leaderboard entry skipped: it is not six \"*\" fields with a place and a score");
        return false;
    }
    // A stored -98000 becomes 9.8 seconds; boards above 3 keep their score as it is.
    if (raceEvent <= 3) score /= -10000.0f;  // race boards store -10000 × seconds
    if (score == 0.0f || !entryTemplate || !grid) return false;
    engine::GameObject* o = world().instantiate(*entryTemplate, grid);
    o->setActive(true);
    if (auto* e = o->getComponent<LeaderboardEntryButtonController>()) {
        e->init(this, raceEvent, f[0], place, f[2], score, f[4], f[5]);
        const PlayFabManager* l = link();
        // Without the check for an empty id, an entry with an empty first field would be tinted as
        // the user's own when no id is known.
        if (l && !l->thisUserPlayerId.empty() && f[0] == l->thisUserPlayerId && e->image)
            e->image->color = engine::Color(OWN_ROW_TINT[0], OWN_ROW_TINT[1], OWN_ROW_TINT[2], OWN_ROW_TINT[3]);
    }
    return true;
}

engine::Sequence LeaderboardManager::initLeaderboard(int raceEvent, int page) {
    PlayFabManager* l = link();
    // Lowered before the request, or the wait below would end at once on a flag left by an earlier
    // page.
    if (l) l->leaderboardLoaded = false;
    setActive(noConnectionIndicator, false);
    disableEventButtons();
    if (l && !l->loggedIn && gc) {
        // An old login failure would otherwise end the wait before the new attempt is answered.
        l->loginError = false;
        // No failure notice is requested; the no-connection indicator shows that case.
        gc->logIn(true, false);
        co_await engine::waitUntil([l] { return l->loggedIn || l->loginError; });
    }
    if (!l || !l->loggedIn) {
        setActive(noConnectionIndicator, true);
        enableEventButtons();
        co_return;
    }
    const int startPos = page * PAGE_SIZE;
    // Read after the login wait, so a mode switched during the login still counts.
    const bool friendsOnly = leaderboardMode != GLOBAL;
    if (requests.getLeaderboard)
        requests.getLeaderboard(raceEvent, friendsOnly, startPos, startPos + PAGE_SIZE);
    else
        l->getLeaderboard(raceEvent, friendsOnly, startPos, startPos + PAGE_SIZE);
    co_await engine::waitUntil([l] { return l->leaderboardLoaded || l->leaderboardGetError; });
    // If both flags are up, the loaded page wins over the error.
    if (l->leaderboardGetError && !l->leaderboardLoaded) {
        setActive(noConnectionIndicator, true);
    } else {
        std::vector<std::string> pieces = engine::splitText(l->leaderboardString, ':');
        entriesOnPage = int(pieces.size());
        int shown = 0;
        // The piece after the last ':' is no entry: "a:b:" splits into three and two are read.
        // Writing i + 1 on the left also avoids unsigned wrap-around when there are no pieces.
        for (size_t i = 0; i + 1 < pieces.size(); ++i)
            if (addEntry(raceEvent, engine::splitText(pieces[i], '*'))) ++shown;
        // Tests rows made, not pieces received, so a page of skipped entries also counts as empty.
        if (shown == 0 && emptyIndicator) {
            if (engine::GameObject* t = emptyIndicator->findChild("Text"))
                if (auto* label = t->getComponent<engine::Text>())
                    label->setText(leaderboardMode == GLOBAL ? (page == 0 ? "还没有成绩" : "这一页没有成绩")
                                                             : "你的朋友还没有成绩");
            emptyIndicator->setActive(true);
        }
    }
    l->leaderboardLoaded = false;
    enableEventButtons();
}

engine::Sequence LeaderboardManager::getThisUserInfo() {
    PlayFabManager* l = link();
    if (!l) co_return;
    l->thisUserInfoRetrieved = false;
    l->thisUserInfoError = false;
    if (requests.getThisUserLeaderboardInfo)
        requests.getThisUserLeaderboardInfo();
    else
        l->getThisUserLeaderboardInfo();
    // Offline nothing answers: the wait simply lasts and the rank button stays locked.
    co_await engine::waitUntil([l] { return l->thisUserInfoRetrieved || l->thisUserInfoError; });
    // On an error the rank stays hidden, as init left it.
    if (!l->thisUserInfoRetrieved) co_return;
    if (l->thisUserScore == 0) co_return;  // no entry of the user's own on this board
    // Positions count from 0, so position 0 reads "#1".
    if (yourRankNumText) yourRankNumText->setText("#" + std::to_string(l->thisUserPosition + 1));
    showOwnPlace(true);
}

void LeaderboardManager::downloadRacer(int raceEvent, const std::string& pfid) {
    startSequence("download", downloadSequence(raceEvent, pfid));
}

// pfid is taken by value because the sequence outlives the call, and a reference could dangle once
// it suspends.
engine::Sequence LeaderboardManager::downloadSequence(int raceEvent, std::string pfid) {
    PlayFabManager* l = link();
    if (!l || !gc || !roster) co_return;
    // The link holds one set of result fields, so entries are locked to keep a second download
    // from being started on them meanwhile.
    setEntryButtonsEnabled(false);
    l->userLeaderboardInfoRetrieved = false;
    if (requests.getLeaderboardEntryInfo)
        requests.getLeaderboardEntryInfo(raceEvent, pfid);
    else
        l->getLeaderboardEntryInfo(raceEvent, pfid);
    co_await engine::waitUntil([l] { return l->userLeaderboardInfoRetrieved || l->leaderboardGetError; });
    engine::GameObject* racer = nullptr;
    std::string id;
    if (l->userLeaderboardInfoRetrieved) {
        id = PlayerAttributes::generateID(l->userRacerName, l->userDisplayName, world().random());
        racer = roster->loadRacer(id, raceEvent, "Ghost (Back End)", true, false);
    }
    // A failed request and a refused record both end here, with the entries unlocked again.
    if (!racer) {
        engine::Log::write("ghost of " + pfid + " not downloaded");
        setEntryButtonsEnabled(true);
        co_return;
    }
    racer->setActive(false);
    auto* att = racer->getComponent<PlayerAttributes>();
    // -1 marks no time, so the ghost keeps a best only for the event it was downloaded for.
    for (int e = 0; e < 4; ++e)
        if (e != raceEvent) (*att->personalBests)[size_t(e)] = -1.0f;
    // Saved before the object is destroyed, and before the ghost list gets its button, since
    // setFromRacer reads names and times from the store.
    roster->saveRacer(racer, raceEvent, {RacerRecord::SAVED_RACER_IDS}, false, false);
    world().destroy(racer);
    gc->countDownloadedGhost();
    // Ready to run against at once, not only after the next start.
    if (ghostSelectButtonList)
        ghostSelectButtonList->addButton(id, gc->raceEventForNextRace(), SelectionButtonScript::ghostButtonColor);
    if (tooltipController) {
        tooltipController->setText(DOWNLOADED_TEXT);
        tooltipController->show(DOWNLOADED_SECONDS);
    }
    setEntryButtonsEnabled(true);
}

// A scene reference left out here would still point into the source tree after a copy. The vector
// is walked by reference so that its own elements change, and the two interface pointers need
// remapInterface.
void LeaderboardManager::remapReferences(const engine::CloneMap& map) {
    for (engine::Button*& b : eventButtons) map.remap(b);
    map.remap(loadingIcon);
    map.remap(headerText);
    map.remap(noConnectionIndicator);
    map.remap(selectEventIndicator);
    map.remap(grid);
    map.remap(entryTemplate);
    map.remap(tooltipController);
    map.remap(pageNumText);
    map.remap(yourRankNumText);
    map.remap(yourRankButton);
    map.remap(emptyIndicator);
    engine::remapInterface(map, gc);
    map.remap(playFabManager);
    engine::remapInterface(map, roster);
    map.remap(ghostSelectButtonList);
}

}  // namespace game
