/*
 * At scene start, has the current services component hide its loading panel and then its on-screen
 * log, or logs that none is installed.
 */
#include "game/publisher/GameScene.h"

#include "engine/core/Log.h"
#include "game/publisher/PublisherServices.h"

namespace game {

void GameScene::start() {
    PublisherServices* s = PublisherServices::current();
    if (!s) {
        engine::Log::write("publisher: no services component at the scene's start");
        return;
    }
    s->hideLoadingPanel();
    s->hideOnScreenLog();
}

}  // namespace game
