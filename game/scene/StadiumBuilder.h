#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Material;
class World;
}  // namespace engine

namespace game {

class RaceManager;
class SpectatorController;

/// Builds the visible stadium of the Track scene around the track that TrackBuilder lays
/// out: the red running surface with its white lines, markings and lane numbers, the kerb,
/// the infield and the grass around, a stand on each straight with its crowd and cheering
/// spectator figures, the big screen, four floodlight towers, the finish clock, and rows of
/// hurdles (inactive) for every lane of the 100 m. Only looks: the running surface the feet
/// touch is TrackBuilder's ground plane, and nothing here has a collider but the hurdles.
class StadiumBuilder {
public:
    /// What the stadium offers to the scene's other parts.
    struct Stadium {
        engine::GameObject* root = nullptr;  ///< "Stadium"
        /// The running surface's material; the environment themes recolour it.
        std::shared_ptr<engine::Material> trackMaterial;
        /// The big screen's picture: an unlit quad whose main texture the delayed camera sets.
        engine::GameObject* bigScreen = nullptr;
        std::shared_ptr<engine::Material> bigScreenMaterial;
        /// Where the camera that feeds the big screen stands (on the east stand's roof).
        engine::Vec3 bigScreenCameraPosition{0.0f};
        /// Every spectator figure, in creation order.
        std::vector<SpectatorController*> spectators;
        /// "Hurdles 100m": one inactive row per lane, each a child named "Lane <n>".
        engine::GameObject* hurdles = nullptr;
        std::vector<engine::GameObject*> floodlights;
        /// The middle of the infield, on the ground.
        engine::Vec3 centre{0.0f};
    };

    /// Distance of each stand's front wall from the curve centres' x, world units.
    static constexpr float STAND_X = 98.0f;
    /// Length of a stand along its straight, world units.
    static constexpr float STAND_LENGTH = 150.0f;
    /// Render layer of the spectator figures: the big screen's camera leaves them out, as
    /// they would be a few pixels on its small picture.
    static constexpr int CROWD_LAYER = 9;
    /// Render layer of the lane lines and the kerb: a tenth of a unit wide, under half a
    /// pixel on the big screen's picture, whose camera leaves them out. The start and
    /// finish lines and the lane numbers stay on the default layer.
    static constexpr int FINE_PAINT_LAYER = 10;
    /// The lane lines and the kerb are each drawn in three pieces ("Curve 2" with the
    /// extension, "Straights", "Curve 1": children of "Lane Lines" and "Kerb"), each only
    /// within this distance of the camera, world units: further off they are under two thirds
    /// of a pixel wide on a 720-line picture, and a view down a straight leaves out the far curve.
    static constexpr float FINE_PAINT_DISTANCE = 100.0f;
    /// Spectator figures per row and rows per stand (on tiers 0 and 2).
    static constexpr int FIGURES_PER_ROW = 24;
    static constexpr int FIGURE_ROWS = 2;
    /// Bones a crowd batch takes: four places along the stand (25 m) of both rows, body
    /// and two arms each, so a view culls most of a stand they see only part of.
    static constexpr int CROWD_BATCH_BONES = 24;
    /// Beyond this distance from the camera (world units) a crowd batch is drawn with its
    /// figures' far form: there a figure is about twenty pixels tall on a 720-line picture.
    static constexpr float CROWD_FAR_DISTANCE = 90.0f;
    /// The 100 m hurdles: ten per lane, the first 13 m from the start, 8.5 m apart.
    static constexpr int HURDLES_PER_LANE = 10;
    static constexpr float FIRST_HURDLE_M = 13.0f;
    static constexpr float HURDLE_SPACING_M = 8.5f;

    /// Builds the stadium under a new root object "Stadium".
    static Stadium build(engine::World& world);
    /// One hurdle under `parent`: its mesh, three box colliders (bar, right and left stick, all
    /// on the hurdle's own object) and a wired HurdleController; tag "Hurdle".
    static engine::GameObject* makeHurdle(engine::World& world, engine::GameObject* parent,
                                          std::shared_ptr<engine::Material> material);
    /// The 100 m hurdles of lane `lane` under a new object "Lane <lane>" under `parent`,
    /// each facing down the lane.
    static engine::GameObject* hurdleRow(engine::World& world, engine::GameObject* parent, int lane,
                                         std::shared_ptr<engine::Material> material);
    /// Gives every starting block the race controller holds a block mesh and material.
    static void dressStartingBlocks(RaceManager& rm);

private:
    static void buildTrack(engine::World& world, Stadium& s);
    static void buildStand(engine::World& world, Stadium& s, bool east);
    static void buildBigScreen(engine::World& world, Stadium& s);
    static void buildFloodlights(engine::World& world, Stadium& s);
};

}  // namespace game
