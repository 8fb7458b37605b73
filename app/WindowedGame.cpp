#include "WindowedGame.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "DataDir.h"
#include "engine/app/FrameDriver.h"
#include "engine/app/FrameInterpolator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/platform/SdlAudioBackend.h"
#include "engine/platform/SdlInput.h"
#include "engine/platform/SdlWindow.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/Screenshot.h"
#include "engine/scene/World.h"
#include "game/camera/CameraController.h"
#include "PlotExport.h"
#include "game/camera/DisplaySettings.h"
#include "game/menus/AnalysisScreenController.h"
#include "game/scene/TrackScene.h"
#include "game/shell/GlobalController.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::nanoseconds FRAME{16'666'667};  // one logic frame: 1/60 s
constexpr int MAX_CATCH_UP = 5;                         // logic frames run before drawing again
constexpr int LOGIC_RATE = 60;                          // logic frames per second

int fail(const std::string& why) {
    std::fprintf(stderr, "sprint: %s\n", why.c_str());
    return 1;
}

// Applies the display mode the camera controller asked for, once per request.
class DisplayFollower {
public:
    DisplayFollower(engine::SdlWindow& window, const game::DisplaySettings* settings)
        : window_(&window), settings_(settings) {}
    void apply() {
        if (!settings_ || settings_->revision == seen_) return;
        seen_ = settings_->revision;
        window_->setDisplayMode(settings_->fullScreen, settings_->width, settings_->height);
    }

private:
    engine::SdlWindow* window_;
    const game::DisplaySettings* settings_;
    uint64_t seen_ = 0;
};

}  // namespace

int WindowedGame::run(const Options& o) {
    if (!engine::SdlWindow::displayAvailable()) return NO_DISPLAY;
    engine::SdlWindow::Options wo;
    wo.width = game::DisplaySettings::WINDOWED_WIDTH;
    wo.height = game::DisplaySettings::WINDOWED_HEIGHT;
    wo.hidden = o.hidden;
    std::string error;
    std::unique_ptr<engine::SdlWindow> window = engine::SdlWindow::open(wo, &error);
    if (!window) {
        std::fprintf(stderr, "sprint: %s\n", error.c_str());
        return NO_DISPLAY;
    }
    std::unique_ptr<engine::GlRenderer> renderer = engine::GlRenderer::create(&error);
    if (!renderer) return fail("renderer: " + error);

    std::unique_ptr<engine::PrefStore> prefs = engine::PrefStore::open(DataDir::prefsPath(o.dataDir));
    if (!prefs) return fail("cannot open the save data in " + o.dataDir);
    engine::Log::openFile(o.dataDir + "/sprint.log");

    const uint64_t seed =
        o.seed ? o.seed : uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
    auto world = std::make_unique<engine::World>(seed);
    std::string audioNote;
    engine::AudioSystem::of(*world).setBackend(engine::SdlAudioBackend::open(&audioNote));
    engine::Log::write("audio: " + audioNote);
    game::TrackScene::Handles h = game::TrackScene::build(*world, prefs.get(), o.leaderboardUrl);
    renderer->installFontMetrics(*world);
    if (h.analysis) h.analysis->exporter = PlotExport::into(o.dataDir + "/plots");

    // The camera's start-up reads the screen resolution from here at the first frame.
    int dw = 0, dh = 0;
    window->desktopSize(dw, dh);
    if (h.camera) {
        h.camera->display.screenWidth = dw;
        h.camera->display.screenHeight = dh;
    }
    DisplayFollower display(*window, h.camera ? &h.camera->display : nullptr);

    engine::SdlInput input(*world);
    game::GlobalController* gc = h.gc;
    input.setControlKeys([gc] { return std::pair<int, int>(gc->controlsLeft, gc->controlsRight); });
    engine::FrameDriver driver(*world);
    driver.setBeforeFrame([&input](uint64_t) { input.beforeFrame(); });

    // On displays faster than the logic, every refresh draws the world part of the way
    // between the last two logic frames; at 60 Hz each logic frame is drawn as it is.
    const bool smooth = window->vsync() && window->refreshRate() > LOGIC_RATE + 1;
    engine::FrameInterpolator interpolator;

    long frames = 0;
    bool running = true;
    Clock::time_point next = Clock::now();
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (!input.handle(e)) running = false;
        int ww = 0, wh = 0;
        window->windowSize(ww, wh);
        input.setWindowSize(ww, wh);

        int ran = 0;
        const Clock::time_point now = Clock::now();
        while (running && now >= next && ran < MAX_CATCH_UP) {
            driver.runFrame();
            if (smooth) interpolator.capture(*world);
            next += FRAME;
            ++ran;
            if (o.maxFrames >= 0 && ++frames >= o.maxFrames) running = false;
        }
        // Too far behind: drop the backlog rather than spiral.
        if (now >= next) next = now + FRAME;
        display.apply();

        if (ran > 0 || smooth) {
            int pw = 0, ph = 0;
            window->drawableSize(pw, ph);
            if (smooth) {
                const auto sinceLast = Clock::now() - (next - FRAME);
                interpolator.apply(*world, float(std::chrono::duration<double>(sinceLast) / FRAME));
            }
            renderer->renderFrame(*world, pw, ph, 0);
            if (smooth) interpolator.restore(*world);
            if (!running && !o.finalShot.empty()) {
                const std::vector<uint8_t> top = engine::Screenshot::readFramebuffer(pw, ph);
                if (!engine::Screenshot::writePng(o.finalShot, pw, ph, top))
                    std::fprintf(stderr, "sprint: cannot write %s\n", o.finalShot.c_str());
            }
            window->swap();
        } else {
            std::this_thread::sleep_until(next);
        }
    }
    // The world goes before the store and the mixer it points at.
    world.reset();
    return 0;
}
