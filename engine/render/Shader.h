#pragma once
#include <string>

namespace engine {

/// Names a shader program of the renderer and carries what the data model must know of
/// it: the render queue materials get by default and whether it draws over everything.
/// The renderer maps the name to its program; the data model never compiles anything.
class Shader {
public:
    /// Render queues: lower queues draw first; above TRANSPARENT_FROM blending applies.
    static constexpr int RENDER_QUEUE_BACKGROUND = 1000;
    static constexpr int RENDER_QUEUE_OPAQUE = 2000;
    static constexpr int RENDER_QUEUE_ALPHA_TEST = 2450;
    static constexpr int RENDER_QUEUE_TRANSPARENT = 3000;
    static constexpr int RENDER_QUEUE_OVERLAY = 4000;
    /// Queues from here on are drawn back to front after every opaque queue.
    static constexpr int TRANSPARENT_FROM = 2501;
    /// The name of the default lit shader, which understands the blending properties of Material.
    static constexpr const char* STANDARD = "Standard";

    /// The default lit opaque shader.
    Shader() = default;
    /// A shader named `name` whose materials default to `renderQueue`; `drawsOnTop` turns the
    /// depth test off so it shows through everything in front of it.
    explicit Shader(std::string name, int renderQueue = RENDER_QUEUE_OPAQUE, bool drawsOnTop = false);

    /// An opaque shader (queue 2000).
    static Shader opaque(std::string name);
    /// A blended shader (queue 3000).
    static Shader transparent(std::string name);

    /// The renderer's program name.
    const std::string& name() const { return name_; }
    /// The queue materials with this shader get unless they set their own.
    int renderQueue() const { return renderQueue_; }
    /// Drawn without the depth test, over everything.
    bool drawsOnTop() const { return drawsOnTop_; }
    /// Its default queue is one of the transparent queues.
    bool isTransparent() const { return renderQueue_ >= TRANSPARENT_FROM; }

    /// Same name, queue and depth behaviour.
    bool operator==(const Shader& o) const = default;

private:
    std::string name_ = STANDARD;
    int renderQueue_ = RENDER_QUEUE_OPAQUE;
    bool drawsOnTop_ = false;
};

}  // namespace engine
