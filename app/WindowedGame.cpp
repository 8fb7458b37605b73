#include "WindowedGame.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "IconPainter.h"
#include "SaveData.h"
#include "engine/app/FrameDriver.h"
#include "engine/app/DrawPacer.h"
#include "engine/app/FrameInterpolator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/platform/SdlAudioBackend.h"
#include "engine/platform/SdlInput.h"
#include "engine/platform/SdlWindow.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/gl/FontLibrary.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/Screenshot.h"
#include "engine/scene/World.h"
#include "game/camera/CameraController.h"
#include "PlotExport.h"
#include "game/camera/DisplaySettings.h"
#include "game/publisher/DesktopServices.h"
#include "game/menus/AnalysisScreenController.h"
#include "game/race/RaceManager.h"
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

// A built Track scene, not yet tied to the window: made on any thread.
struct BuiltScene {
    std::unique_ptr<engine::World> world;
    game::TrackScene::Handles h;

    static BuiltScene build(engine::PrefStore* prefs, const std::string& url, uint64_t seed) {
        BuiltScene b;
        b.world = std::make_unique<engine::World>(seed);
        b.h = game::TrackScene::build(*b.world, prefs, url);
        return b;
    }
};

// One loaded Track scene with its input, sound and frame driver.
struct Session {
    Session(BuiltScene built, engine::SdlWindow& window, engine::GlRenderer& renderer, int desktopWidth,
            int desktopHeight)
        : world(std::move(built.world)),
          h(built.h),
          display(window, h.camera ? &h.camera->display : nullptr),
          input(*world),
          driver(*world) {
        renderer.installFontMetrics(*world);
        // The camera's start-up reads the screen resolution from here at the first frame.
        if (h.camera) {
            h.camera->display.screenWidth = desktopWidth;
            h.camera->display.screenHeight = desktopHeight;
        }
        game::GlobalController* gc = h.gc;
        input.setControlKeys([gc] { return std::pair<int, int>(gc->controlsLeft, gc->controlsRight); });
        driver.setBeforeFrame([this](uint64_t) { input.beforeFrame(); });
    }

    // The sound device: opening it can take a tenth of a second, so the first scene shows
    // its first picture silent and gets its sound right after; what plays then starts sounding.
    void openSound() {
        std::string audioNote;
        engine::AudioSystem::of(*world).setBackend(engine::SdlAudioBackend::open(&audioNote));
        engine::Log::write("audio: " + audioNote);
        soundOpen = true;
    }

    std::unique_ptr<engine::World> world;
    game::TrackScene::Handles h;
    bool soundOpen = false;
    DisplayFollower display;
    engine::SdlInput input;
    engine::FrameDriver driver;
};

// A race from the marks to the finish is never drawn at the idle rate, input or not.
bool raceLive(const Session& s) {
    if (!s.h.rm) return false;
    const int st = s.h.rm->raceStatus;
    return st == game::RaceManager::STATUS_MARKS || st == game::RaceManager::STATUS_SET ||
           st == game::RaceManager::STATUS_GO;
}

constexpr int ICON_SIZE = 64;  ///< the window icon's side, pixels

// What the window needs that no GL context or window does: made on a worker thread while
// the window opens.
struct WindowParts {
    std::shared_ptr<engine::FontLibrary> fonts;  ///< null when no face opens (`fontError` says why)
    std::string fontError;
    std::vector<uint8_t> icon;  ///< ICON_SIZE² RGBA pixels

    static WindowParts make() {
        WindowParts p;
        p.fonts = engine::FontLibrary::create(&p.fontError);
        p.icon = IconPainter::paint(ICON_SIZE);
        return p;
    }
};

// The window's icon: the same picture as the installed icons.
void setIcon(engine::SdlWindow& window, std::vector<uint8_t>& pixels) {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), ICON_SIZE, ICON_SIZE, 32, ICON_SIZE * 4,
                                                           SDL_PIXELFORMAT_RGBA32);
    if (!icon) {
        engine::Log::write(std::string("window icon: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(window.handle(), icon);
    SDL_FreeSurface(icon);
}

// When logic frames are due and how pictures follow them.
struct Pacing {
    explicit Pacing(bool smoothDrawing) : smooth(smoothDrawing), start(Clock::now()), next(start) {}
    double seconds(Clock::time_point t) const { return std::chrono::duration<double>(t - start).count(); }

    const bool smooth;  // each picture part of the way between the last two logic frames
    engine::FrameInterpolator interpolator;
    engine::DrawPacer pacer;
    const Clock::time_point start;
    Clock::time_point next;  // when the next logic frame is due
    long frames = 0;         // logic frames run
    bool running = true;
};

// The window and its renderer; 0, or the exit code when either cannot be had.
int openWindow(const WindowedGame::Options& o, std::future<WindowParts>& partsMade,
               std::unique_ptr<engine::SdlWindow>& window, std::unique_ptr<engine::GlRenderer>& renderer) {
    engine::SdlWindow::Options wo;
    wo.width = game::DisplaySettings::WINDOWED_WIDTH;
    wo.height = game::DisplaySettings::WINDOWED_HEIGHT;
    wo.hidden = o.hidden;
    std::string error;
    window = engine::SdlWindow::open(wo, &error);
    if (!window) {
        std::fprintf(stderr, "sprint: %s\n", error.c_str());
        return WindowedGame::NO_DISPLAY;
    }
    WindowParts parts = partsMade.get();
    if (!parts.fonts) return fail("renderer: " + parts.fontError);
    renderer = engine::GlRenderer::create(std::move(parts.fonts), &error);
    if (!renderer) return fail("renderer: " + error);
    setIcon(*window, parts.icon);
    return 0;
}

// Hands the window's events to the scene's input; false once one of them closes the game.
bool pollEvents(Session& session, Pacing& p) {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        p.pacer.event(p.seconds(Clock::now()));
        if (!session.input.handle(e)) open = false;
    }
    return open;
}

// Runs the logic frames due by `now`, at most MAX_CATCH_UP, stopping at once when the
// scene asks to be loaded afresh.
void runDueFrames(Session& session, Pacing& p, Clock::time_point now, long maxFrames, const bool& reload) {
    int ran = 0;
    while (p.running && now >= p.next && ran < MAX_CATCH_UP) {
        session.driver.runFrame();
        if (reload) break;
        if (p.smooth) p.interpolator.capture(*session.world);
        p.next += FRAME;
        ++ran;
        p.pacer.logicFrame();
        if (maxFrames >= 0 && ++p.frames >= maxFrames) p.running = false;
    }
    // Too far behind: drop the backlog rather than spiral.
    if (now >= p.next) p.next = now + FRAME;
}

// Draws and shows one picture; saves it to `finalShot` first when that is set.
void drawPicture(Session& session, engine::SdlWindow& window, engine::GlRenderer& renderer, Pacing& p,
                 const std::string& finalShot) {
    engine::World& world = *session.world;
    int pw = 0, ph = 0;
    window.drawableSize(pw, ph);
    if (p.smooth) {
        const auto sinceLast = Clock::now() - (p.next - FRAME);
        p.interpolator.apply(world, float(std::chrono::duration<double>(sinceLast) / FRAME));
    }
    renderer.renderFrame(world, pw, ph, 0);
    if (p.smooth) p.interpolator.restore(world);
    if (!finalShot.empty()) {
        const std::vector<uint8_t> top = engine::Screenshot::readFramebuffer(pw, ph);
        if (!engine::Screenshot::writePng(finalShot, pw, ph, top))
            std::fprintf(stderr, "sprint: cannot write %s\n", finalShot.c_str());
    }
    window.swap();
}

}  // namespace

int WindowedGame::run(const Options& o) {
    const Clock::time_point started = Clock::now();
    if (!engine::SdlWindow::displayAvailable()) return NO_DISPLAY;
    game::DesktopServices::setUrlOpener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
    engine::Log::openFile(o.dataDir + "/sprint.log");
    const uint64_t seed =
        o.seed ? o.seed : uint64_t(std::chrono::system_clock::now().time_since_epoch().count());

    // The save data is opened and the first scene built while the window and the renderer
    // open: they share nothing, and the player sees the first picture that much sooner.
    SaveData saveData;  // written by the task below until its future is ready
    std::future<BuiltScene> firstScene = std::async(std::launch::async, [&saveData, &o, seed] {
        saveData = SaveData::open(o.dataDir);
        return saveData.store ? BuiltScene::build(saveData.store.get(), o.leaderboardUrl, seed) : BuiltScene{};
    });
    std::future<WindowParts> parts = std::async(std::launch::async, WindowParts::make);
    std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<engine::GlRenderer> renderer;
    if (const int failed = openWindow(o, parts, window, renderer)) return failed;
    std::optional<BuiltScene> firstBuilt = firstScene.get();
    std::unique_ptr<engine::PrefStore>& prefs = saveData.store;
    if (!prefs) return fail("out of memory opening the save data in " + o.dataDir);

    int dw = 0, dh = 0;
    window->desktopSize(dw, dh);
    std::unique_ptr<Session> session;
    bool reload = false;
    // Loads the scene afresh: at the start (built above), and once the player has cleared the game's data.
    auto load = [&] {
        // The old world goes before the new one reads the store.
        session.reset();
        const bool first = firstBuilt.has_value();
        BuiltScene built = first ? std::move(*firstBuilt) : BuiltScene::build(prefs.get(), o.leaderboardUrl, seed);
        firstBuilt.reset();
        session = std::make_unique<Session>(std::move(built), *window, *renderer, dw, dh);
        if (!first) session->openSound();
        // What opening the save data found is said once, at the first scene.
        if (session->h.gc) session->h.gc->startupNotice = std::exchange(saveData.notice, std::string());
        if (session->h.analysis) session->h.analysis->exporter = PlotExport::into(o.dataDir + "/plots");
        if (session->h.services) session->h.services->onDataCleared = [&reload] { reload = true; };
    };
    load();

    // On displays faster than the logic, every refresh draws the world part of the way
    // between the last two logic frames; at 60 Hz each logic frame is drawn as it is.
    Pacing p(window->vsync() && window->refreshRate() > LOGIC_RATE + 1);
    bool firstShown = false;
    while (p.running) {
        if (!pollEvents(*session, p)) p.running = false;
        int ww = 0, wh = 0;
        window->windowSize(ww, wh);
        session->input.setWindowSize(ww, wh);

        const Clock::time_point now = Clock::now();
        runDueFrames(*session, p, now, o.maxFrames, reload);
        if (reload) {
            reload = false;
            load();
            p.interpolator = engine::FrameInterpolator();
            continue;
        }
        const bool live = raceLive(*session);
        const double at = p.seconds(now);
        if (p.pacer.shouldDraw(at, live, !p.running) || (p.smooth && !p.pacer.idle(at, live))) {
            drawPicture(*session, *window, *renderer, p, p.running ? std::string() : o.finalShot);
            if (!firstShown) {
                // How long the player looks at an empty window: worth watching as the game grows.
                firstShown = true;
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
                engine::Log::write("window: first frame shown " + std::to_string(int(ms + 0.5)) + " ms after start");
            }
            // After the picture: a change of display mode waits on the window system.
            session->display.apply();
            if (!session->soundOpen && p.running) session->openSound();
        } else {
            std::this_thread::sleep_until(p.next);
        }
    }
    // The world goes before the store and the mixer it points at.
    session.reset();
    return 0;
}
