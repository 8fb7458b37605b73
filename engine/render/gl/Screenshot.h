#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class GlRenderer;
class World;

/// Pictures of a world as the window would show it (every camera, then the interface),
/// drawn off-screen at any size: for `sprint script`, tests and documentation. Works
/// without a display on the software renderer.
class Screenshot {
public:
    /// Draws `world` at `width` × `height` into an off-screen framebuffer with the
    /// process's own off-screen context and renderer (made on first use; the world's
    /// interface then measures with the real fonts) and writes it to `pngPath`. False,
    /// with the reason in `error`, when there is no OpenGL, the size is not positive or
    /// the file cannot be written. Call from the thread that made the first call.
    static bool capture(World& world, int width, int height, const std::string& pngPath, std::string* error = nullptr);
    /// The same picture as RGBA8 rows from the top; empty with the reason in `error` on failure.
    static std::vector<uint8_t> captureRgba(World& world, int width, int height, std::string* error = nullptr);
    /// Draws with `renderer` (its context current) into a framebuffer of its own and reads
    /// it back: RGBA8, rows from the top, alpha opaque.
    static std::vector<uint8_t> render(GlRenderer& renderer, World& world, int width, int height);
    /// Reads the bound framebuffer's `width` × `height` pixels (the window's back buffer
    /// before the swap): RGBA8, rows from the top, alpha opaque.
    static std::vector<uint8_t> readFramebuffer(int width, int height);
    /// Writes RGBA8 rows from the top as a PNG file; false when it cannot be written.
    static bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
    /// The process's off-screen renderer, made on first use with its context current;
    /// nullptr with the reason in `error` when no OpenGL context can be made.
    static GlRenderer* offscreenRenderer(std::string* error = nullptr);
    /// Destroys the off-screen renderer and context and ends the display, joining the
    /// driver's threads; call once before the process exits, from the drawing thread.
    /// A later capture makes a new session.
    static void shutdown();
};

}  // namespace engine
