#pragma once
#include <string>

#include "engine/render/gl/GlProgram.h"

namespace engine {

/// The renderer's GLSL programs, compiled once per context: the lit surface shader (with
/// and without GPU skinning), the shadow-map depth pass, the sky, particles and the
/// interface. Vertex attribute locations are shared: 0 position, 1 normal, 2 texture
/// coordinate, 3 bone indices, 4 bone weights (surfaces); see the sources for the others.
class ShaderLibrary {
public:
    /// Bones a skinned draw may use; a mesh with more is drawn at its object's pose.
    static constexpr int MAX_BONES = 64;

    /// Compiles and links everything; false with the first compiler log in `error`.
    bool build(std::string* error);

    GlProgram lit;           ///< lit (or unlit) textured surfaces with fog and the shadow map
    GlProgram litSkinned;    ///< the same with bone matrices
    GlProgram depth;         ///< shadow-map pass
    GlProgram depthSkinned;  ///< shadow-map pass with bone matrices
    GlProgram sky;           ///< full-screen sky gradient and sun
    GlProgram particles;     ///< camera-facing particle quads
    GlProgram ui;            ///< interface quads: rounded rects, textures, glyphs, soft shadows
};

}  // namespace engine
