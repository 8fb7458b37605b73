#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/InputRouter.h"

union SDL_Event;

namespace engine {

class World;

/// Turns SDL events into calls on the world's InputRouter (the same doors scripted
/// players use): keys as the game's key codes, the mouse, touches, typed text, and game
/// controllers' buttons and axes by their SDL names. Pointer positions are mapped from
/// the window into the 1920 × 1080 interface canvas, fitted and centred as the canvases
/// are drawn.
class SdlInput {
public:
    /// The left-leg and right-leg key codes, asked for on every key event.
    using ControlKeys = InputRouter::ControlKeys;
    /// Names of the on-screen run buttons.
    static constexpr const char* LEFT_BUTTON = InputRouter::LEFT_BUTTON;
    static constexpr const char* RIGHT_BUTTON = InputRouter::RIGHT_BUTTON;

    explicit SdlInput(World& world);
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;
    /// Closes opened game controllers.
    ~SdlInput();

    /// Where the control keys come from; unset: the left and right arrows.
    void setControlKeys(ControlKeys keys) { router_.setControlKeys(std::move(keys)); }
    /// The window's size in points, for mapping mouse and touch positions.
    void setWindowSize(int width, int height);
    /// Handles one event; false when it asks the game to quit.
    bool handle(const SDL_Event& e);
    /// Before each logic frame: queues the run buttons' state as the sources hold them.
    void beforeFrame() { router_.beforeFrame(); }
    /// A window point in interface pointer space (reference pixels, y down).
    Vec2 toPointer(Vec2 windowPoint) const;
    /// Whether the sources of this class hold run button `name` now.
    bool holds(const std::string& name) const { return router_.holds(name); }

private:
    InputRouter router_;
    Vec2 window_{1280.0f, 720.0f};
    std::vector<void*> controllers_;  ///< SDL_GameController handles
};

}  // namespace engine
