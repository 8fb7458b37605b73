#pragma once
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace engine {
class Texture;
}

namespace game {

/// Meshes and textures of the stadium around the track: the stands and their crowd, the
/// spectator figures, the big screen, the floodlights, hurdles, starting blocks and the
/// finish clock. World units; each mesh in its own object's space as documented.
class StadiumMeshes {
public:
    /// A stand's tiers: each STAND_TIER_DEPTH deep and STAND_TIER_RISE higher than the one in
    /// front, the first STAND_FRONT_HEIGHT above the ground.
    static constexpr int STAND_TIERS = 10;
    static constexpr float STAND_TIER_DEPTH = 3.0f;
    static constexpr float STAND_TIER_RISE = 1.2f;
    static constexpr float STAND_FRONT_HEIGHT = 1.6f;
    /// Colours in the spectator atlas: shirts and skin tones.
    static constexpr int SHIRTS = 8, SKINS = 3;
    /// Where a figure's arm hangs from, in its body's space (the right arm; the left mirrors x).
    static constexpr float SHOULDER_X = 0.46f, SHOULDER_Y = 2.5f;
    /// Height of a hurdle's top (0.838 m), world units.
    static constexpr float HURDLE_HEIGHT = 1.676f;
    /// Width of a hurdle's bar across the lane.
    static constexpr float HURDLE_WIDTH = 2.36f;

    /// The concrete tiers of a stand `length` long: local x away from the track (from 0, its
    /// front wall), y up, z along the stand (centred).
    static std::shared_ptr<engine::Mesh> standTiers(float length);
    /// The seat rows on top of the tiers, for the crowd texture: u across a tier, v along the
    /// stand (one unit per 8 world units).
    static std::shared_ptr<engine::Mesh> standSeats(float length);
    /// Back wall, columns and roof over the upper tiers.
    static std::shared_ptr<engine::Mesh> standRoof(float length);
    /// The point on tier `tier`'s seat row at `along` (local z), in stand space.
    static engine::Vec3 tierSeat(int tier, float along);

    /// A spectator figure standing on its origin, facing +z: legs, torso and head coloured by
    /// atlas texels (shirt 0 to SHIRTS - 1, skin 0 to SKINS - 1); the arms are separate.
    static std::shared_ptr<engine::Mesh> spectatorBody(int shirt, int skin);
    /// One arm hanging down from its shoulder pivot at the origin: sleeve and hand.
    static std::shared_ptr<engine::Mesh> spectatorArm(int shirt, int skin);
    /// The same figure as seen from far away (wedges for blocks, one for a head), for the
    /// same bones: body and one arm, which is all sleeve.
    static std::shared_ptr<engine::Mesh> spectatorBodyFar(int shirt, int skin);
    static std::shared_ptr<engine::Mesh> spectatorArmFar(int shirt);
    /// The atlas the figures are coloured from.
    static std::shared_ptr<engine::Texture> spectatorAtlas();
    /// A seated crowd seen from afar: heads and shirts on blue seats; tiles along v.
    static std::shared_ptr<engine::Texture> crowdTexture();

    /// The big screen's frame and legs for a picture `width` × `height`: the picture's centre
    /// at the origin in the plane z = 0, facing +z, the legs down to y = -bottom.
    static std::shared_ptr<engine::Mesh> bigScreenFrame(float width, float height, float bottom);
    /// The picture: a quad in front of the frame facing +z, uv (0, 0) at the viewer's lower left.
    static std::shared_ptr<engine::Mesh> screenQuad(float width, float height);

    /// A floodlight tower `height` tall on its origin, its lamp bank at the top facing +z and
    /// tilted down towards the track.
    static std::shared_ptr<engine::Mesh> floodlightTower(float height);
    /// The glowing lamp faces of that bank, in the same space.
    static std::shared_ptr<engine::Mesh> floodlightLamps(float height);

    /// A hurdle standing on its origin: the bar across x at HURDLE_HEIGHT, its feet pointing
    /// back along -z towards the runner who comes to it.
    static std::shared_ptr<engine::Mesh> hurdle();
    /// Its bar's banded texture.
    static std::shared_ptr<engine::Texture> hurdleTexture();
    /// A starting block within the block's collider box (0.9 × 0.3 × 1.4 around its origin):
    /// a rail and two slanted pedals, the rear one on the left.
    static std::shared_ptr<engine::Mesh> startingBlock();
    /// The finish clock: a post and a display box facing +z, standing on its origin.
    static std::shared_ptr<engine::Mesh> finishClock();
};

}  // namespace game
