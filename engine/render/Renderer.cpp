/*
 * Reads and replaces the front entry of the material list; entries for further sub-meshes stay as
 * they are.
 */
#include "engine/render/Renderer.h"

namespace engine {

const std::shared_ptr<Material>& Renderer::material() const {
    // Static because a reference is returned: it must outlive the call even when the list is
    // empty.
    static const std::shared_ptr<Material> none;
    return materials_.empty() ? none : materials_.front();
}

void Renderer::setMaterial(std::shared_ptr<Material> m) {
    if (materials_.empty())
        materials_.push_back(std::move(m));
    else
        materials_.front() = std::move(m);
}

}  // namespace engine
