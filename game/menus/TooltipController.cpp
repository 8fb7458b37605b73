/*
 * Sizes a text box to its text, keeps it beside the pointer and fills it with progression texts.
 * The showUnlockReq overloads take goal lists or a rank line that UnlockManager has already built,
 * then call show and setText. setText resizes the tooltip's rect, and update reads that size on
 * every call to decide on which side of the pointer the box fits. Scene references are tested for
 * null before use, so a partly wired tooltip does less instead of crashing.
 */
#include "game/menus/TooltipController.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "game/menus/UnlockManager.h"
#include "game/race/RaceManager.h"

namespace game {

void TooltipController::show(float time) {
    if (text) text->gameObject().setActive(true);
    if (backgroundImage) backgroundImage->gameObject().setActive(true);
    // The callers in this class pass -1, which leaves the text up until hide is called; 0 still
    // starts a sequence.
    if (time > -1.0f) startSequence(hideAfterDelay(time));
}

void TooltipController::hide() {
    if (text) text->gameObject().setActive(false);
    if (backgroundImage) backgroundImage->gameObject().setActive(false);
}

// Only the text object decides; without a text this is false even if the background is active.
bool TooltipController::isShown() const { return text && text->gameObject().activeSelf(); }

void TooltipController::setText(const std::string& str) {
    if (!text) return;
    text->setText(str);
    // Measured after the new text is set, because the size depends on it. A text of 100 x 40 with
    // the default padding gives a box of 132 x 60.
    engine::Vec2 size = text->preferredSize();
    if (auto* r = text->gameObject().getComponent<engine::RectLayout>()) r->setSize(size);
    engine::Vec2 box = size + padding;
    if (backgroundRect) backgroundRect->setSize(box);
    if (tooltipRect) tooltipRect->setSize(box);
}

engine::Sequence TooltipController::hideAfterDelay(float time) {
    co_await engine::waitSeconds(time);
    hide();
}

void TooltipController::showUnlockReq(int raceEvent) {
    UnlockManager* um = unlockManager;
    if (!um) return;
    const std::vector<std::string>* requirement = nullptr;
    switch (raceEvent) {
        case RaceManager::RACE_EVENT_200M: requirement = &um->unlockReqList_200m; break;
        case RaceManager::RACE_EVENT_400M: requirement = &um->unlockReqList_400m; break;
        case RaceManager::RACE_EVENT_60M: requirement = &um->unlockReqList_60m; break;
        case RaceManager::RACE_EVENT_100M: break;
        default: return;
    }
    // 100m leaves requirement null and so goes straight to the rank text. An open event without a
    // rank changes nothing, so whatever was shown before stays.
    if (requirement && !um->isUnlocked(raceEvent)) {
        show(-1.0f);
        setText(formatListToUnlockText(*requirement));
        return;
    }
    if (um->rankOf(raceEvent) > UnlockManager::NONE) {
        show(-1.0f);
        setText(um->getCurrentRankString(raceEvent));
    }
}

void TooltipController::showUnlockReq(const std::string& thingToUnlock) {
    UnlockManager* um = unlockManager;
    if (!um || thingToUnlock != UnlockManager::CHARACTER_SLOT) return;
    show(-1.0f);
    setText("槽: " + std::to_string(um->characterSlots) + "\n\n" +
            formatListToUnlockText(um->unlockReqList_characterSlot));
}

std::string TooltipController::formatListToUnlockText(const std::vector<std::string>& list) {
    std::string out = "通过获取解锁:";
    for (const std::string& entry : list) out += "\n - " + entry;
    return out;
}

void TooltipController::start() {
    setText("Example Text");
    hide();
}

void TooltipController::update() {
    if (!tooltipRect || !canvas) return;
    engine::Vec2 p = canvas->pointerToCanvas(world().input().pointerPosition());
    engine::Vec2 size = tooltipRect->sizeDelta;
    engine::Vec2 res = canvas->referenceResolution;
    // The box hangs below and to the right of the pointer, flipping where it would leave the canvas.
    bool left = p.x + pointerOffset.x + size.x > res.x;
    // Canvas y grows upwards from the bottom edge. With the default offset, a pointer at y 70 and
    // a box 60 high give 70 - 24 - 60 = -14, so the box flips above.
    bool above = p.y + pointerOffset.y - size.y < 0.0f;
    tooltipRect->anchorMin = tooltipRect->anchorMax = engine::Vec2(0.0f);
    // The pivot is the box corner nearest the pointer: top left normally, bottom right when both
    // flips apply. The offset below changes sign with it, so the gap stays the same on either
    // side.
    tooltipRect->pivot = engine::Vec2(left ? 1.0f : 0.0f, above ? 0.0f : 1.0f);
    tooltipRect->anchoredPosition =
        p + engine::Vec2(left ? -pointerOffset.x : pointerOffset.x, above ? -pointerOffset.y : pointerOffset.y);
}

void TooltipController::remapReferences(const engine::CloneMap& map) {
    map.remap(backgroundImage);
    map.remap(backgroundRect);
    map.remap(text);
    map.remap(tooltipRect);
    map.remap(canvas);
    map.remap(unlockManager);
}

}  // namespace game
