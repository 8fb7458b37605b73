/*
 * Adds the publisher services to a scene whose screens already stand. The build hangs one services
 * component under the managers, gives it the prefs and the link addresses, starts the scene-start
 * hook with it, and then builds the two dialogs and the link bar. The dialogs' buttons call back
 * into that component, which also keeps pointers to the windows so that it can show and hide them.
 * A screen or window that is not found is skipped, and the rest is still built. The component and
 * the link bar are handed out through the scene's handles.
 */
#include "game/scene/PublisherBuilder.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "game/menus/ButtonHandler.h"
#include "game/publisher/APKManager.h"
#include "game/publisher/AdEventUtils.h"
#include "game/publisher/AutoTester.h"
#include "game/publisher/DesktopServices.h"
#include "game/publisher/GameScene.h"
#include "game/publisher/ShoBoxSrc.h"
#include "game/publisher/ShowAdSrc.h"
#include "game/publisher/ShowWhiteAd.h"
#include "game/scene/UiFactory.h"
#include "game/shell/GlobalController.h"
#include "game/shell/NotificationBlipController.h"

// The build's customer-service and more-games pages (CMake: SPRINT_SERVICE_URL,
// SPRINT_MORE_GAMES_URL); empty leaves the link out.
#ifndef SPRINT_SERVICE_URL
#define SPRINT_SERVICE_URL ""
#endif
#ifndef SPRINT_MORE_GAMES_URL
#define SPRINT_MORE_GAMES_URL ""
#endif

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

// Anchors are fractions of the parent with y running upward, so a negative y offset from TOP moves
// into the card, while the link bar's -80 from BOTTOM puts it outside, below the card.
const Vec2 CENTER(0.5f, 0.5f), TOP(0.5f, 1.0f), BOTTOM(0.5f, 0.0f), TOP_RIGHT(1.0f, 1.0f);
const Color CARD(1.0f, 1.0f, 1.0f, 0.92f);
const Color INK(0.1f, 0.1f, 0.12f, 1.0f);
const Color WHITE(1.0f, 1.0f, 1.0f, 1.0f);
const Color DANGER(0.86f, 0.2f, 0.18f, 1.0f);

// Reaches the label through the button's child named "Text"; a button without such a child keeps
// its size.
void setFont(engine::Button* b, float size) {
    if (GameObject* t = b->gameObject().findChild("Text")) t->getComponent<engine::Text>()->fontSize = size;
}

// Windows go under the notification strip and the transition panel, like the others.
void placeUnderStrip(GameObject* window, GameObject* canvas) {
    // Taking the strip's own index puts the window just before it in the canvas order. Without a
    // strip the window stays where it was created.
    if (GameObject* strip = canvas->findChild("Notification Blip")) window->setSiblingIndex(strip->siblingIndex());
}

// The badge is returned inactive, so neither rating shows until one is chosen.
GameObject* ageImage(UiFactory& ui, GameObject* icon, const char* name, const char* text, Color color) {
    GameObject* o = ui.panel(name, icon, {CENTER, Vec2(0, 0), Vec2(96, 96)}, color);
    o->getComponent<engine::Image>()->sprite = "circle";
    ui.label("Text", o, {CENTER, Vec2(0, 0), Vec2(96, 96)}, text, 36.0f, WHITE)->alignment =
        engine::Text::Alignment::MiddleCenter;
    o->setActive(false);
    return o;
}

void buildLinkBar(UiFactory& ui, TrackScene::Handles& h, GameObject* welcome) {
    // Below the welcome card, the shown links side by side in the middle; the manager sets
    // it up whenever the card is shown.
    GameObject* bar = ui.rect("Link Bar", welcome, {BOTTOM, Vec2(0, -80), Vec2(1000, 70)});
    // Four buttons of 230 with three gaps of 24 take 992, which just fits the bar's width of 1000.
    // A fifth button, or a wider one, needs a wider bar.
    auto* row = bar->addComponent<engine::LayoutGroup>();
    row->axis = engine::LayoutGroup::Axis::Horizontal;
    row->spacing = 24.0f;
    row->crossAlign = engine::LayoutGroup::Align::Center;
    row->fitToContent = true;
    auto* apk = bar->addComponent<APKManager>();
    // Each row names the APKManager member that will hold its button, so the loop can fill four
    // different fields with one assignment. A new link needs a row here and a field there.
    const struct {
        const char* name;
        const char* text;
        engine::Button* APKManager::*field;
        float x;
    } buttons[] = {{"Privacy Button", "隐私说明", &APKManager::privacy, -375},
                   {"Service Button", "客服", &APKManager::service, -125},
                   {"More Button", "更多游戏", &APKManager::more, 125},
                   {"Clean Button", "清除数据", &APKManager::clean, 375}};
    for (const auto& b : buttons) {
        // The click handler is left empty here; the manager gets at the button through the field
        // assigned below.
        engine::Button* button = ui.button(b.name, bar, {CENTER, Vec2(b.x, 0), Vec2(230, 70)}, b.text, {}, false);
        setFont(button, 28.0f);
        apk->*b.field = button;
    }
    // The age rating sits in the card's top-right corner.
    apk->age = ui.rect("Age", welcome, {TOP_RIGHT, Vec2(-80, -80), Vec2(96, 96)});
    apk->twelve = ageImage(ui, apk->age, "Twelve", "12+", Color(0.2f, 0.62f, 0.3f, 1.0f));
    apk->sixteen = ageImage(ui, apk->age, "Sixteen", "16+", Color(0.93f, 0.55f, 0.12f, 1.0f));
    // The holder starts hidden as well as both badges, so showing a rating takes the holder and
    // one badge.
    apk->age->setActive(false);
    // The look of a build without a store platform: the links this build can follow.
    apk->Set(APKManager::PRIVACY_BIT | APKManager::SERVICE_BIT | APKManager::MORE_BIT | APKManager::CLEAN_BIT,
             AgeType::None);
    h.linkBar = apk;
}

void buildPrivacyWindow(UiFactory& ui, DesktopServices* s, GameObject* canvas) {
    GameObject* w = ui.panel("Privacy Window", canvas, {CENTER, Vec2(0, 0), Vec2(1400, 900)}, CARD);
    // The body is created empty, and the services component keeps the pointer through which its
    // text can be set.
    s->privacyText = ui.label("Body", w, {TOP, Vec2(0, -70), Vec2(1300, 680)}, "", 32.0f, INK);
    s->privacyText->alignment = engine::Text::Alignment::UpperLeft;
    // The callback holds a bare pointer, so the services component must live at least as long as
    // this window.
    ui.button("Close Button", w, {BOTTOM, Vec2(0, 70), Vec2(260, 100)}, "关闭", [s] { s->closeDialogs(); });
    placeUnderStrip(w, canvas);
    w->setActive(false);
    s->privacyWindow = w;
}

void buildCleanDialog(UiFactory& ui, DesktopServices* s, GameObject* canvas) {
    GameObject* w = ui.panel("Clean Dialog", canvas, {CENTER, Vec2(0, 0), Vec2(900, 420)}, CARD);
    ui.label("Title", w, {TOP, Vec2(0, -70), Vec2(820, 80)}, "<b>清除游戏数据?</b>", 48.0f, INK)->alignment =
        engine::Text::Alignment::MiddleCenter;
    ui.label("Body", w, {CENTER, Vec2(0, 20), Vec2(820, 100)}, "所有选手、成绩、回放和设置都会被删除, 无法恢复。",
             30.0f, INK)
        ->alignment = engine::Text::Alignment::MiddleCenter;
    // This is the one button here that leads to the deletion; cancel merely closes the dialogs, by
    // the same call as the privacy window's close button.
    engine::Button* yes = ui.button("Confirm Button", w, {BOTTOM, Vec2(-160, 70), Vec2(260, 100)}, "清除",
                                    [s] { s->confirmCleanPackage(); });
    yes->gameObject().getComponent<engine::Image>()->color = DANGER;
    ui.button("Cancel Button", w, {BOTTOM, Vec2(160, 70), Vec2(260, 100)}, "取消", [s] { s->closeDialogs(); }, false);
    placeUnderStrip(w, canvas);
    w->setActive(false);
    s->cleanDialog = w;
}

}  // namespace

// h.gc must be filled before this call, as it is read without a check, and the screens must exist,
// or their parts are silently left out.
void PublisherBuilder::build(engine::World& world, TrackScene::Handles& h, engine::PrefStore* prefs) {
    UiFactory ui(world);
    GameObject* canvas = world.find("Canvas");
    GameObject* obj = world.createObject("Publisher Services", world.find("Managers"));
    auto* services = obj->addComponent<DesktopServices>();
    services->prefs = prefs;
    // The prefs and addresses go in before the component is passed to the scene-start hook and the
    // builders below.
    services->configureAddresses(SPRINT_SERVICE_URL, SPRINT_MORE_GAMES_URL);
    if (NotificationBlipController* blip = h.gc->notificationBlipController) {
        services->blip = blip;
        if (blip->blip) services->blipBackground = blip->blip->getComponent<engine::Image>();
    }
    h.services = services;
    obj->addComponent<GameScene>();

    AutoTester& build = AutoTester::Instance();
    // The instance is reached statically rather than through the world, so it is given this
    // scene's prefs before start receives its services.
    build.configure(prefs);
    build.start(*services);

    if (canvas) {
        buildPrivacyWindow(ui, services, canvas);
        buildCleanDialog(ui, services, canvas);
        // These windows may be inactive at this point, hence the lookup that also finds inactive
        // objects.
        if (GameObject* welcome = world.findIncludingInactive("Canvas/Welcome Window")) buildLinkBar(ui, h, welcome);
    }
    if (GameObject* finish = world.findIncludingInactive("Canvas/Finish Screen")) finish->addComponent<ShowAdSrc>();
    if (GameObject* boards = world.findIncludingInactive("Canvas/Leaderboard Screen"))
        boards->addComponent<ShowWhiteAd>();
    if (GameObject* unlock = world.findIncludingInactive("Canvas/Unlock Window")) unlock->addComponent<ShoBoxSrc>();

    // The hooks capture nothing and so keep no pointer into the scene.
    if (ButtonHandler* buttons = h.gc->buttonHandler) {
        buttons->showInterstitialAd = [] { AdEventUtils::ShowInterstitialAd(); };
        buttons->baoXiang = [] { AdEventUtils::BaoXiang(); };
    }
}

}  // namespace game
