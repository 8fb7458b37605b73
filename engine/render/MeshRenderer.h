#pragma once
#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

/// Draws a static mesh at its object's transform.
class MeshRenderer : public ComponentOf<MeshRenderer, Renderer> {
public:
    /// Axis-aligned world bounds of the mesh as the transform places it; false (and the
    /// outputs untouched) without a mesh or with an empty one.
    bool worldBounds(Vec3& min, Vec3& max) const;

    std::shared_ptr<Mesh> mesh;  ///< shared with colliders and other renderers; null draws nothing
};

}  // namespace engine
