// The real game in its main states, drawn off-screen and compared with small committed
// reference pictures (reference/<case>.png). One deterministic tour of the game (fixed
// seed, fixed frame counts, a scripted player on the run buttons) visits the states in
// order; each picture then passes or fails on its own. The comparison is tolerant: the
// picture is box-filtered to the reference's size, and only a large mean difference or a
// large share of strongly different pixels fails, so a missing window, a wrong theme or
// camera or a blank frame fails while driver rounding and small animation changes pass.
//
// SPRINT_UPDATE_REFERENCES=1 writes the references instead of comparing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include "ReferenceImage.h"
#include "RenderTestSupport.h"
#include "engine/app/FrameDriver.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/Screenshot.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/camera/CameraController.h"
#include "game/camera/EnvironmentController.h"
#include "game/menus/AnalysisScreenController.h"
#include "game/menus/SelectionListScript.h"
#include "game/race/CountdownController.h"
#include "game/race/RaceManager.h"
#include "game/scene/RhythmPlayer.h"
#include "game/scene/ScriptRunner.h"
#include "game/shell/GlobalController.h"

namespace fs = std::filesystem;
using game::CameraController;
using game::EnvironmentController;
using game::RaceManager;

namespace {

constexpr int RENDER_WIDTH = 640;
constexpr int RENDER_HEIGHT = 360;
/// The size references are written at; a committed reference of another size is compared at its own.
constexpr int REFERENCE_WIDTH = 128;
constexpr int REFERENCE_HEIGHT = 72;
/// A downscaled pixel differs when one of its channels is further off than this (0..255).
constexpr int PIXEL_THRESHOLD = 64;
/// A match: mean channel difference (0..255) and share of differing pixels at most these.
/// Measured: another rasteriser (softpipe against llvmpipe) stays under 0.9 and 0.05 %;
/// a hidden race HUD gives 9-10 and 8 %, the creator without its racer 1.9 and 2.3 %,
/// another screen, camera mode or theme at least 28 and 28 %.
constexpr double MEAN_LIMIT = 4.0;
constexpr double SHARE_LIMIT = 0.015;
constexpr uint64_t SEED = 11;
/// The renderer moves particle effects only when it draws, at most 0.1 s a picture; before
/// each picture the tour draws small ones every 0.1 s for 2 s, longer than any particle
/// lives, so the effects look as in a window.
constexpr int PARTICLE_FRAMES = 6;
constexpr int PARTICLE_LEAD = 120;

struct Case {
    const char* name;
    const char* state;  ///< how the tour reaches it, for the failure message
};

const Case CASES[] = {
    {"welcome", "first run, right after start-up"},
    {"creator", "character creator with its preview racer, a name typed"},
    {"countdown", "first race against three bots, tips closed, 'set' called, racers in the blocks"},
    {"race_side_right", "first race 1.5 s after the gun, the first-run SIDE_RIGHT camera"},
    {"race_tv", "first race, camera key pressed twice: TV"},
    {"race_topdown", "first race, camera key pressed three more times: TOPDOWN"},
    {"result_sheet", "first race finished, the unlock card closed, result sheet shown"},
    {"analysis", "the result sheet's analysis button: the run beside the fastest bot's"},
    {"setup", "back on the setup screen: the new racer in the player list, its ghost selected"},
    {"theme_sunny", "race from the setup screen with the ghost, SUNNY, 4 s after the gun, SIDE_RIGHT"},
    {"theme_pink", "the same race, PINK"},
    {"theme_overcast", "the same race, OVERCAST (rain)"},
    {"theme_night", "the same race, NIGHT"},
    {"theme_dusk", "the same race, DUSK"},
};
const char* THEME_CASES[] = {"theme_sunny", "theme_pink", "theme_overcast", "theme_night", "theme_dusk"};

const char* CASE_SUITE = "ReferenceShots/ReferenceScreenshot";
const char* SEPARATION_SUITE = "ReferenceShotsSeparation";

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

struct Shot {
    rendertest::Picture picture;
    std::string error;  ///< why the state was not reached; empty when it was
};

fs::path referencePath(const std::string& name) {
    return fs::path(SPRINT_RENDER_TEST_DIR) / "reference" / (name + ".png");
}

bool updating() {
    const char* v = std::getenv("SPRINT_UPDATE_REFERENCES");
    return v && std::string(v) == "1";
}

fs::path dumpDirectory() {
    if (const char* dir = std::getenv("SPRINT_RENDER_DUMP")) return dir;
    return fs::path(::testing::TempDir()) / "sprint-reference-shots";
}

/// The cases this run of the program will look at: ctest runs every test on its own, and
/// the tour stops once it has them. All of them when the separation test runs.
std::set<std::string> wantedCases() {
    std::set<std::string> wanted;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            const ::testing::TestInfo& test = *suite.GetTestInfo(j);
            if (!test.should_run()) continue;
            const std::string name = test.name();
            if (std::string(suite.name()) == SEPARATION_SUITE) {
                for (const Case& c : CASES) wanted.insert(c.name);
            } else if (std::string(suite.name()) == CASE_SUITE && name.find('/') != std::string::npos) {
                wanted.insert(name.substr(name.find('/') + 1));
            }
        }
    }
    if (wanted.empty())
        for (const Case& c : CASES) wanted.insert(c.name);
    return wanted;
}

/// The game played once from a fresh store through the wanted cases, in order.
class GameTour {
public:
    static GameTour& instance() {
        static GameTour tour;
        return tour;
    }

    const Shot& shot(const std::string& name) {
        Shot& s = shots_[name];
        if (s.picture.rgba.empty() && s.error.empty())
            s.error = broken_.empty() ? "the tour stopped before this state" : broken_;
        return s;
    }

private:
    GameTour() : wanted_(wantedCases()) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        game_.reset();
        std::printf("[reference] the tour of the game took %.1f s for %zu cases\n", seconds, taken_);
    }

    void run() {
        prefs_ = engine::PrefStore::openTemporary();
        game_ = std::make_unique<game::ScriptRunner>(*prefs_, SEED, log_);
        const game::TrackScene::Handles& h = game_->handles();
        game::GlobalController& gc = *h.gc;
        RaceManager& rm = *h.rm;
        engine::World& world = game_->world();
        auto screen = [&gc](const char* name) { return gc.currentScreen == name && gc.allowInput; };

        step("until-screen Empty Screen 120") && settle(20);
        capture("welcome", screen("Empty Screen") && world.find("Welcome Window"), "the welcome window is not shown");

        step("click Welcome Window/Start Button") && step("until-screen Character Creator Screen 120") &&
            step("type Character Creator Screen/Name Input Ref") && settle(30);
        capture("creator",
                screen("Character Creator Screen") && gc.previewRacer_creation &&
                    gc.previewRacer_creation->activeInHierarchy(),
                "no preview racer in the creator");

        step("click Character Creator Screen/Confirm Button") && step("until-screen Countdown Screen 240") &&
            step("click Tips Window/Close Button") &&
            until([&] { return h.countdown->state == game::CountdownController::SET; }, 400, "the 'set' call") &&
            settle(30);
        capture("countdown", gc.currentScreen == "Countdown Screen" && rm.raceStatus == RaceManager::STATUS_SET,
                "not in 'set' on the countdown screen");

        startRhythm();
        untilGun() && settle(90);
        capture("race_side_right", h.camera->mode == CameraController::SIDE_RIGHT, "the camera is not SIDE_RIGHT");
        cameraKey(2) && settle(45);
        capture("race_tv", h.camera->mode == CameraController::TV, "the camera is not TV");
        cameraKey(3) && settle(45);
        capture("race_topdown", h.camera->mode == CameraController::TOPDOWN, "the camera is not TOPDOWN");
        // Round the live list back to the first-run view, which the later races start in.
        cameraKey(2) && check(h.camera->mode == CameraController::SIDE_RIGHT, "the camera list did not wrap");

        // The new best announces ranks and unlocks in a card over the sheet; a player closes it.
        step("until-screen Finish Screen 1500") && settle(30) && step("click Unlock Window/Close Button") &&
            settle(30);
        capture("result_sheet",
                gc.FinishScreenActive && rm.resultsText && !rm.resultsText->text().empty() &&
                    !world.find("Unlock Window"),
                "no result sheet, or the unlock card is still open");
        stopRhythm();

        step("click Finish Screen/Analysis Button") && settle(10);
        capture("analysis", h.analysis->isOpen() && h.analysis->other() >= 0 && !h.analysis->chart().panels.empty(),
                "the analysis screen is not open beside another run");
        step("click Finish Screen/Analysis Screen/Back Button") && settle(2);

        step("click Finish Screen/Setup Button") && step("until-screen Setup Screen 240") &&
            step("click Setup Screen/Ghost List/Grid/Racer Button") && settle(180);
        capture("setup",
                screen("Setup Screen") && !gc.playerSelectButtonList->buttonIDs.empty() &&
                    gc.playerSelectButtonList->numSelected >= 1 && gc.ghostSelectButtonList->numSelected == 1,
                "the lists do not hold a selected racer and one selected ghost");

        EnvironmentController& env = *gc.environmentController;
        for (int theme = 0; theme < 5; ++theme) {
            for (int clicks = 0; clicks < 5 && ok() && env.currentTheme != theme; ++clicks)
                step("click Setup Screen/Theme Next");
            check(env.currentTheme == theme, "the theme arrows did not reach the theme") &&
                step("click Setup Screen/Start Button") && step("until-screen Countdown Screen 240");
            startRhythm();
            untilGun() && settle(240);
            capture(THEME_CASES[theme],
                    env.currentTheme == theme && rm.ghostCount == 1 && h.camera->mode == CameraController::SIDE_RIGHT,
                    "not a race with the ghost in this theme under the SIDE_RIGHT camera");
            // Back through the result sheet (each race saves its run, as a player's would).
            step("until-screen Finish Screen 1500");
            stopRhythm();
            // A new best brings the unlock card over the sheet; it takes the press until closed.
            if (world.find("Unlock Window")) step("click Unlock Window/Close Button");
            step("click Finish Screen/Setup Button") && step("until-screen Setup Screen 240");
        }
    }

    /// False after the first failure, and once every wanted case is taken.
    bool ok() const { return broken_.empty() && wanted_.size() > taken_; }
    bool fail(const std::string& why) {
        if (broken_.empty()) broken_ = why;
        return false;
    }
    bool check(bool holds, const std::string& why) { return ok() && (holds || fail(why)); }

    /// One line of the game's own script language.
    bool step(const std::string& line) {
        if (!ok()) return false;
        const size_t mark = log_.str().size();
        if (game_->run(line)) return true;
        return fail("'" + line + "' failed: " + log_.str().substr(mark));
    }
    bool until(const std::function<bool()>& done, int maxFrames, const std::string& what) {
        return ok() && (game_->driver().runUntil(done, maxFrames) || fail(what + " did not come"));
    }
    bool untilGun() {
        const game::TrackScene::Handles& h = game_->handles();
        return until(
            [&h] {
                return h.gc->currentScreen == "Race Screen" && h.gc->allowInput &&
                       h.rm->raceStatus == RaceManager::STATUS_GO;
            },
            600, "the gun");
    }
    bool cameraKey(int presses) {
        for (int i = 0; i < presses; ++i)
            if (!step("key " + std::to_string(engine::KeyCode::C))) return false;
        return true;
    }
    /// Runs `n` frames, drawing small pictures in the last PARTICLE_LEAD of them.
    bool settle(int n) {
        if (!ok()) return false;
        engine::World& world = game_->world();
        for (int left = n; left > 0; --left) {
            game_->driver().runFrame();
            if (left <= PARTICLE_LEAD && left % PARTICLE_FRAMES == 0) {
                engine::GlRenderer* r = rendertest::renderer();
                r->installFontMetrics(world);
                (void)engine::Screenshot::render(*r, world, 64, 36);
            }
        }
        return true;
    }

    /// The scripted player works the run buttons from the next step on, exact in ticks.
    void startRhythm() {
        rhythm_.emplace(11, 5);
        const game::TrackScene::Handles& h = game_->handles();
        engine::World& world = game_->world();
        game_->driver().setBeforeStep([this, &h, &world](uint64_t) { rhythm_->beforeStep(*h.rm, world.input()); });
    }
    void stopRhythm() {
        game_->driver().setBeforeStep(nullptr);
        game_->world().input().setButtonNow("R", false);
        game_->world().input().setButtonNow("L", false);
    }

    void capture(const std::string& name, bool stateHolds, const std::string& why) {
        if (!ok()) return;
        Shot& s = shots_[name];
        if (!stateHolds) {
            fail(name + ": " + why);
            s.error = broken_;
            return;
        }
        s.picture = rendertest::draw(game_->world(), RENDER_WIDTH, RENDER_HEIGHT, "reference_" + name);
        if (s.picture.rgba.empty()) s.error = "nothing was drawn";
        if (wanted_.count(name)) ++taken_;
    }

    std::set<std::string> wanted_;
    size_t taken_ = 0;  ///< wanted cases drawn so far
    std::unique_ptr<engine::PrefStore> prefs_;
    std::ostringstream log_;
    std::unique_ptr<game::ScriptRunner> game_;
    std::optional<game::RhythmPlayer> rhythm_;
    std::string broken_;  ///< the first failure; every later state is unreached
    std::map<std::string, Shot> shots_;
};

std::string describe(const rendertest::ImageDifference& d) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "mean %.2f (limit %.1f), differing pixels %.2f%% (limit %.1f%%), max %d", d.meanAbs,
                  MEAN_LIMIT, 100.0 * d.outlierShare, 100.0 * SHARE_LIMIT, d.maxAbs);
    return buf;
}

bool matches(const rendertest::ImageDifference& d) { return d.meanAbs <= MEAN_LIMIT && d.outlierShare <= SHARE_LIMIT; }

class ReferenceScreenshot : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        if (!rendertest::renderer()) GTEST_SKIP() << "no OpenGL context on this machine";
    }
};

TEST_P(ReferenceScreenshot, MatchesItsReference) {
    const Case& c = GetParam();
    const Shot& shot = GameTour::instance().shot(c.name);
    ASSERT_TRUE(shot.error.empty()) << c.name << " (" << c.state << "): state not reached: " << shot.error;
    const fs::path ref = referencePath(c.name);

    if (updating()) {
        fs::create_directories(ref.parent_path());
        const rendertest::RgbImage small = rendertest::boxDownscale(shot.picture, REFERENCE_WIDTH, REFERENCE_HEIGHT);
        ASSERT_TRUE(rendertest::writePng(ref.string(), small)) << "cannot write " << ref;
        std::printf("[reference] %s written to %s\n", c.name, ref.string().c_str());
        return;
    }

    rendertest::RgbImage expected;
    std::string error;
    ASSERT_TRUE(rendertest::loadPng(ref.string(), expected, &error))
        << c.name << ": no reference picture (" << error << ").\nLook at the game in this state, then create it with "
        << "SPRINT_UPDATE_REFERENCES=1 ctest -L render (or the render_tests program with --gtest_filter='Reference*').";
    const rendertest::RgbImage actual = rendertest::boxDownscale(shot.picture, expected.width, expected.height);
    ASSERT_FALSE(actual.empty()) << "the reference " << expected.width << "x" << expected.height
                                 << " is larger than the picture drawn";
    const rendertest::ImageDifference d = rendertest::compareImages(actual, expected, PIXEL_THRESHOLD);
    std::printf("[reference] %-16s %s\n", c.name, describe(d).c_str());
    if (matches(d)) return;

    const fs::path dir = dumpDirectory();
    fs::create_directories(dir);
    const fs::path got = dir / (std::string(c.name) + ".actual.png");
    const fs::path diff = dir / (std::string(c.name) + ".diff.png");
    rendertest::writePng(got.string(), actual);
    rendertest::writePng(diff.string(), rendertest::differencePicture(actual, expected, PIXEL_THRESHOLD));
    ADD_FAILURE() << c.name << " (" << c.state << ") differs from " << ref.string() << ": " << describe(d)
                  << "\n  actual: " << got.string() << "\n  diff:   " << diff.string()
                  << "\n  After a deliberate change of the look, look at the new pictures, then refresh the references "
                     "with SPRINT_UPDATE_REFERENCES=1.";
}

INSTANTIATE_TEST_SUITE_P(ReferenceShots, ReferenceScreenshot, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The limits must tell states apart: a picture measured against the reference of a
// neighbouring state (another camera, another theme, another screen) has to fail.
TEST(ReferenceShotsSeparation, NeighbouringStatesDoNotMatch) {
    if (!rendertest::renderer()) GTEST_SKIP() << "no OpenGL context on this machine";
    const std::pair<const char*, const char*> pairs[] = {
        {"countdown", "welcome"},        {"countdown", "race_side_right"},   {"race_side_right", "race_tv"},
        {"race_tv", "race_topdown"},     {"result_sheet", "setup"},          {"setup", "welcome"},
        {"creator", "welcome"},          {"theme_sunny", "theme_pink"},      {"theme_overcast", "theme_sunny"},
        {"theme_night", "theme_dusk"},   {"theme_dusk", "theme_pink"},       {"theme_night", "theme_overcast"},
    };
    GameTour& tour = GameTour::instance();
    for (const auto& [shown, other] : pairs) {
        SCOPED_TRACE(std::string(shown) + " against the reference of " + other);
        const Shot& a = tour.shot(shown);
        const Shot& b = tour.shot(other);
        if (!a.error.empty() || !b.error.empty()) {
            ADD_FAILURE() << "state not reached: " << a.error << " " << b.error;
            continue;
        }
        // The committed reference when there is one; the other state's own picture otherwise.
        rendertest::RgbImage expected;
        if (updating() || !rendertest::loadPng(referencePath(other).string(), expected))
            expected = rendertest::boxDownscale(b.picture, REFERENCE_WIDTH, REFERENCE_HEIGHT);
        const rendertest::ImageDifference d = rendertest::compareImages(
            rendertest::boxDownscale(a.picture, expected.width, expected.height), expected, PIXEL_THRESHOLD);
        std::printf("[separation] %-16s vs %-16s %s\n", shown, other, describe(d).c_str());
        EXPECT_FALSE(matches(d)) << describe(d);
    }
}

}  // namespace
