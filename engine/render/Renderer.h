#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {

/// What every drawable component has: its materials (one per sub-mesh, shared, never
/// copied implicitly), shadow flags and a layer that cameras filter by. Drawn only while
/// active and enabled.
class Renderer : public Component {
public:
    /// Every material; entry i draws sub-mesh i.
    const std::vector<std::shared_ptr<Material>>& materials() const { return materials_; }
    void setMaterials(std::vector<std::shared_ptr<Material>> m) { materials_ = std::move(m); }
    /// The first material, or null when there is none. The shared object itself: take
    /// Material::instance() first to change one renderer's look alone.
    const std::shared_ptr<Material>& material() const;
    /// Replaces the first material (adds it when there is none).
    void setMaterial(std::shared_ptr<Material> m);

    /// Layer bit tested against Camera::cullingMask.
    uint32_t layerMask() const { return 1u << (layer & 31); }

    bool castShadows = true;     ///< the renderer draws it into shadow maps
    bool receiveShadows = true;  ///< shadows of others fall on it
    int layer = 0;  ///< in [0, 31]
    /// Beyond this distance (world units) from a camera to the nearest of its bounds, that
    /// camera draws neither it nor its shadow: for detail too fine to show from further off.
    /// 0 (the default): drawn at any distance. Renderers without bounds ignore it.
    float drawDistance = 0.0f;

private:
    std::vector<std::shared_ptr<Material>> materials_;
};

}  // namespace engine
