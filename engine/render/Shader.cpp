/*
 * Stores a shader's name, default queue and depth behaviour; the two factories differ only in the
 * queue they pass on.
 */
#include "engine/render/Shader.h"

namespace engine {

Shader::Shader(std::string name, int renderQueue, bool drawsOnTop)
    : name_(std::move(name)), renderQueue_(renderQueue), drawsOnTop_(drawsOnTop) {}

Shader Shader::opaque(std::string name) { return Shader(std::move(name), RENDER_QUEUE_OPAQUE); }

Shader Shader::transparent(std::string name) { return Shader(std::move(name), RENDER_QUEUE_TRANSPARENT); }

}  // namespace engine
