#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "game/scene/TrackScene.h"

namespace engine {
class World;
class FrameDriver;
class PrefStore;
}  // namespace engine

namespace game {

/// A scripted player driving the real game headless: one command a line (frames,
/// click, key, hold, type, rhythm, until-screen, until-sent, print, print-key,
/// print-screen, print-store, hover, print-tooltip, screenshot), output to a stream.
class ScriptRunner {
public:
    /// The game on `prefs` (which must outlive the runner), seeded with `seed`.
    ScriptRunner(engine::PrefStore& prefs, uint64_t seed, std::ostream& out, const std::string& leaderboardUrl = "");
    ~ScriptRunner();

    /// Runs one command line; false (with a message on the stream) when it failed.
    bool run(const std::string& line);
    /// Runs every line of a script; the number of failed commands.
    int runScript(const std::string& text);

    /// Renders the main camera and the interface to a PNG; set by programs with a renderer.
    std::function<bool(engine::World&, const std::string& path, int width, int height)> screenshot;

    engine::World& world() { return *world_; }
    engine::FrameDriver& driver() { return *driver_; }
    const TrackScene::Handles& handles() const { return h_; }

private:
    bool fail(const std::string& message);
    engine::GameObject* control(const std::string& path);
    void frames(int n);

    engine::PrefStore* prefs_;
    std::ostream* out_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::FrameDriver> driver_;
    TrackScene::Handles h_;
};

}  // namespace game
