/*
 * Tests the camera controller that follows a reference object in one of several modes, each with
 * its own offset, look target and speeds. setCameraFocus() chooses the reference and the mode;
 * follow() then works out a target position and rotation and moves the camera part of the way
 * there, depending on the time step. Most tests call these two directly and compare the results
 * with hand-worked positions; the last one runs real frames. Others cover the distance limits, the
 * cycling of modes, the start markers found by name or by event, and the display and projection
 * settings that init() applies.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/app/FrameDriver.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/camera/CameraController.h"
#include "game/race/RaceManager.h"
#include "game/racer/PlayerAnimationV2.h"

using engine::Quat;
using engine::Vec3;
using game::CameraController;
using game::RaceManager;

namespace {

// Compares each axis separately, so a failure names the coordinate that is off; the tolerance
// holds per axis and not for the distance.
void expectNear(const Vec3& actual, const Vec3& expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

Vec3 forwardOf(const Quat& q) { return engine::rotate(q, engine::VEC_FORWARD); }
Vec3 upOf(const Quat& q) { return engine::rotate(q, engine::VEC_UP); }

// A camera at (0, 5, 0) looking north and a runner at (10, 2, 20) facing east (yaw 90):
// its forward is +x and its right is -z, so an offset (a, b, c) in its axes is (c, b, -a).
struct CameraRig : testing::Test {
    engine::World world;
    engine::GameObject* cameraObject = world.createObject("Main Camera");
    engine::Camera* camera = cameraObject->addComponent<engine::Camera>();
    engine::Animator* animator = cameraObject->addComponent<engine::Animator>();
    CameraController* cc = cameraObject->addComponent<CameraController>();

    engine::GameObject* runner = world.createObject("Runner");
    game::PlayerAnimationV2* anim = runner->addComponent<game::PlayerAnimationV2>();
    // The head is a child of the runner, so moving or turning the runner carries it along. SetUp
    // therefore places the runner first and the head after it.
    engine::GameObject* head = world.createObject("Head", runner);
    // Gets the same place and heading as the runner but no PlayerAnimationV2, so tests can show
    // what the controller does for a plain object.
    engine::GameObject* marker = world.createObject("Marker");

    const Vec3 refPos{10.0f, 2.0f, 20.0f};
    const Vec3 camStart{0.0f, 5.0f, 0.0f};

    void SetUp() override {
        anim->setEnabled(false);  // no physics here: speedHoriz stays as the test sets it
        // The first-person mode takes its position and rotation from this transform.
        anim->headT = &head->transform();
        runner->transform().setPosition(refPos);
        runner->transform().setRotation(engine::quatFromEuler(Vec3(0.0f, 90.0f, 0.0f)));
        marker->transform().setPosition(refPos);
        marker->transform().setRotation(engine::quatFromEuler(Vec3(0.0f, 90.0f, 0.0f)));
        head->transform().setPosition(Vec3(9.0f, 4.0f, 21.0f));
        head->transform().setRotation(engine::quatFromEuler(Vec3(10.0f, 45.0f, 0.0f)));
        cameraObject->transform().setPosition(camStart);
    }
    Vec3 camPos() const { return cameraObject->transform().position(); }
};

}  // namespace

TEST_F(CameraRig, EachModeAimsAtItsTargetForAFixedReference) {
    anim->speedHoriz = 32.0f;  // S = 32^0.4 = 4
    // The camera distance the controller holds before any init() call; the side view's expected
    // offsets depend on it.
    const float d = 0.5f;
    const float k = CameraController::RACER_SCALE;  // the table's lengths, made for a racer of half our size
    const float sideHeight = 1.34f * std::pow(d, 0.1f) * k;
    // Look targets at fixed heights above the ground, y = 0, and not above the runner's own
    // position at y = 2.
    const Vec3 chest(10.0f, 1.0f * k, 20.0f), middle(10.0f, 0.9f * k, 20.0f), shoulders(10.0f, 1.4f * k, 20.0f);
    // pos and forward are what follow() should aim for, not where the camera ends up; shake is the
    // flag the mode sends to the animator.
    struct Case {
        int mode;
        Vec3 pos;
        Vec3 forward;  // expected look direction (normalised below)
        bool shake;
    };
    const Case cases[] = {
        // Raised over the head: (0, 2, -5) turned, times k.
        {CameraController::STATIONARY, {10.0f - 5.0f * k, 2.0f + 2.0f * k, 20.0f}, {1, 0, 0}, false},
        {CameraController::STATIONARY_SLOW, {10.0f - 5.0f * k, 2.0f + 2.0f * k, 20.0f}, {1, 0, 0}, false},
        // (3.1 d, 1.34 d^0.1, 2.5 d) turned, plus the right axis (-z) times S = 4, all times k.
        {CameraController::SIDE_RIGHT, {10.0f + 2.5f * d * k, 2.0f + sideHeight, 20.0f - (3.1f * d + 4.0f) * k}, {0, 0, 1}, false},
        // (-3, 0, 7) turned is (7, 0, 3); minus the right axis; height of the chest + 0.
        {CameraController::SIDE_LEFT, {10.0f + 7.0f * k, 1.0f * k, 20.0f + 4.0f * k}, chest - Vec3(0, 5, 0), true},
        {CameraController::ISOMETRIC, {10.0f + 3.0f * k, 2.0f * k, 20.0f + 1.0f * k}, middle - Vec3(0, 5, 0), false},
        {CameraController::TV, {10.0f + 5.0f * k, 3.0f * k, 20.0f + 3.0f * k}, chest - Vec3(0, 5, 0), true},
        {CameraController::FIRSTPERSON, {9.0f, 4.0f, 21.0f}, forwardOf(engine::quatFromEuler({10, 45, 0})), false},
        // (1, 3, -1.5) turned is (-1.5, 3, -1), from the ground point.
        {CameraController::THIRDPERSON, {10.0f - 1.5f * k, 3.0f * k, 20.0f - 1.0f * k}, shoulders - Vec3(0, 5, 0), true},
        // Ten up from the ground point, half a unit behind along forward (+x), times k.
        {CameraController::TOPDOWN, {10.0f - 0.5f * k, 10.0f * k, 20.0f}, Vec3(10.0f, 0.0f, 20.0f) - Vec3(0, 5, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        // The expected directions are measured from the camera's starting place (0, 5, 0), so it
        // has to be put back before each mode; the previous follow() has moved it.
        cameraObject->transform().setPosition(camStart);
        cameraObject->transform().setRotation(engine::quatIdentity());
        cc->setCameraFocus(runner, c.mode);
        // The small time step hardly matters to the result: targetPos and targetRot are read here,
        // and the movement itself is covered by the next test.
        cc->follow(1e-4f);
        EXPECT_EQ(cc->referenceSpeed, 4.0f);
        expectNear(cc->targetPos, c.pos);
        expectNear(forwardOf(cc->targetRot), engine::vecNormalized(c.forward));
        // The direction check cannot tell an upright view from one turned upside down about the
        // same axis.
        EXPECT_GT(upOf(cc->targetRot).y, 0.0f) << "looks keep world up";
        EXPECT_EQ(animator->getBool("shake"), c.shake);
        EXPECT_EQ(animator->getInteger("fov"), 100);
    }
}

TEST_F(CameraRig, MovesByPosSpeedTimesFrameTimeAndTurnsByRotSpeed) {
    struct Case {
        int mode;
        float dt;
        // Each share is speed × time step, held at 1. In the stationary mode a speed of 7 over
        // 1/60 s covers 7/60 of the way, while a speed of 1000 would overshoot without the limit.
        float k;     // expected share of the way to the target position
        float turn;  // expected share of the way to the target rotation
    };
    const Case cases[] = {
        {CameraController::ISOMETRIC, 1.0f / 60.0f, 1.0f, 10.0f / 60.0f},   // 1000/60 clamps to 1
        {CameraController::FIRSTPERSON, 1.0f / 60.0f, 1.0f, 1.5f / 60.0f},  // 100/60 clamps to 1
        {CameraController::TOPDOWN, 1.0f / 60.0f, 1.0f, 5.0f / 60.0f},
        {CameraController::STATIONARY, 1.0f / 60.0f, 7.0f / 60.0f, 2.0f / 60.0f},
        {CameraController::STATIONARY_SLOW, 1.0f / 60.0f, 0.05f / 60.0f, 0.05f / 60.0f},
        {CameraController::SIDE_RIGHT, 1.0f / 60.0f, 12.0f / 60.0f, 10.0f / 60.0f},  // (2 - 0.5) × 8
        {CameraController::TV, 0.25f, 1.0f, 1.0f},                                    // both clamp to 1
        {CameraController::TV, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " dt " << c.dt);
        // A heading well away from the targets, so that there is an angle to measure a share of;
        // the ASSERT below checks that this holds for each mode.
        const Quat startRot = engine::quatFromEuler(Vec3(0.0f, 200.0f, 0.0f));
        cameraObject->transform().setPosition(camStart);
        cameraObject->transform().setRotation(startRot);
        cc->setCameraFocus(runner, c.mode);
        cc->follow(c.dt);
        // The share is taken of the way from the start to the target that follow() has just
        // computed, so this test does not depend on the offsets of the modes.
        expectNear(camPos(), camStart + (cc->targetPos - camStart) * c.k, 1e-3f);
        const float whole = engine::quatAngle(startRot, cc->targetRot);
        ASSERT_GT(whole, 1.0f);
        EXPECT_NEAR(engine::quatAngle(startRot, cameraObject->transform().rotation()), whole * c.turn, 0.05f);
    }
}

TEST_F(CameraRig, ReferenceWithoutRunnerUsesSpeedFactorOne) {
    cc->setCameraFocus(marker, CameraController::SIDE_RIGHT);
    EXPECT_FALSE(cc->referenceHasAnim);
    EXPECT_EQ(cc->referenceAnim, nullptr);
    // Without a runner model there is no speed to read, and a factor of 1 keeps the side camera
    // one unit out along the right axis, before scaling.
    cc->follow(1e-4f);
    EXPECT_EQ(cc->referenceSpeed, 1.0f);
    EXPECT_NEAR(cc->targetPos.z, 20.0f - (3.1f * 0.5f + 1.0f) * CameraController::RACER_SCALE, 1e-4f);

    // A runner slower than 1 unit/s does not pull the side camera in either.
    anim->speedHoriz = 0.5f;
    cc->setCameraFocus(runner, CameraController::SIDE_RIGHT);
    EXPECT_TRUE(cc->referenceHasAnim);
    cc->follow(1e-4f);
    // 0.5^0.4 is about 0.76, so the factor is held at 1 from below.
    EXPECT_EQ(cc->referenceSpeed, 1.0f);
}

TEST_F(CameraRig, HeadCameraHoldsItsPlaceWithoutAHead) {
    const Quat startRot = engine::quatFromEuler(Vec3(20.0f, 30.0f, 0.0f));
    cameraObject->transform().setRotation(startRot);
    cc->setCameraFocus(marker, CameraController::FIRSTPERSON);
    // The marker has no head transform to take, so position and rotation must both stay. With a
    // head, this step would carry the camera all the way to it.
    cc->follow(1.0f / 60.0f);
    expectNear(camPos(), camStart);
    EXPECT_LT(engine::quatAngle(cameraObject->transform().rotation(), startRot), 0.01f);
}

TEST_F(CameraRig, CameraDistanceIsClampedOnBothEntryPoints) {
    struct Case {
        bool viaInit;
        float d;
        float expected;
    };
    // The distance is kept between 0.1 and 1: 5 becomes 1, while 0 and -3 become 0.1. The values
    // 0.3 and 0.75 pass unchanged.
    const Case cases[] = {{true, 5.0f, 1.0f},   {true, 0.0f, 0.1f},   {true, 0.3f, 0.3f},
                          {false, -3.0f, 0.1f}, {false, 1.5f, 1.0f}, {false, 0.75f, 0.75f}};
    // The side view has to be the current mode, as its offset and speed are the ones worked out
    // from the distance.
    cc->setCameraFocus(runner, CameraController::SIDE_RIGHT);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.viaInit ? "init " : "setCameraDistance ") << c.d);
        if (c.viaInit)
            cc->init(c.d, CameraController::SIDE_RIGHT, CameraController::TV);
        else
            cc->setCameraDistance(c.d);
        const float d = c.expected;
        EXPECT_FLOAT_EQ(cc->cameraDistance, d);
        // The side view was re-applied with the clamped distance.
        EXPECT_EQ(cc->referenceObject, runner);
        // At d = 1 the offset is (3.1, 1.34, 2.5) and the speed 8; at d = 0.1 it is about (0.31,
        // 1.06, 0.25) and the speed 15.2. The scale is applied to the offset and not to the speed.
        expectNear(cc->posOffset, Vec3(3.1f * d, 1.34f * std::pow(d, 0.1f), 2.5f * d) * CameraController::RACER_SCALE);
        EXPECT_FLOAT_EQ(cc->posSpeed, (2.0f - d) * 8.0f);
    }
}

TEST_F(CameraRig, CyclingStepsThroughTheViewModesListAndStoresTheChoice) {
    // Short lists of our own replace the defaults, so the wrap is reached in a few steps and the
    // test does not depend on the order of the default lists.
    cc->cameraModes_live = {CameraController::SIDE_RIGHT, CameraController::TV, CameraController::TOPDOWN};
    cc->cameraModes_replay = {CameraController::TV, CameraController::FIRSTPERSON};
    cc->init(0.5f, CameraController::SIDE_RIGHT, CameraController::ISOMETRIC);

    // A mode that is not in the list leads to the list's first entry.
    cc->setCameraFocus(runner, CameraController::STATIONARY_SLOW);
    cc->cycleCameraMode(RaceManager::VIEW_MODE_LIVE);
    EXPECT_EQ(cc->mode, CameraController::SIDE_RIGHT);
    EXPECT_EQ(cc->referenceObject, runner);
    // Two steps from the first entry lead to the third, the last one in the list.
    cc->cycleCameraMode(RaceManager::VIEW_MODE_LIVE);
    cc->cycleCameraMode(RaceManager::VIEW_MODE_LIVE);
    EXPECT_EQ(cc->mode, CameraController::TOPDOWN);
    EXPECT_TRUE(animator->getBool("shake")) << "the new mode's parameters were sent";
    cc->cycleCameraMode(RaceManager::VIEW_MODE_LIVE);
    EXPECT_EQ(cc->mode, CameraController::SIDE_RIGHT) << "wraps after the last entry";
    EXPECT_EQ(cc->cameraGameplayMode, CameraController::SIDE_RIGHT);
    EXPECT_EQ(cc->cameraReplayMode, CameraController::ISOMETRIC) << "a live cycle leaves the replay choice";

    // The current mode, SIDE_RIGHT, is not in the replay list, so the cycle begins at that list's
    // first entry.
    cc->cycleCameraMode(RaceManager::VIEW_MODE_REPLAY);
    EXPECT_EQ(cc->mode, CameraController::TV);
    cc->cycleCameraMode(RaceManager::VIEW_MODE_REPLAY);
    EXPECT_EQ(cc->mode, CameraController::FIRSTPERSON);
    EXPECT_EQ(cc->cameraReplayMode, CameraController::FIRSTPERSON);
    EXPECT_EQ(cc->cameraGameplayMode, CameraController::SIDE_RIGHT);
}

TEST(CameraModeLists, EveryModeIsOfferedInARaceOrAReplay) {
    // The default lists are filled on construction, so no object or world is needed to read them.
    CameraController cc;
    std::set<int> offered(cc.cameraModes_live.begin(), cc.cameraModes_live.end());
    offered.insert(cc.cameraModes_replay.begin(), cc.cameraModes_replay.end());
    for (int m = 0; m < CameraController::MODE_COUNT; ++m) EXPECT_TRUE(offered.count(m)) << "mode " << m;
    // The loop proves that each mode is present; the equal size proves that the lists hold no
    // value outside the range of modes. A mode found in both lists counts once in the set.
    EXPECT_EQ(offered.size(), size_t(CameraController::MODE_COUNT));
}

TEST_F(CameraRig, StartMarkersAreFoundByNameAndBySelectedEvent) {
    engine::GameObject* starts[4];
    // The order matters: the array is indexed with the RACE_EVENT constants further down.
    const char* names[4] = {"60m Start", "100m Start", "200m Start", "400m Start"};
    for (int e = 0; e < 4; ++e) starts[e] = world.createObject(names[e]);
    cc->trackReferenceObject_start_60m = starts[0];
    cc->trackReferenceObject_start_100m = starts[1];
    cc->trackReferenceObject_start_200m = starts[2];
    cc->trackReferenceObject_start_400m = starts[3];

    for (int e = 0; e < 4; ++e) {
        // The explicit std::string picks the overload that looks a marker up by name, not the one
        // that takes an object.
        cc->setCameraFocus(std::string(names[e]), CameraController::TV);
        EXPECT_EQ(cc->referenceObject, starts[e]) << names[e];
        EXPECT_EQ(cc->mode, CameraController::TV);
    }
    // Both the reference and the mode must survive an unknown name, so a mode other than the
    // current one is asked for.
    cc->setCameraFocus(std::string("800m Start"), CameraController::ISOMETRIC);
    EXPECT_EQ(cc->referenceObject, starts[3]) << "an unknown name does nothing";
    EXPECT_EQ(cc->mode, CameraController::TV);

    cc->setCameraFocusOnStart();
    EXPECT_EQ(cc->referenceObject, starts[RaceManager::RACE_EVENT_100M]) << "no setup screen wired: 100m";
    EXPECT_EQ(cc->mode, CameraController::STATIONARY);
    int selected = RaceManager::RACE_EVENT_400M;
    // The source is asked again at each call. As the lambda captures by reference, the later
    // change to the 60m event is seen without wiring it a second time.
    cc->selectedEventSource = [&selected] { return selected; };
    cc->setCameraFocusOnStart();
    EXPECT_EQ(cc->referenceObject, starts[RaceManager::RACE_EVENT_400M]);
    selected = RaceManager::RACE_EVENT_60M;
    cc->setCameraFocusOnStart();
    EXPECT_EQ(cc->referenceObject, starts[RaceManager::RACE_EVENT_60M]);
}

TEST_F(CameraRig, DisplayModeRequestsAWindowOrTheScreenResolution) {
    // A screen size that differs from the window size of 1280 × 720, so the two outcomes cannot be
    // mistaken for each other.
    cc->display.screenWidth = 2560;
    cc->display.screenHeight = 1440;
    struct Case {
        const char* dm;
        bool fullScreen;
        int w, h;
    };
    // "Windowed" selects the fixed window size; the other two strings both lead to full screen at
    // the screen's resolution.
    const Case cases[] = {{"Windowed", false, 1280, 720}, {"Full screen", true, 2560, 1440}, {"", true, 2560, 1440}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dm);
        const uint64_t before = cc->display.revision;
        cc->initViewSettings(c.dm);
        EXPECT_EQ(cc->display.fullScreen, c.fullScreen);
        EXPECT_EQ(cc->display.width, c.w);
        EXPECT_EQ(cc->display.height, c.h);
        EXPECT_EQ(cc->display.refreshRate, 60);
        EXPECT_EQ(cc->display.targetFrameRate, -1);
        EXPECT_EQ(cc->display.vSyncCount, 0);
        // One request raises the revision by exactly one, even when it asks for the same settings
        // as the previous one, as the last two cases do.
        EXPECT_EQ(cc->display.revision, before + 1);
    }
}

TEST_F(CameraRig, InitReadsTheStoredDisplayModeAndStretchesTheProjectionOnce) {
    auto prefs = engine::PrefStore::openTemporary();
    ASSERT_NE(prefs, nullptr);
    prefs->setString("Display Mode", "Windowed");
    // The controller gets a plain pointer, so the local prefs object must stay alive for as long
    // as init() is called.
    cc->prefs = prefs.get();
    // Taken before the first init(), as the reference for both runs.
    const engine::Mat4 plain = camera->projectionMatrix();

    // The second run shows that the stretch does not build up: applied to its own result, the
    // factor would be 1.5 × 1.5 = 2.25.
    for (int run = 0; run < 2; ++run) {
        cc->init(0.5f, CameraController::SIDE_RIGHT, CameraController::TV);
        const engine::Mat4 m = camera->projectionMatrix();
        EXPECT_FLOAT_EQ(m[0][0], plain[0][0] * 1.5f) << "run " << run;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) {
                // Every entry but the first, which holds the horizontal scale, has to stay exactly
                // as it was.
                if (c || r) {
                    EXPECT_EQ(m[c][r], plain[c][r]);
                }
            }
    }
    EXPECT_FALSE(cc->display.fullScreen);
    EXPECT_EQ(cc->display.width, 1280);
    EXPECT_EQ(cc->cameraGameplayMode, CameraController::SIDE_RIGHT);
    EXPECT_EQ(cc->cameraReplayMode, CameraController::TV);
}

TEST_F(CameraRig, FramesFollowTheReferenceAndSurviveItsDestruction) {
    engine::FrameDriver driver(world);
    cc->setCameraFocus(runner, CameraController::ISOMETRIC);
    // The isometric mode moves at a speed of 1000, so a single frame covers the whole way and the
    // camera stands on its target afterwards.
    driver.runFrame();
    const Vec3 isoOffset = Vec3(3.0f, 2.0f, 1.0f) * CameraController::RACER_SCALE;
    expectNear(camPos(), Vec3(10.0f, 0.0f, 20.0f) + isoOffset);

    // The replay's racer switch assigns the reference directly: its runner model is taken.
    engine::GameObject* other = world.createObject("Other");
    auto* otherAnim = other->addComponent<game::PlayerAnimationV2>();
    otherAnim->setEnabled(false);
    otherAnim->speedHoriz = 32.0f;
    other->transform().setPosition(Vec3(-4.0f, 0.0f, 6.0f));
    // Assigned without setCameraFocus(), so the runner model still belongs to the old reference
    // until the next frame picks up the new one. The mode and its offset stay as they are.
    cc->referenceObject = other;
    driver.runFrame();
    EXPECT_EQ(cc->referenceAnim, otherAnim);
    EXPECT_EQ(cc->referenceSpeed, 4.0f);
    expectNear(camPos(), Vec3(-4.0f, 0.0f, 6.0f) + isoOffset);

    // From here on the controller must not touch the destroyed object or its runner model: both
    // pointers become null and the camera stays where it last stood.
    world.destroy(other);
    driver.runFrames(2);
    EXPECT_EQ(cc->referenceObject, nullptr);
    EXPECT_EQ(cc->referenceAnim, nullptr);
    expectNear(camPos(), Vec3(-4.0f, 0.0f, 6.0f) + isoOffset);
}
