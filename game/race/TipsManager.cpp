/*
 * Fills, opens and closes one tips window that several tips share. A tip method marks its tip as
 * seen through the race host, notes the owning screen and ends in show, which raises isShowing
 * until hide lowers it.
 */
#include "game/race/TipsManager.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/race/RaceHost.h"
#include "engine/scene/InterfaceRemap.h"

namespace game {

void TipsManager::show() {
    if (TipsWindow) TipsWindow->setActive(true);
    isShowing = true;
}

void TipsManager::hide() {
    if (TipsWindow) TipsWindow->setActive(false);
    isShowing = false;
}

// Leaves the texts and control buttons as they stand, so the scene's own content appears here as
// long as neither of the other two tips has overwritten it.
void TipsManager::showTips_firstRace() {
    if (gc) gc->markFirstTimeSeen(RaceHost::FirstTime::Race);
    ownerScreen = "Countdown Screen";
    show();
}

void TipsManager::showTips_400m() {
    if (headerText) headerText->setText("提示:");
    if (bodyText0) bodyText0->setText("屏幕底部的绿色条显示您的能量。如果您太快感到疲倦，请尝试调整自己的节奏!");
    if (bodyText1) bodyText1->setText("");
    // The window is shared, so the control buttons would stay visible beside this tip if they were
    // not switched off.
    if (controlsButtonL) controlsButtonL->setActive(false);
    if (controlsButtonR) controlsButtonR->setActive(false);
    if (gc) gc->markFirstTimeSeen(RaceHost::FirstTime::Race400m);
    ownerScreen = "Countdown Screen";
    show();
}

void TipsManager::showTips_leaderboard() {
    if (headerText) headerText->setText("<color=#000561>Tip:</color>");
    if (bodyText0) bodyText0->setText("单击任何分数以获取该玩家的幽灵。然后，您可以在开始比赛时通过选择它来与它比赛!");
    if (bodyText1) bodyText1->setText("");
    if (controlsButtonL) controlsButtonL->setActive(false);
    if (controlsButtonR) controlsButtonR->setActive(false);
    if (gc) gc->markFirstTimeSeen(RaceHost::FirstTime::Leaderboard);
    ownerScreen = "Leaderboard Screen";
    show();
}

void TipsManager::remapReferences(const engine::CloneMap& map) {
    engine::remapInterface(map, gc);
    map.remap(TipsWindow);
    map.remap(headerText);
    map.remap(bodyText0);
    map.remap(bodyText1);
    map.remap(controlsButtonL);
    map.remap(controlsButtonR);
}

}  // namespace game
