#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

/// An on-screen button of the touch-control layer: while the pointer holds it down,
/// the input's named button (Input::getButton) is held from the next frame on.
class VirtualButton : public ComponentOf<VirtualButton>, public PointerHandler {
public:
    /// The name the game asks the input for ("R", "L").
    std::string buttonName;
    /// The pointer holds it now.
    bool held() const { return held_; }

    void onPointerDown(Vec2 canvasPoint) override;
    void onPointerUp(Vec2 canvasPoint) override;
    void onDisable() override;

private:
    bool held_ = false;
};

}  // namespace engine
