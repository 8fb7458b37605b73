/*
 * Holds one leaderboard row: init copies the entry's data into fields and child texts, and a later
 * click uses the stored board and player identifier to ask the manager for the ghost. The row must
 * be initialised before a click can download anything.
 */
#include "game/menus/LeaderboardEntryButtonController.h"

#include "engine/core/NumberFormat.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menus/LeaderboardManager.h"
#include "game/menus/TooltipController.h"

namespace game {

namespace {

// A missing child, or one without a text component, is skipped, so a row layout may omit some of
// the labels.
void setChildText(engine::GameObject& o, const char* child, const std::string& s) {
    if (engine::GameObject* c = o.findChild(child))
        if (auto* t = c->getComponent<engine::Text>()) t->setText(s);
}

}  // namespace

// Boards up to 3 show times and the rest whole points: 9.58 gives "9.580 sec", 1234 gives "1234
// pts".
std::string LeaderboardEntryButtonController::scoreText(int board, float value) {
    return board <= 3 ? engine::formatFixed(value, 3) + " sec" : engine::formatFixed(value, 0) + " pts";
}

void LeaderboardEntryButtonController::init(LeaderboardManager* manager, int board, const std::string& player,
                                            int place, const std::string& user, float value,
                                            const std::string& racer, const std::string& when) {
    lbm = manager;
    raceEvent = board;
    pfid = player;
    position = place;
    userName = user;
    score = value;
    racerName = racer;
    date = when;
    engine::GameObject& o = gameObject();
    // Places are stored from 0 but shown from 1.
    setChildText(o, "Text_Placing", std::to_string(place + 1));
    setChildText(o, "Text_Username", user);
    setChildText(o, "Text_Racername", racer);
    setChildText(o, "Text_Score", scoreText(board, value));
    // Score boards carry no ghost to download.
    if (board > 3 && button) button->interactable = false;
}

void LeaderboardEntryButtonController::downloadRacer() {
    if (lbm) lbm->downloadRacer(raceEvent, pfid);
    // Tinted on the click itself, without waiting for the download's outcome.
    if (image) image->color = engine::Color(DOWNLOADED_TINT[0], DOWNLOADED_TINT[1], DOWNLOADED_TINT[2], DOWNLOADED_TINT[3]);
}

void LeaderboardEntryButtonController::hideTooltip() {
    if (lbm && lbm->tooltipController) lbm->tooltipController->hide();
}

void LeaderboardEntryButtonController::remapReferences(const engine::CloneMap& map) {
    map.remap(button);
    map.remap(image);
}

}  // namespace game
