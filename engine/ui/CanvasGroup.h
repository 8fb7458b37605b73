#pragma once
#include "engine/scene/Component.h"

namespace engine {

class GameObject;

/// An opacity group: fades, locks or hides from the pointer its object and everything
/// under it. Groups nest: alphas multiply, and any group that is not interactable (or
/// does not block raycasts) wins over the groups below it. Disabled groups count for nothing.
class CanvasGroup : public ComponentOf<CanvasGroup> {
public:
    /// Opacity in [0, 1] multiplied into every graphic below (0 clear, 1 opaque).
    float alpha = 1.0f;
    /// false: no button, slider, field or drop-down below takes pointer input or clicks.
    bool interactable = true;
    /// false: graphics below are invisible to the pointer, which reaches what lies beneath.
    bool blocksRaycasts = true;

    /// Product of the alphas (each clamped to [0, 1]) of the enabled groups on `o` and its ancestors.
    static float effectiveAlpha(const GameObject& o);
    /// No enabled group on `o` or an ancestor is non-interactable.
    static bool allowsInteraction(const GameObject& o);
    /// No enabled group on `o` or an ancestor has blocksRaycasts off.
    static bool allowsRaycasts(const GameObject& o);
};

}  // namespace engine
