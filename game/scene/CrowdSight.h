#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "game/assets/SpectatorRig.h"

namespace engine {
class Animator;
class Camera;
class SkinnedMeshRenderer;
}  // namespace engine

namespace game {

/// Tells the crowd's figures whether any camera can see them, so a figure no camera shows
/// (most of a stand, from the track) keeps its clock and cheer but leaves its bones as they
/// are. A figure is seen while the bounds of any batch holding one of its bones, widened
/// by SIGHT_MARGIN, lie in the view of an active camera that draws that batch's layer.
/// Does nothing in a world that is not drawn (the figures are not posed there at all).
class CrowdSight : public engine::ComponentOf<CrowdSight> {
public:
    /// The bool animation parameter set on a figure no camera sees (never set: seen).
    static constexpr const char* UNSEEN = SpectatorRig::UNSEEN;
    /// World units added to a batch's bounds: covers a frame of camera motion, and the
    /// shadows the figures throw into a view they stand just outside of.
    static constexpr float SIGHT_MARGIN = 16.0f;

    /// Watches `batch`: its figures are the animators on its bones or their ancestors.
    /// Null is ignored.
    void watch(engine::SkinnedMeshRenderer* batch);

    /// Works out which figures are seen from the cameras as they stand now.
    void lateUpdate() override;
    /// Points the batches and figures of a copy at the copied components.
    void remapReferences(const engine::CloneMap& map) override;

private:
    struct Figure {
        engine::Animator* animator;  ///< never null
        bool seen = true;  ///< as last told to the animator
    };
    struct Batch {
        engine::SkinnedMeshRenderer* renderer;
        std::vector<size_t> figures;  ///< indices into figures_, each once
    };
    void findCameras();

    std::vector<Figure> figures_;
    std::vector<Batch> batches_;
    std::vector<engine::Camera*> cameras_;  ///< every camera of the world, found again when its objects change
    uint64_t camerasFoundAt_ = UINT64_MAX;  ///< World::hierarchyVersion when cameras_ was found
    std::vector<char> seen_;                ///< per figure this frame: some camera sees it (kept to spare allocations)
};

}  // namespace game
