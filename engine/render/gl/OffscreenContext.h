#pragma once
#include <memory>
#include <string>

namespace engine {

/// An OpenGL 3.3 core context without a window or a display (EGL on the surfaceless
/// platform, as Mesa offers it): for screenshots, render tests and benchmarks. Drawing
/// goes into framebuffer objects; there is no default framebuffer.
class OffscreenContext {
public:
    /// A new context made current on this thread, or nullptr with the reason in `error`
    /// (no EGL, no surfaceless platform, no 3.3 core profile).
    static std::unique_ptr<OffscreenContext> create(std::string* error = nullptr);
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;
    /// Releases and destroys the context.
    ~OffscreenContext();

    /// Ends the surfaceless display and this thread's EGL state, so the driver stops its
    /// worker threads now rather than racing the process's exit. Every context must be
    /// destroyed first; a later `create` initialises the display again.
    static void terminateDisplay();

    /// Makes the context current on this thread again; false when EGL refuses.
    bool makeCurrent();
    /// GL_RENDERER of the context ("llvmpipe (...)" on the software renderer).
    const std::string& rendererName() const { return renderer_; }

private:
    OffscreenContext() = default;
    void* display_ = nullptr;  ///< EGLDisplay
    void* context_ = nullptr;  ///< EGLContext
    std::string renderer_;
};

}  // namespace engine
