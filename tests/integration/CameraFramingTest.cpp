// Every live camera mode, in a real headless race, shows the whole runner clear of the HUD.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/FrameDriver.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/RectLayout.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/camera/CameraController.h"
#include "game/race/RaceManager.h"
#include "game/racer/PlayerAnimationV2.h"
#include "game/scene/RhythmPlayer.h"
#include "game/scene/ScriptRunner.h"
#include "game/shell/GlobalController.h"

using namespace game;
using engine::Vec2;
using engine::Vec3;

namespace {

const Vec2 VIEW(1920.0f, 1080.0f);  // the interface's reference canvas: one canvas pixel per screen pixel

const char* TO_COUNTDOWN =
    "frames 30\n"
    "click Welcome Window/Start Button\n"
    "until-screen Character Creator Screen 120\n"
    "type Character Creator Screen/Name Input Framed\n"
    "click Character Creator Screen/Confirm Button\n"
    "until-screen Countdown Screen 200\n"
    "click Tips Window/Close Button\n";

struct Sample {
    std::string when;
    Vec3 head, feet[4];
};

// The racer's crown (a head's height above the head bone) and its four foot points: the
// two foot bones of the body and the two sole colliders the physics pushes with.
Sample sampleOf(engine::GameObject& racer, const std::string& when) {
    Sample s;
    s.when = when;
    auto* att = racer.getComponent<PlayerAttributes>();
    s.head = att->head->transform().position() + Vec3(0.0f, 0.3f, 0.0f);
    s.feet[0] = att->footRight->transform().position();
    s.feet[1] = att->footLeft->transform().position();
    s.feet[2] = racer.findChild("rightFoot")->transform().position();
    s.feet[3] = racer.findChild("leftFoot")->transform().position();
    return s;
}

// The canvas rects of the race overlay's boxes that are showing (y up from the bottom).
std::vector<std::pair<std::string, engine::UiRect>> hudBoxes(engine::GameObject& raceUI) {
    std::vector<std::pair<std::string, engine::UiRect>> boxes;
    for (engine::GameObject* c : raceUI.children())
        if (c->activeInHierarchy() && c->getComponent<engine::RectLayout>())
            boxes.emplace_back(c->name(), engine::RectLayout::rectOf(*c));
    return boxes;
}

bool inside(const engine::UiRect& r, Vec2 p) { return p.x >= r.x && p.x <= r.xMax() && p.y >= r.y && p.y <= r.y + r.height; }

// Checks one point: in front of the camera, inside the view and under none of the boxes.
void expectFramed(const engine::Camera& cam, const Vec3& p, const std::vector<std::pair<std::string, engine::UiRect>>& boxes,
                  const std::string& what) {
    const Vec3 s = cam.worldToScreenPoint(p, VIEW);
    ASSERT_GT(s.z, 0.0f) << what << " is behind the camera";
    EXPECT_TRUE(s.x >= 0.0f && s.x <= VIEW.x && s.y >= 0.0f && s.y <= VIEW.y)
        << what << " outside the view at (" << s.x << ", " << s.y << ")";
    const Vec2 canvasPoint(s.x, VIEW.y - s.y);
    for (const auto& [name, r] : boxes)
        EXPECT_FALSE(inside(r, canvasPoint)) << what << " under the HUD box \"" << name << "\" at (" << s.x << ", " << s.y << ")";
}

// The height on screen of a racer in the picture, as a fraction of the picture's height;
// 0 when it is off the picture's sides or behind the camera.
float screenHeight(const engine::Camera& cam, engine::GameObject& racer) {
    const Sample s = sampleOf(racer, "");
    float top = 1e9f, bottom = -1e9f, x = 0.0f;
    for (const Vec3& p : {s.head, s.feet[0], s.feet[1]}) {
        const Vec3 q = cam.worldToScreenPoint(p, VIEW);
        if (q.z <= cam.nearClip()) return 0.0f;
        top = std::min(top, q.y);
        bottom = std::max(bottom, q.y);
        x += q.x / 3.0f;
    }
    if (x < 0.0f || x > VIEW.x) return 0.0f;
    return (std::clamp(bottom, 0.0f, VIEW.y) - std::clamp(top, 0.0f, VIEW.y)) / VIEW.y;
}

class CameraFraming : public testing::TestWithParam<int> {};

}  // namespace

TEST_P(CameraFraming, ShowsTheWholeRunnerAtTheStartMidRaceAndTheFinish) {
    const int mode = GetParam();
    auto prefs = engine::PrefStore::openTemporary();
    std::ostringstream out;
    ScriptRunner runner(*prefs, 8, out);
    ASSERT_EQ(runner.runScript(TO_COUNTDOWN), 0) << out.str();
    const TrackScene::Handles& h = runner.handles();
    RaceManager& rm = *h.rm;
    ASSERT_NE(rm.player, nullptr);
    // What the camera key would have chosen.
    h.camera->setCameraFocus(rm.player, mode);
    engine::Camera& cam = *h.camera->camera;
    engine::GameObject& raceUI = *h.gc->RaceUI;
    engine::FrameDriver& driver = runner.driver();

    std::vector<Sample> samples;
    std::vector<std::vector<std::pair<std::string, engine::UiRect>>> boxesAt;
    std::vector<engine::Quat> camRots;
    std::vector<Vec3> camPositions;
    auto sample = [&](const std::string& when) {
        samples.push_back(sampleOf(*rm.player, when));
        boxesAt.push_back(hudBoxes(raceUI));
        camPositions.push_back(cam.transform().position());
        camRots.push_back(cam.transform().rotation());
    };

    // The start: the last frame before the gun, after the camera has had the countdown to settle.
    ASSERT_TRUE(driver.runUntil([&] { return rm.raceStatus == RaceManager::STATUS_SET; }, 600));
    driver.runFrames(60);
    sample("in the blocks");

    RhythmPlayer player(11, 5, 10);
    const int startTick = rm.raceTick;
    driver.setBeforeStep([&](uint64_t) {
        player.beforeStep(rm.raceStatus, rm.raceTick - startTick, rm.fStart, runner.world().input());
    });
    auto* att = rm.player->getComponent<PlayerAttributes>();
    auto* anim = rm.player->getComponent<PlayerAnimationV2>();
    float maxNeighbour = 0.0f;
    for (int frame = 0; frame < 60 * 20 && !anim->finished; ++frame) {
        driver.runFrame();
        if (frame % 30 == 15 && !anim->finished) sample("running, frame " + std::to_string(frame));
        // Racers in the next lanes stay smaller than the picture.
        for (engine::GameObject* other : rm.racers) {
            if (other == rm.player) continue;
            const int laneGap = std::abs(other->getComponent<PlayerAttributes>()->lane - att->lane);
            if (laneGap == 1) maxNeighbour = std::max(maxNeighbour, screenHeight(cam, *other));
        }
    }
    driver.setBeforeStep(nullptr);
    ASSERT_TRUE(anim->finished) << "the player finished; status " << rm.raceStatus << " tick " << rm.raceTick;
    ASSERT_GE(samples.size(), 10u) << "finish " << att->finishTime << " tick " << rm.raceTick;
    // The frame of the finish: the sample taken as the chest crosses the line.
    sample("at the finish");

    for (size_t i = 0; i < samples.size(); ++i) {
        SCOPED_TRACE(samples[i].when);
        // Project with the camera's pose of that frame.
        cam.transform().setPosition(camPositions[i]);
        cam.transform().setRotation(camRots[i]);
        expectFramed(cam, samples[i].head, boxesAt[i], "the head");
        for (int f = 0; f < 4; ++f) expectFramed(cam, samples[i].feet[f], boxesAt[i], "foot point " + std::to_string(f));
    }
    EXPECT_LT(maxNeighbour, 0.8f) << "a runner in the next lane filled the picture";
}

namespace {
std::string modeName(const testing::TestParamInfo<int>& info) {
    static const char* names[] = {"Stationary", "StationarySlow", "SideRight", "SideLeft", "Isometric",
                                  "Tv",         "FirstPerson",    "ThirdPerson", "TopDown"};
    return names[info.param];
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(LiveModes, CameraFraming, testing::ValuesIn(CameraController().cameraModes_live), modeName);
