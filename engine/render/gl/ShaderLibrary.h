#pragma once
#include <string>

#include "engine/render/gl/GlProgram.h"

namespace engine {

/// The renderer's GLSL programs, compiled once per context: the lit surface shader (with
/// and without alpha testing), the shadow-map depth pass, the sky, particles and the
/// interface. Skinned meshes arrive posed (see GlSkinCache). Surface vertex attribute
/// locations: 0 position, 1 normal, 2 texture coordinate; see the sources for the others.
class ShaderLibrary {
public:
    /// Compiles and links everything; false with the first compiler log in `error`.
    bool build(std::string* error);

    GlProgram lit;           ///< lit (or unlit) textured surfaces with fog and the shadow map
    /// The alpha-tested twin of `lit`. Only it may discard: a shader that never discards
    /// lets a software rasteriser test depth before shading.
    GlProgram litCutout;
    GlProgram depth;         ///< shadow-map pass
    GlProgram sky;           ///< full-screen sky gradient and sun
    GlProgram particles;     ///< camera-facing particle quads
    GlProgram ui;            ///< interface quads: rounded rects, textures, glyphs, soft shadows
};

}  // namespace engine
