/*
 * Runs the starter's calls as two cooperating sequences: one keeps the timing and sets text,
 * target height and state, the other eases the label toward that target each frame. They share y,
 * targetY and finished, and the second ends when the first sets finished. The false-start labels
 * fade in a third sequence that touches none of this.
 */
#include "game/race/CountdownController.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "game/race/RaceManager.h"
#include "game/race/TipsManager.h"

namespace game {

void CountdownController::startCountdown() {
    isRunning = true;
    strings = {"各就各位...", "预备"};
    // countdown goes first because it clears finished; a true left from an earlier countdown could
    // otherwise end moveText at once.
    startSequence("countdown", countdown());
    startSequence("moveText", moveText());
}

void CountdownController::cancelCountdown() {
    // A countdown cut short never sets finished, so moveText has to be stopped too or it would
    // keep looping.
    stopSequence("countdown");
    stopSequence("moveText");
}

void CountdownController::setBoth(const std::string& text, float size) {
    for (engine::Text* t : {countdownText0, countdownText1})
        if (t) {
            t->setText(text);
            t->fontSize = size;
        }
}

engine::Sequence CountdownController::countdown() {
    finished = false;
    targetY = 0.0f;
    y = 340.0f;
    state = MARKS;
    setBoth(strings[0], MARKS_SIZE * CALL_SCALE);
    co_await engine::waitSeconds(1.5);
    targetY = -700.0f;
    // The first call gets 1.5 s to slide out. An open tips window then holds the second call back
    // for as long as it shows.
    co_await engine::waitSeconds(1.5);
    while (tipsManager && tipsManager->isShowing) co_await engine::nextFrame();
    targetY = 0.0f;
    y = 340.0f;
    state = SET;
    setBoth(strings[1], SET_SIZE * CALL_SCALE);
    // Without a tips window, GO comes about 5 s after the start: 1.5 + 1.5 + 2.
    co_await engine::waitSeconds(2.0);
    isRunning = false;
    finished = true;
    state = GO;
}

engine::Sequence CountdownController::moveText() {
    while (!finished) {
        // Covers a share of the remaining distance each frame: at 1/60 s, k is about 0.133 and y
        // goes from 340 to about 295. The clamp stops a long frame from overshooting: 0.2 s would
        // give 1.6, but k = 1 lands on the target.
        float k = std::clamp(world().time().deltaTime() * 8.0f, 0.0f, 1.0f);
        y += (targetY - y) * k;
        if (countdownTransform) {
            if (auto* rect = countdownTransform->getComponent<engine::RectLayout>()) {
                engine::Vec2 p = rect->anchoredPosition;
                p.y = y;
                rect->anchoredPosition = p;
            } else {
                engine::Vec3 p = countdownTransform->transform().localPosition();
                p.y = y;
                countdownTransform->transform().setLocalPosition(p);
            }
        }
        co_await engine::nextFrame();
    }
}

void CountdownController::showCountdownText() {
    for (engine::Text* t : {countdownText0, countdownText1})
        if (t) t->color.a = 1.0f;
}

void CountdownController::hideCountdownText() {
    for (engine::Text* t : {countdownText0, countdownText1})
        if (t) t->color.a = 0.0f;
}

void CountdownController::showFalseStartText() { startSequence("falseStartText", falseStartTextSequence()); }

void CountdownController::hideFalseStartText() {
    for (engine::Text* t : {falseStartText0, falseStartText1})
        if (t) t->gameObject().setActive(false);
}

engine::Sequence CountdownController::falseStartTextSequence() {
    if (!falseStartText0 || !falseStartText1) co_return;
    falseStartText0->gameObject().setActive(true);
    falseStartText1->gameObject().setActive(true);
    float a = 0.0f;
    auto apply = [this, &a] {
        falseStartText0->color = engine::Color(0.0f, 0.0f, 0.0f, a);
        falseStartText1->color = engine::Color(1.0f, 0.25490198f, 0.0f, a);
    };
    apply();
    // Fades run at a real-time rate, so slow motion does not slow them.
    while (a < 1.0f) {
        // At 15 per second the fade-in lasts about 1/15 s; the fade-out below, at 1.75 per second,
        // takes about 0.57 s.
        a += world().time().deltaTime() * 15.0f / world().time().timeScale();
        apply();
        co_await engine::nextFrame();
    }
    co_await engine::waitSeconds(2.0);
    while (a > 0.0f) {
        a -= world().time().deltaTime() * 1.75f / world().time().timeScale();
        apply();
        co_await engine::nextFrame();
    }
    // The last step can carry the alpha below 0, so it is set to exactly 0 before the labels go.
    a = 0.0f;
    apply();
    falseStartText0->gameObject().setActive(false);
    falseStartText1->gameObject().setActive(false);
    co_await engine::nextFrame();
}

void CountdownController::remapReferences(const engine::CloneMap& map) {
    map.remap(raceManager);
    map.remap(tipsManager);
    map.remap(countdownTransform);
    map.remap(countdownText0);
    map.remap(countdownText1);
    map.remap(falseStartText0);
    map.remap(falseStartText1);
}

}  // namespace game
