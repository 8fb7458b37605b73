// The real Track scene run headless for the menus' tests: clicks and hovers by object
// path, frames, the shown tooltip, racers stored straight into the preference store.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/FrameDriver.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputRouter.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/menus/SelectionButtonScript.h"
#include "game/menus/SelectionListScript.h"
#include "game/scene/TrackScene.h"
#include "game/shell/GlobalController.h"
#include "game/model/RacerRecord.h"

namespace menutest {

/// The scene on `store` (which must outlive it), started up and faded to the empty screen.
class MenuScene {
public:
    explicit MenuScene(engine::PrefStore& store, uint64_t seed = 7)
        : prefs(&store), world(std::make_unique<engine::World>(seed)), driver(*world), router(*world) {
        h = game::TrackScene::build(*world, prefs);
        driver.setBeforeFrame([this](uint64_t) { router.beforeFrame(); });
        // Start-up ends with the fade to the empty screen; a second fade started during it
        // would fight it for the panel's opacity.
        driver.runUntil([this] { return h.gc->allowInput; }, 60);
    }

    engine::GameObject* find(const std::string& path) const { return world->find(path); }
    engine::Button* button(const std::string& path) const {
        engine::GameObject* o = find(path);
        return o ? o->getComponent<engine::Button>() : nullptr;
    }
    void frames(int n) { driver.runFrames(n); }
    /// Presses and releases the pointer at a shown control's centre, a frame each; false
    /// (with the reason on standard error) when something else takes the press or it is locked.
    bool click(const std::string& path) { return clickObject(find(path)); }
    bool clickObject(engine::GameObject* o) {
        if (!o) return false;
        engine::UiSystem& ui = engine::UiSystem::of(*world);
        const std::string blocked = ui.pressBlocker(*o);
        if (!blocked.empty()) {
            std::cerr << "click " << o->path() << ": " << blocked << "\n";
            return false;
        }
        const engine::Vec2 at = ui.pointerCenterOf(*o);
        router.mouseMove(at);
        router.mouseButton(at, true);
        frames(1);
        const bool reached = ui.pressed() == engine::UiSystem::receiverOf(o);
        router.mouseButton(at, false);
        frames(1);
        return reached;
    }
    /// Moves the pointer to a shown object's centre, turns the wheel there by `notches`
    /// (negative: toward the player, later rows) and runs a frame.
    void wheel(const std::string& path, float notches) {
        const engine::Vec2 at = engine::UiSystem::of(*world).pointerCenterOf(*find(path));
        router.mouseMove(at);
        router.mouseWheel(notches);
        frames(1);
    }
    /// Puts the pointer over a shown control (nothing for an empty path) and runs a frame.
    void hover(const std::string& path) {
        engine::UiSystem::of(*world).hover(path.empty() ? nullptr : find(path));
        frames(1);
    }
    /// The shown tooltip's text; empty while it is hidden.
    std::string tooltip() const {
        engine::GameObject* tip = world->find("Tooltip");
        engine::Text* t = tip ? tip->getComponentInChildren<engine::Text>() : nullptr;
        return t ? t->text() : std::string();
    }
    /// Runs until `screen` is shown and its transition has ended.
    bool until(const std::string& screen, int maxFrames = 120) {
        game::GlobalController* gc = h.gc;
        return driver.runUntil([&] { return gc->currentScreen == screen && gc->allowInput; }, maxFrames);
    }
    /// Goes to the setup screen and waits for it.
    void toSetup() {
        h.gc->goSetupScreen();
        ASSERT_TRUE(until("Setup Screen"));
    }
    game::SelectionListScript& players() const { return *h.gc->playerSelectButtonList; }
    game::SelectionListScript& ghosts() const { return *h.gc->ghostSelectButtonList; }
    /// Names of a list's buttons in display order.
    static std::vector<std::string> names(const game::SelectionListScript& l) {
        std::vector<std::string> out;
        for (game::SelectionButtonScript* b : l.buttons()) out.push_back(b->racerName);
        return out;
    }
    /// Times shown by a list's buttons in display order.
    static std::vector<std::string> times(const game::SelectionListScript& l) {
        std::vector<std::string> out;
        for (game::SelectionButtonScript* b : l.buttons())
            if (engine::GameObject* t = b->gameObject().findChild("TimeText"))
                out.push_back(t->getComponent<engine::Text>()->text());
        return out;
    }

    engine::PrefStore* prefs;
    std::unique_ptr<engine::World> world;
    engine::FrameDriver driver;
    engine::InputRouter router;
    game::TrackScene::Handles h;
};

/// Stores a racer record with these bests (60m, 100m, 200m, 400m; -1 none) and its runs,
/// joining the named identifier lists. Returns its identifier.
inline std::string storeRacer(engine::PrefStore& store, const std::string& name, std::array<float, 4> bests,
                              const std::vector<std::string>& lists = {game::RacerRecord::PLAYABLE_RACER_IDS},
                              int topMesh = 0) {
    game::PlayerAttributes a;
    a.racerName = name;
    a.id = name + "_Coach_" + std::to_string(100000000 + int(name.size()) * 7919 + int(name[0]));
    *a.personalBests = bests;
    a.topMeshNumber = topMesh;
    a.setPaths(10);
    game::RacerRecord::saveRacer(store, a, -1, lists, false, false);
    return a.id;
}

/// Makes `store` look like the store after a first run that created a racer: the first
/// run's defaults written, and "hasInitialSetup" set.
inline void finishFirstRun(engine::PrefStore& store) {
    { MenuScene first(store); }
    store.setInt("hasInitialSetup", 1);
}

}  // namespace menutest
