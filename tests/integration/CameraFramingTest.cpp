// Every live camera mode, in a real headless race, shows the whole runner clear of the HUD.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "FirstRaceScript.h"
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

// The first race is against three bots; the next one from the setup screen is a full field.
const char* const TO_COUNTDOWN = testscripts::FIRST_RACE_TO_SETUP;
// Then the chosen event (the first race unlocked the 200m), started as a player would.
std::string startEvent(int event) {
    return std::string("click Setup Screen/Event ") + (event == RaceManager::RACE_EVENT_200M ? "200m" : "100m") +
           "\nclick Setup Screen/Start Button\nuntil-screen Countdown Screen 240\n";
}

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

// The height on screen of a racer, clipped to the picture, as a fraction of the picture's
// height; 0 when it is wholly off the picture's sides or behind the camera.
float screenHeight(const engine::Camera& cam, engine::GameObject& racer) {
    const Sample s = sampleOf(racer, "");
    float top = 1e9f, bottom = -1e9f, left = 1e9f, right = -1e9f;
    for (const Vec3& p : {s.head, s.feet[0], s.feet[1]}) {
        const Vec3 q = cam.worldToScreenPoint(p, VIEW);
        if (q.z <= cam.nearClip()) return 0.0f;
        top = std::min(top, q.y);
        bottom = std::max(bottom, q.y);
        left = std::min(left, q.x);
        right = std::max(right, q.x);
    }
    // A body is about a third as wide as it is tall: what reaches into the picture counts.
    const float halfWidth = (bottom - top) / 6.0f;
    if (right + halfWidth < 0.0f || left - halfWidth > VIEW.x) return 0.0f;
    return (std::clamp(bottom, 0.0f, VIEW.y) - std::clamp(top, 0.0f, VIEW.y)) / VIEW.y;
}

// A camera mode, a seed and an event: the straight 100m and the 200m round the curve. The
// seeds put the player in a middle lane, so neighbours run beside it on either side.
using Case = std::tuple<int, uint64_t, int>;
class CameraFraming : public testing::TestWithParam<Case> {};

}  // namespace

TEST_P(CameraFraming, ShowsTheWholeRunnerAtTheStartMidRaceAndTheFinish) {
    const auto [mode, seed, event] = GetParam();
    auto prefs = engine::PrefStore::openTemporary();
    std::ostringstream out;
    ScriptRunner runner(*prefs, seed, out);
    ASSERT_EQ(runner.runScript(TO_COUNTDOWN + startEvent(event)), 0) << out.str();
    const TrackScene::Handles& h = runner.handles();
    RaceManager& rm = *h.rm;
    ASSERT_NE(rm.player, nullptr);
    ASSERT_EQ(rm.racerCount, 8) << "a full field";
    ASSERT_EQ(rm.raceEvent, event);
    const int lane = rm.player->getComponent<PlayerAttributes>()->lane;
    ASSERT_TRUE(lane > 1 && lane < 8) << "runners on both sides, lane " << lane;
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

    auto* att = rm.player->getComponent<PlayerAttributes>();
    auto* anim = rm.player->getComponent<PlayerAnimationV2>();
    float maxNeighbour = 0.0f;
    // Racers in the next lanes stay smaller than the picture.
    auto checkNeighbours = [&] {
        for (engine::GameObject* other : rm.racers) {
            if (other == rm.player) continue;
            const int laneGap = std::abs(other->getComponent<PlayerAttributes>()->lane - att->lane);
            if (laneGap == 1) maxNeighbour = std::max(maxNeighbour, screenHeight(cam, *other));
        }
    };

    // The start: the last frame before the gun, after the camera has had the countdown to settle.
    ASSERT_TRUE(driver.runUntil([&] { return rm.raceStatus == RaceManager::STATUS_SET; }, 600));
    for (int f = 0; f < 60; ++f) {
        driver.runFrame();
        checkNeighbours();
    }
    sample("in the blocks");

    RhythmPlayer player(11, 5, 10);
    const int startTick = rm.raceTick;
    driver.setBeforeStep([&](uint64_t) {
        player.beforeStep(rm.raceStatus, rm.raceTick - startTick, rm.fStart, runner.world().input());
    });
    for (int frame = 0; frame < 60 * 40 && !anim->finished; ++frame) {
        driver.runFrame();
        if (frame % 30 == 15 && !anim->finished) sample("running, frame " + std::to_string(frame));
        checkNeighbours();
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
std::string caseName(const testing::TestParamInfo<Case>& info) {
    static const char* names[] = {"Stationary", "StationarySlow", "SideRight", "SideLeft", "Isometric",
                                  "Tv",         "FirstPerson",    "ThirdPerson", "TopDown"};
    return std::string(names[std::get<0>(info.param)]) + "Seed" + std::to_string(std::get<1>(info.param)) +
           (std::get<2>(info.param) == RaceManager::RACE_EVENT_200M ? "200m" : "100m");
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(LiveModes, CameraFraming,
                         testing::Combine(testing::ValuesIn(CameraController().cameraModes_live),
                                          testing::Values(uint64_t(1), uint64_t(3)),
                                          testing::Values(RaceManager::RACE_EVENT_100M, RaceManager::RACE_EVENT_200M)),
                         caseName);
