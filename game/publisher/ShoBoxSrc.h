#pragma once
#include "engine/scene/Component.h"

namespace game {

/// Marks an interface panel that asks for the treasure-box offer (AdEventUtils::BaoXiang) each
/// time it becomes active.
class ShoBoxSrc : public engine::ComponentOf<ShoBoxSrc> {
public:
    /// One call per activation of the panel.
    void onEnable() override;
};

}  // namespace game
