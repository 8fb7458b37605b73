#pragma once
// A racer from the template wearing the game's own clothing catalogue, in a world of its own.
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/assets/ClothingCatalogue.h"
#include "game/attributes/ClothingManager.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/scene/RacerTemplate.h"

namespace sprint_test {

struct LooksTestWorld {
    engine::World world;
    engine::GameObject* racer = nullptr;
    game::PlayerAttributes* att = nullptr;
    game::ClothingManager* catalogue = nullptr;

    explicit LooksTestWorld(uint64_t seed = 5) : world(seed) {
        racer = game::RacerTemplate::build(world);
        att = racer->getComponent<game::PlayerAttributes>();
        catalogue = world.createObject("Clothing Manager")->addComponent<game::ClothingManager>();
        game::ClothingCatalogue::fill(*catalogue, *att->smr_dummy);
        att->clothingManager = catalogue;
    }

    /// The catalogue's last mesh index of `article`.
    int lastMesh(const char* article) const { return int(catalogue->meshList(article)->size()) - 1; }
};

}  // namespace sprint_test
