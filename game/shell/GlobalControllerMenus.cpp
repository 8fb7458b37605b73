// What the menus ask of GlobalController (MenuHost).
#include "engine/prefs/PrefStore.h"
#include "game/shell/GlobalController.h"

namespace game {

void GlobalController::logIn(bool successMsg, bool failMsg) { startSequence(handleLogin(successMsg, failMsg)); }

void GlobalController::useControlKeys(int left, int right) {
    controlsLeft = left;
    controlsRight = right;
}

// The count rises in memory before the new total is written, so without a store it still grows but
// lasts only as long as this object.
void GlobalController::countDownloadedGhost() {
    ++downloadedGhosts;
    if (prefs) prefs->setInt("Downloaded Ghosts", downloadedGhosts);
}

}  // namespace game
