#pragma once
#include <functional>
#include <initializer_list>
#include <string>

#include "game/simulation/TrackBuilder.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

class ClothingManager;
class PlayerAttributes;
class CountdownController;
class RaceManager;
class RaceStarter;
class SplitsController;

/// The race-only world: the track with its colliders and lines, the racer templates
/// with their outfit catalogue, the race controller and the countdown; no screens,
/// menus, looks or sounds. The Track scene builds its race parts with these same
/// steps, so a race re-run here and a race run in the game cannot drift apart.
class RaceWorld {
public:
    /// World gravity in units/s²: true gravity at half a metre per unit is 19.62; the
    /// racer's own GravityModifier adds the rest, so other bodies fall at 9.81 × 2 too.
    static constexpr float WORLD_GRAVITY = 9.81f;

    /// The racer templates: the player's and the bot's (with its controller).
    struct Templates {
        engine::GameObject* racer = nullptr;
        engine::GameObject* bot = nullptr;
    };
    /// What a race-only world holds.
    struct Handles {
        RaceStarter* starter = nullptr;
        RaceManager* rm = nullptr;
        CountdownController* countdown = nullptr;
        SplitsController* splits = nullptr;
        TrackBuilder::Track track;
        Templates templates;
        ClothingManager* catalogue = nullptr;
    };

    /// Builds a race-only world in `world` (which should be empty): the start procedure,
    /// the race controller and the countdown under "Managers", the track, the racer
    /// parents and templates, and the catalogue. Racers copied from its templates run in
    /// its race without a host.
    static Handles build(engine::World& world);

    // --- The steps, shared with the Track scene ---
    /// Sets the world's gravity.
    static void setGravity(engine::World& world);
    /// A "Splits Controller" under `managers`, then the track wired into `rm` and it.
    static TrackBuilder::Track buildTrack(engine::World& world, RaceManager& rm, engine::GameObject* managers,
                                          SplitsController*& splits, const TrackBuilder::StartFraming& frame = {});
    /// "Racers" with its "Back End" and "Field" children, as `rm`'s racer parents.
    static void buildRacerParents(engine::World& world, RaceManager& rm);
    /// The two templates under an inactive "Templates" object, so they never wake or
    /// join the physics.
    static Templates buildTemplates(engine::World& world);
    /// A "Clothing Manager" under `parent` filled with the game's outfits for the first
    /// template's skeleton; every template's attributes use it and wear the default look,
    /// so every racer copied from them does too.
    static ClothingManager* wireCatalogue(engine::World& world, engine::GameObject* parent,
                                          std::initializer_list<engine::GameObject*> racerTemplates);
    /// A racer as the game loads one: a copy of `racerTemplate` under `parent` tagged `tag`,
    /// with no bests yet, filled by `read` (its record and runs), then wearing, built,
    /// rated and running as that record says. When `read` refuses, the copy is destroyed
    /// and the result is null.
    static engine::GameObject* loadRacer(engine::World& world, const engine::GameObject& racerTemplate,
                                         engine::GameObject* parent, const std::string& tag,
                                         const std::function<bool(PlayerAttributes&)>& read);
};

}  // namespace game
