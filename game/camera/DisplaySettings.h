#pragma once
#include <cstdint>
#include <string_view>

namespace game {

/// The display mode the game asks for, as plain data free of the engine so that any
/// window back-end can read it. The window layer reports the desktop resolution in
/// `screenWidth`/`screenHeight` before the camera's init and applies the request whenever
/// `revision` has changed since it last looked.
class DisplaySettings {
public:
    /// The two stored "Display Mode" texts; any other text means full screen.
    static constexpr const char* WINDOWED = "Windowed";
    static constexpr const char* FULL_SCREEN = "Full screen";
    /// Size of the window in windowed mode, pixels.
    static constexpr int WINDOWED_WIDTH = 1280;
    static constexpr int WINDOWED_HEIGHT = 720;
    /// Refresh rate asked for in both modes, Hz.
    static constexpr int REFRESH_RATE = 60;

    /// Records a request for `displayMode`: "Windowed" gives a 1280 × 720 window, anything
    /// else exclusive full screen at the screen resolution; both at 60 Hz, with no frame-rate
    /// target and no vertical sync. Bumps `revision`.
    void request(std::string_view displayMode);

    /// Exclusive full screen when true, a window otherwise.
    bool fullScreen = true;
    /// Requested output size in pixels, both > 0.
    int width = 1920;
    int height = 1080;
    /// Requested refresh rate, Hz.
    int refreshRate = REFRESH_RATE;
    /// Frame-rate target of the renderer; -1: none (draw as fast as the display allows).
    int targetFrameRate = -1;
    /// Vertical sync interval in display refreshes; 0: off.
    int vSyncCount = 0;
    /// The desktop resolution in pixels, reported by the window layer; both > 0.
    int screenWidth = 1920;
    int screenHeight = 1080;
    /// Increases by one on every request, so the window layer knows to apply it.
    uint64_t revision = 0;
};

}  // namespace game
