/*
 * Each query walks from the object itself up through its parents and reads the enabled groups on
 * the way. Nothing is cached, so a changed group counts from the next query on.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"

namespace engine {

float CanvasGroup::effectiveAlpha(const GameObject& o) {
    // With no group the result stays 1; nested alphas of 0.5 and 0.5 give 0.25.
    float a = 1.0f;
    for (const GameObject* p = &o; p; p = p->parent())
        for (CanvasGroup* g : p->getComponents<CanvasGroup>())
            if (g->enabled()) a *= clamp01(g->alpha);
    return a;
}

bool CanvasGroup::allowsInteraction(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        for (CanvasGroup* g : p->getComponents<CanvasGroup>())
            if (g->enabled() && !g->interactable) return false;
    return true;
}

bool CanvasGroup::allowsRaycasts(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        for (CanvasGroup* g : p->getComponents<CanvasGroup>())
            if (g->enabled() && !g->blocksRaycasts) return false;
    return true;
}

}  // namespace engine
