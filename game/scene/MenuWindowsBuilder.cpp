/*
 * Builds the three pop-up windows and the shared tooltip, and gives each manager pointers to the
 * controls it works with. Every window follows the same path: a panel on the canvas, an entry in
 * m.windows for the later draw ordering, controls whose callbacks go to the manager, and finally
 * deactivation. The managers in m must already exist, because their pointers are copied into the
 * callbacks and have to stay valid as long as the buttons do.
 */
#include "game/scene/MenuWindowsBuilder.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/camera/CameraController.h"
#include "game/camera/DisplaySettings.h"
#include "game/menus/DeleteDialogController.h"
#include "game/menus/SettingsManager.h"
#include "game/menus/TooltipController.h"
#include "game/menus/UnlockManager.h"
#include "game/scene/MenuBuild.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace menu;

void MenuWindowsBuilder::buildSettingsWindow(MenuBuild& m) {
    SettingsManager* s = m.settings;
    CentredUi& ui = m.ui;
    GameObject* w = ui.panel("Settings Window", m.canvas, {CENTER, Vec2(0, 0), Vec2(900, 720)}, CARD);
    // The order of these entries is the stacking order: a window added later ends up above the
    // earlier ones.
    m.windows.push_back(w);
    s->SettingsWindow = w;
    ui.label("Title", w, {TOP, Vec2(0, -70), Vec2(800, 90)}, "<b>设置</b>", 64.0f, INK);

    ui.label("Left Label", w, {TOP, Vec2(-200, -190), Vec2(300, 60)}, "左腿按键", 32.0f, INK);
    // The argument tells the manager which leg is being bound, 0 for left and 1 for right, and
    // must agree with the button stored here. The caption is an initial text.
    s->controlsButtonLeft = ui.button("Controls Left Button", w, {TOP, Vec2(170, -190), Vec2(320, 80)}, "LeftArrow",
                                      [s] { s->getControlsInput(0); }, false);
    ui.label("Right Label", w, {TOP, Vec2(-200, -290), Vec2(300, 60)}, "右腿按键", 32.0f, INK);
    s->controlsButtonRight = ui.button("Controls Right Button", w, {TOP, Vec2(170, -290), Vec2(320, 80)}, "RightArrow",
                                       [s] { s->getControlsInput(1); }, false);

    ui.label("Display Label", w, {TOP, Vec2(-200, -390), Vec2(300, 60)}, "显示模式", 32.0f, INK);
    GameObject* dd = ui.panel("Display Dropdown", w, {TOP, Vec2(170, -390), Vec2(320, 80)}, Color(0.95f, 0.96f, 1, 1));
    auto* dropdown = dd->addComponent<engine::Dropdown>();
    dropdown->captionText = ui.label("Text", dd, {CENTER, Vec2(0, 0), Vec2(300, 70)}, "", 32.0f, BLUE);
    // The order fixes the indices: 0 is full screen and 1 is windowed.
    dropdown->setOptions({DisplaySettings::FULL_SCREEN, DisplaySettings::WINDOWED});
    // Added after the options are in, so filling the list cannot call setDisplayMode while
    // displayDropdown is still unset.
    dropdown->onValueChanged.addListener([s](int) { s->setDisplayMode(); });
    s->displayDropdown = dropdown;

    ui.label("Camera Label", w, {TOP, Vec2(-200, -490), Vec2(300, 60)}, "镜头距离", 32.0f, INK);
    s->cameraSlider = m.slider(w, {"Camera Slider", TOP, Vec2(170, -490), Vec2(320, 36),
                                        CameraController::MIN_DISTANCE, CameraController::MAX_DISTANCE});
    // The range was set inside m.slider, before this listener existed, so any value change it
    // caused does not reach adjustCameraDistance during the build.
    s->cameraSlider->onValueChanged.addListener([s](float) { s->adjustCameraDistance(); });

    ui.button("Save Button", w, {BOTTOM, Vec2(-160, 80), Vec2(260, 100)}, "保存", [s] { s->saveSettings(); });
    ui.button("Close Button", w, {BOTTOM, Vec2(160, 80), Vec2(260, 100)}, "关闭", [s] { s->hide(); }, false);
    // Hidden last, once all the controls are in place.
    w->setActive(false);
}

void MenuWindowsBuilder::buildUnlockWindow(MenuBuild& m) {
    UnlockManager* u = m.unlocks;
    CentredUi& ui = m.ui;
    // Over the result sheet's card; a column that grows with its lines, since one race can
    // unlock an event and grant several slots at once.
    GameObject* w = ui.panel("Unlock Window", m.canvas, {CENTER, Vec2(332, 67), Vec2(960, 560)}, CARD);
    auto* column = w->addComponent<engine::LayoutGroup>();
    // Padding of at most 40 on a side leaves at least 880 of the panel's 960 width, enough for the
    // labels of 860.
    column->padding = {40.0f, 40.0f, 36.0f, 40.0f};
    column->spacing = 14.0f;
    column->crossAlign = engine::LayoutGroup::Align::Center;
    column->fitTextChildren = true;
    // The panel's height of 560 is therefore a starting value, replaced by what the column needs.
    column->fitToContent = true;
    m.windows.push_back(w);
    u->UnlockWindow = w;
    // In column order; the column places them and gives the labels their texts' heights.
    ui.label("Title", w, {TOP, Vec2(0), Vec2(860, 90)}, "<b>新的个人最好!</b>", 56.0f, INK);
    // The three texts start empty and are kept by the unlock manager, while the title and the
    // button are fixed.
    u->rankText = ui.label("Rank Text", w, {TOP, Vec2(0), Vec2(860, 70)}, "", 40.0f, INK);
    u->nextRankText = ui.label("Next Rank Text", w, {TOP, Vec2(0), Vec2(860, 60)}, "", 32.0f, MUTED);
    u->unlockText = ui.label("Unlock Text", w, {TOP, Vec2(0), Vec2(860, 160)}, "", 36.0f, INK);
    ui.button("Close Button", w, {TOP, Vec2(0), Vec2(260, 100)}, "好的", [u] { u->hide(); });
    w->setActive(false);
}

void MenuWindowsBuilder::buildDeleteDialog(MenuBuild& m) {
    DeleteDialogController* d = m.dialog;
    CentredUi& ui = m.ui;
    GameObject* w = ui.panel("Delete Dialog", m.canvas, {CENTER, Vec2(0, 0), Vec2(620, 340)}, CARD);
    m.windows.push_back(w);
    d->root = w;
    // Relies on the panel coming with a RectLayout of its own; the controller gets that rect along
    // with the canvas.
    d->dialogRect = w->getComponent<engine::RectLayout>();
    d->canvas = m.canvas->getComponent<engine::Canvas>();
    ui.label("Title", w, {TOP, Vec2(0, -60), Vec2(560, 70)}, "删除这个角色?", 40.0f, INK);
    // Box and label sit side by side: the box ends at -170 + 28 = -142 and the label starts at 50
    // - 180 = -130, a gap of 12. Moving or resizing one means adjusting the other.
    GameObject* box = ui.panel("Delete Ghost Toggle", w, {CENTER, Vec2(-170, 10), Vec2(56, 56)},
                               Color(0.9f, 0.92f, 0.97f, 1.0f));
    auto* toggle = box->addComponent<engine::Toggle>();
    engine::Image* check = ui.image("Check", box, {CENTER, Vec2(0, 0), Vec2(36, 36)}, BLUE);
    // Lets the pointer through to the box beneath, which holds the Toggle.
    check->raycastTarget = false;
    toggle->graphic = check;
    toggle->setIsOnWithoutNotify(false);
    // The toggle is set to off without notifying anyone, so the check mark is switched off by hand
    // to match that state on first show.
    check->setEnabled(false);
    engine::Text* label = ui.label("Label", w, {CENTER, Vec2(50, 10), Vec2(360, 56)}, "同时删除幽灵", 32.0f, INK);
    // Left-aligned so the words begin next to the box instead of floating in the middle of the 360
    // wide label.
    label->alignment = engine::Text::Alignment::MiddleLeft;
    d->deleteGhostToggle = toggle;
    engine::Button* confirm =
        ui.button("Confirm Button", w, {BOTTOM, Vec2(-130, 70), Vec2(220, 90)}, "删除", [d] { d->deleteRacer(); });
    // Recoloured after creation to set the deleting button apart from an ordinary one.
    confirm->gameObject().getComponent<engine::Image>()->color = DANGER;
    ui.button("Cancel Button", w, {BOTTOM, Vec2(130, 70), Vec2(220, 90)}, "取消", [d] { d->hide(); }, false);
    w->setActive(false);
}

void MenuWindowsBuilder::buildTooltip(MenuBuild& m) {
    GameObject* tipObj = m.world.createObject("Tooltip", m.canvas);
    auto* rect = tipObj->addComponent<engine::RectLayout>();
    // Anchored at the canvas's bottom-left corner, so its position counts from there.
    rect->placeAt(Vec2(0.0f), Vec2(0.0f), Vec2(200, 60));
    m.tooltip = tipObj->addComponent<TooltipController>();
    TooltipController* t = m.tooltip;
    t->unlockManager = m.unlocks;
    t->tooltipRect = rect;
    t->canvas = m.canvas->getComponent<engine::Canvas>();
    t->backgroundImage = m.ui.image("Background", tipObj, {CENTER, Vec2(0, 0), Vec2(200, 60)}, TIP);
    t->backgroundImage->sprite = "panel";
    // A background that caught the pointer could cover the very control the tooltip describes and
    // take the hover away from it.
    t->backgroundImage->raycastTarget = false;
    t->backgroundRect = t->backgroundImage->gameObject().getComponent<engine::RectLayout>();
    t->text = m.ui.label("Text", tipObj, {CENTER, Vec2(0, 0), Vec2(180, 40)}, "", 28.0f, WHITE);
    t->text->alignment = engine::Text::Alignment::MiddleLeft;
    // Background and text are hidden separately while the "Tooltip" object stays active, so the
    // controller on it keeps running and can show them again.
    t->backgroundImage->gameObject().setActive(false);
    t->text->gameObject().setActive(false);
}

}  // namespace game
