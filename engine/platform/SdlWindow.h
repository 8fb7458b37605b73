#pragma once
#include <memory>
#include <string>

typedef struct SDL_Window SDL_Window;

namespace engine {

/// The game's window: SDL2 with an OpenGL 3.3 core context, high-DPI aware, vertical
/// sync on where the driver allows. It switches between a window of a given size and
/// full screen at the desktop resolution. One per process; SDL's video must not be in
/// use elsewhere.
class SdlWindow {
public:
    /// How the window opens.
    struct Options {
        std::string title = "sprint";
        int width = 1280;     ///< window size in screen points, > 0
        int height = 720;
        bool fullScreen = false;  ///< full screen at the desktop resolution instead
        bool vsync = true;
        bool hidden = false;  ///< no window on screen (tests)
    };

    /// True when SDL can show windows here: a display server is named in the environment
    /// (DISPLAY, WAYLAND_DISPLAY) or a video driver was asked for with SDL_VIDEODRIVER.
    /// SDL's own fallback to an off-screen driver does not count.
    static bool displayAvailable();
    /// Opens the window and makes its context current; nullptr with SDL's reason in `error`.
    static std::unique_ptr<SdlWindow> open(const Options& options, std::string* error = nullptr);
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;
    /// Closes the window, its context and SDL's video.
    ~SdlWindow();

    /// Size in screen points (what mouse and touch report); on X11 the size the server
    /// really gave the window (a full-screen request without a window manager leaves it).
    void windowSize(int& width, int& height) const;
    /// Size in pixels of the picture (larger than the window on high-DPI screens); on X11
    /// the window's real size, as windowSize.
    void drawableSize(int& width, int& height) const;
    /// The desktop resolution of the window's display, pixels.
    void desktopSize(int& width, int& height) const;
    /// Refresh rate of the window's display in hertz; 0 when SDL does not know it.
    int refreshRate() const;
    /// Full screen at the desktop resolution, or a centred window of `width` × `height` points.
    void setDisplayMode(bool fullScreen, int width, int height);
    /// True while full screen.
    bool fullScreen() const { return fullScreen_; }
    /// Shows the drawn picture (waits for the display's refresh with vsync).
    void swap();
    /// Whether vertical sync took effect.
    bool vsync() const { return vsync_; }
    /// SDL's video driver in use ("x11", "wayland", ...).
    std::string driver() const;
    /// The SDL window, for event filtering.
    SDL_Window* handle() const { return window_; }

private:
    SdlWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  ///< SDL_GLContext
    bool fullScreen_ = false;
    bool vsync_ = false;
};

}  // namespace engine
