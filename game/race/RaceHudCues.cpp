/*
 * Tints HUD images from the state of the race, writing either the amber cue or the image's own
 * colour on each update. start() has to run first, because the colours it stores are what update()
 * writes while a cue is off. The two queries only read the race.
 */
#include "game/race/RaceHudCues.h"

#include "engine/ui/Image.h"
#include "game/race/RaceManager.h"
#include "game/racer/PlayerAnimationV2.h"
#include "game/racer/RacerFootV2.h"

namespace game {

void RaceHudCues::start() {
    if (energyFrame) frameColor_ = energyFrame->color;
    if (runButtonR) buttonColorR_ = runButtonR->color;
    if (runButtonL) buttonColorL_ = runButtonL->color;
}

bool RaceHudCues::leaningTooFar() const {
    if (!raceManager || raceManager->viewMode != RaceManager::VIEW_MODE_LIVE) return false;
    const PlayerAnimationV2* p = raceManager->playerAnim;
    if (!p || p->mode != PlayerAnimationV2::Run || p->finished || !p->rightFootScript) return false;
    // The same lean measure the power rule reads.
    return p->rightFootScript->leanMagnitude > p->leanThreshold;
}

bool RaceHudCues::marksLeadButton(bool rightButton) const {
    if (!raceManager || raceManager->viewMode != RaceManager::VIEW_MODE_LIVE) return false;
    if (raceManager->raceStatus != RaceManager::STATUS_SET) return false;
    const PlayerAnimationV2* p = raceManager->playerAnim;
    // leadLeg 1 marks the right button and any other value the left, so in set one of the two is
    // lit.
    return p && p->mode == PlayerAnimationV2::Set && (p->leadLeg == 1) == rightButton;
}

void RaceHudCues::show(engine::Image* image, bool on, const engine::Color& normal) {
    // Written on every update, so a colour set elsewhere lasts only until the next one.
    if (image) image->color = on ? AMBER : normal;
}

void RaceHudCues::update() {
    show(energyFrame, leaningTooFar(), frameColor_);
    show(runButtonR, marksLeadButton(true), buttonColorR_);
    show(runButtonL, marksLeadButton(false), buttonColorL_);
}

// Only the pointers need remapping; the stored colours are plain values.
void RaceHudCues::remapReferences(const engine::CloneMap& map) {
    map.remap(raceManager);
    map.remap(energyFrame);
    map.remap(runButtonR);
    map.remap(runButtonL);
}

}  // namespace game
