#include "engine/platform/SdlWindow.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <algorithm>
#include <cstdlib>

namespace engine {

namespace {

bool set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

bool fail(std::string* error, const std::string& why) {
    if (error) *error = why + ": " + SDL_GetError();
    return false;
}

/// The size the X server gave the window, when SDL runs on X11. Without a window manager
/// a desktop-full-screen window keeps its old size while SDL reports the desktop's.
bool x11Size(SDL_Window* window, int& width, int& height) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    XWindowAttributes a;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a)) return false;
    width = a.width;
    height = a.height;
    return true;
#else
    (void)window;
    (void)width;
    (void)height;
    return false;
#endif
}

}  // namespace

bool SdlWindow::displayAvailable() { return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER"); }

std::unique_ptr<SdlWindow> SdlWindow::open(const Options& o, std::string* error) {
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    // Touch stays touch: the input layer maps fingers itself.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        fail(error, "SDL video");
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                  flags);
    if (!w->window_) {
        fail(error, "cannot open a window");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        fail(error, "no OpenGL 3.3 core context");
        return nullptr;  // the destructor closes the window
    }
    SDL_GL_MakeCurrent(w->window_, static_cast<SDL_GLContext>(w->context_));
    w->vsync_ = o.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!o.vsync) SDL_GL_SetSwapInterval(0);
    if (o.fullScreen) w->setDisplayMode(true, o.width, o.height);
    return w;
}

SdlWindow::~SdlWindow() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::windowSize(int& width, int& height) const {
    // X11 has no scaled points: the window's real pixels are its points.
    if (!x11Size(window_, width, height)) SDL_GetWindowSize(window_, &width, &height);
}

void SdlWindow::drawableSize(int& width, int& height) const {
    if (!x11Size(window_, width, height)) SDL_GL_GetDrawableSize(window_, &width, &height);
}

int SdlWindow::refreshRate() const {
    SDL_DisplayMode mode;
    const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    return SDL_GetCurrentDisplayMode(display, &mode) == 0 ? std::max(mode.refresh_rate, 0) : 0;
}

void SdlWindow::desktopSize(int& width, int& height) const {
    SDL_DisplayMode mode;
    const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    if (SDL_GetDesktopDisplayMode(display, &mode) == 0) {
        width = mode.w;
        height = mode.h;
    } else {
        windowSize(width, height);
    }
}

void SdlWindow::setDisplayMode(bool fullScreen, int width, int height) {
    if (fullScreen) {
        // Desktop full screen: the display keeps its resolution, no mode switch flicker.
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        // Each of these waits for the window system's answer (SDL gives up after 0.1 s
        // when none comes, as when nothing changes): ask only for what differs.
        const bool wasFull = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
        if (wasFull) SDL_SetWindowFullscreen(window_, 0);
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        width = std::max(width, 1);
        height = std::max(height, 1);
        if (wasFull || w != width || h != height) {
            SDL_SetWindowSize(window_, width, height);
            SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
    }
    fullScreen_ = fullScreen;
}

void SdlWindow::swap() { SDL_GL_SwapWindow(window_); }

std::string SdlWindow::driver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

}  // namespace engine
