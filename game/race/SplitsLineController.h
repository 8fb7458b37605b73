#pragma once
#include "engine/scene/Component.h"

namespace game {

class SplitsController;

/// A split line trigger: hands every chest that crosses it to the split box.
class SplitsLineController : public engine::ComponentOf<SplitsLineController> {
public:
    SplitsController* sc = nullptr;  ///< scene

    void onTriggerEnter(engine::Collider& other) override;
    void remapReferences(const engine::CloneMap& map) override;
};

}  // namespace game
