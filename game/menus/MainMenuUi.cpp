/*
 * Opens the "Track" scene through the loadScene callback, and logs when none is set.
 */
#include "game/menus/MainMenuUi.h"

#include "engine/core/Log.h"

namespace game {

void MainMenuUi::OnClickStart() {
    if (loadScene)
        loadScene(TRACK_SCENE);
    else
        engine::Log::write("title menu: no scene loader; \"Track\" not loaded");
}

}  // namespace game
