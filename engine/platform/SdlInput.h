#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

union SDL_Event;

namespace engine {

class World;

/// Turns SDL events into the world's queued input: keys (the game's key codes), the
/// mouse as the pointer, touches, typed text for the focused field, and the two run
/// buttons "L" and "R". Those are held by a finger on an on-screen run button (several
/// fingers at once), by the two control keys (left and right arrows unless a callback
/// says otherwise), and by a game controller's shoulder buttons and triggers. Pointer
/// positions are mapped from the window into the 1920 × 1080 interface canvas, fitted
/// and centred as the canvases are drawn.
class SdlInput {
public:
    /// The left-leg and right-leg key codes, asked for on every key event.
    using ControlKeys = std::function<std::pair<int, int>()>;
    /// Names of the on-screen run buttons.
    static constexpr const char* LEFT_BUTTON = "L";
    static constexpr const char* RIGHT_BUTTON = "R";

    explicit SdlInput(World& world);
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;
    /// Closes opened game controllers.
    ~SdlInput();

    /// Where the control keys come from; unset: the left and right arrows.
    void setControlKeys(ControlKeys keys) { controlKeys_ = std::move(keys); }
    /// The window's size in points, for mapping mouse and touch positions.
    void setWindowSize(int width, int height);
    /// Handles one event; false when it asks the game to quit.
    bool handle(const SDL_Event& e);
    /// Before each logic frame: queues the run buttons' state as the sources hold them.
    void beforeFrame();
    /// A window point in interface pointer space (reference pixels, y down).
    Vec2 toPointer(Vec2 windowPoint) const;
    /// Whether the sources of this class hold run button `name` now.
    bool holds(const std::string& name) const;

private:
    enum Source : unsigned { KEY = 1, PAD_BUTTON = 2, PAD_TRIGGER = 4, TOUCH = 8 };
    void setSource(const std::string& name, Source s, bool on);
    void fingerDown(int64_t finger, Vec2 pointer);
    void fingerUp(int64_t finger, Vec2 pointer);

    World* world_;
    ControlKeys controlKeys_;
    Vec2 window_{1280.0f, 720.0f};
    bool mouseHeld_ = false;
    std::map<std::string, unsigned> holders_;   ///< run button to Source bits
    std::map<std::string, int> touches_;        ///< run button to fingers on it
    std::map<std::string, bool> queued_;        ///< last state queued per run button
    std::map<int64_t, std::string> fingers_;    ///< finger to its run button ("" drives the pointer)
    int64_t pointerFinger_ = -1;                ///< the finger acting as the pointer, -1: none
    std::vector<void*> controllers_;            ///< SDL_GameController handles
};

}  // namespace engine
