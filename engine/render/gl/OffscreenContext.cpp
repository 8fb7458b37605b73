/*
 * Opens an OpenGL 3.3 core context without a window, through EGL's surfaceless platform. create()
 * takes the EGL steps in their required order, reports the first that fails and returns with the
 * context current on the calling thread. Destroying the object ends just its context;
 * terminateDisplay() is a separate last step for the display that all of them share.
 */
#include "engine/render/gl/OffscreenContext.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

namespace engine {

namespace {

bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// Spaces around both strings make it match whole names, not the start of a longer one. The list is
// null when the query failed.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    const std::string all = std::string(" ") + list + " ";
    return all.find(std::string(" ") + name + " ") != std::string::npos;
}

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::create(std::string* error) {
    if (!epoxy_has_egl()) {
        fail(error, "no EGL library");
        return nullptr;
    }
    // Asked without a display, this lists what EGL itself supports, which must be known before a
    // platform display is requested.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        fail(error, "EGL has no surfaceless platform");
        return nullptr;
    }
    EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        fail(error, "cannot initialise the surfaceless EGL display");
        return nullptr;
    }
    // Must precede eglCreateContext: EGL's default API is OpenGL ES.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        fail(error, "EGL has no desktop OpenGL");
        return nullptr;
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                     EGL_NONE};
    // With neither config nor surface there is no default framebuffer, so drawing needs a
    // framebuffer object.
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        fail(error, "cannot create an OpenGL 3.3 core context");
        return nullptr;
    }
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        eglDestroyContext(display, context);
        fail(error, "cannot make the OpenGL context current");
        return nullptr;
    }
    std::unique_ptr<OffscreenContext> c(new OffscreenContext());
    c->display_ = display;
    c->context_ = context;
    // glGetString needs a current context, so the name is read only now.
    const GLubyte* name = glGetString(GL_RENDERER);
    c->renderer_ = name ? reinterpret_cast<const char*>(name) : "unknown";
    return c;
}

OffscreenContext::~OffscreenContext() {
    EGLDisplay display = static_cast<EGLDisplay>(display_);
    // Releases whichever context is current on this thread, so another one in use here needs
    // makeCurrent() afterwards. A context still current would not be destroyed at once.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    // The display stays initialised: EGL shares it across the process, and other
    // contexts may still live on it.
    eglDestroyContext(display, static_cast<EGLContext>(context_));
}

// Gets the same display as create() by asking with the same arguments. Termination invalidates it
// for every context, so call this after the last OffscreenContext is gone.
void OffscreenContext::terminateDisplay() {
    if (!epoxy_has_egl()) return;
    EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display != EGL_NO_DISPLAY) eglTerminate(display);
    eglReleaseThread();
}

// Being current is per thread, and EGL refuses a context that is current on another one; the
// result is then false.
bool OffscreenContext::makeCurrent() {
    return eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE,
                          static_cast<EGLContext>(context_)) == EGL_TRUE;
}

}  // namespace engine
