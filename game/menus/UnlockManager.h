#pragma once
#include <string>

#include "engine/scene/Component.h"

namespace game {

class GlobalController;

/// Ranks per event, the unlocks they bring (events, character slots) and the
/// announcement window.
class UnlockManager : public engine::ComponentOf<UnlockManager> {
public:
    GlobalController* gc = nullptr;  ///< scene

    /// At start-up, with the stored "Character Slots".
    void init(int characterSlots);
    /// A new user best: rank, unlocks and the announcement.
    void updateUnlocks(int raceEvent, float time);
    /// A racer was created: one slot fewer.
    void fillCharacterSlot();
    /// A racer was deleted: one slot more.
    void unlockCharacterSlot();

    void remapReferences(const engine::CloneMap& map) override;
};

}  // namespace game
