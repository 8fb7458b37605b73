#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace engine {
class SkinnedMeshRenderer;
}

namespace game {

/// The racer's seven clothing layers as skinned meshes made for the racer template's
/// skeleton. Every part is shaped in the space of the bone that carries it and sized from
/// the skeleton's own joint offsets, so bone scales show on the body: a wider torso, a
/// thicker neck, broader legs and feet.
///
/// Each list is in catalogue order. top and bottoms: short (0), long (1), a third cut (2);
/// shoes: spikes, high-tops, racing flats; socks: low, high, none; headband: thin, wide,
/// none; sleeve: left arm, right arm, none. "None" entries are meshes without triangles.
class RacerModel {
public:
    /// Where the skeleton's bones are: their bind matrices in the layer's mesh space, the
    /// index of each named bone (-1 when the skeleton lacks it) and the joint offsets the
    /// parts are sized from, each in its parent bone's space.
    struct Skeleton {
        std::vector<engine::Mat4> boneToMesh;
        int torso = -1, neck = -1, head = -1;
        int thighRight = -1, shinRight = -1, footRight = -1;
        int thighLeft = -1, shinLeft = -1, footLeft = -1;
        int upperArmRight = -1, lowerArmRight = -1, upperArmLeft = -1, lowerArmLeft = -1;
        engine::Vec3 neckInTorso{0.0f, 0.95f, 0.0f};
        engine::Vec3 headInNeck{0.0f, 0.22f, 0.0f};
        engine::Vec3 shoulderInTorso{0.42f, 0.85f, 0.0f};  ///< the right shoulder; the left mirrors it
        engine::Vec3 elbowInUpperArm{0.0f, -0.6f, 0.0f};
        engine::Vec3 kneeInThigh{0.0f, -0.95f, 0.0f};
        engine::Vec3 ankleInShin{0.0f, -0.85f, 0.1f};
        /// True when all thirteen proportion bones were found.
        bool complete() const;
    };

    /// The skeleton `layer` is bound to, as it stands now (its bones in `layer`'s space;
    /// joint offsets read from the bones that exist, template defaults otherwise).
    static Skeleton skeletonOf(const engine::SkinnedMeshRenderer& layer);

    /// The body with its skin: the torso from just under the collar (every outfit covers the
    /// rest), neck, head with nose and ears, arms and hands, legs, feet.
    static std::vector<std::shared_ptr<engine::Mesh>> dummyMeshes(const Skeleton& s);
    /// The whole racer's outline in few triangles, for its shadow: the torso closed from
    /// the crotch to the collar, the limbs, the bare head without its small details, feet
    /// the size of shoes. On the same bones and bind poses as the layers.
    static std::shared_ptr<engine::Mesh> shadowMesh(const Skeleton& s);
    /// Singlet (short), long-sleeved shirt (long), tee (short sleeves).
    static std::vector<std::shared_ptr<engine::Mesh>> topMeshes(const Skeleton& s);
    /// Shorts (short), tights (long), briefs.
    static std::vector<std::shared_ptr<engine::Mesh>> bottomsMeshes(const Skeleton& s);
    static std::vector<std::shared_ptr<engine::Mesh>> shoesMeshes(const Skeleton& s);
    static std::vector<std::shared_ptr<engine::Mesh>> socksMeshes(const Skeleton& s);
    static std::vector<std::shared_ptr<engine::Mesh>> headbandMeshes(const Skeleton& s);
    static std::vector<std::shared_ptr<engine::Mesh>> sleeveMeshes(const Skeleton& s);
};

}  // namespace game
