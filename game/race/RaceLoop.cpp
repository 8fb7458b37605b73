// The race loop of RaceManager: per-frame clock and keys, per-step racer driving,
// the start signal, false starts and quitting.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/NumberFormat.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/model/StartPhase.h"
#include "game/race/CountdownController.h"
#include "game/race/RaceCamera.h"
#include "game/race/RaceHost.h"
#include "game/race/RaceManager.h"
#include "game/race/TimerController.h"
#include "game/racer/Bot_AI.h"
#include "game/racer/PlayerAnimationV2.h"

namespace game {

void RaceManager::update() {
    if (raceStatus == STATUS_FINISHED || raceStatus == STATUS_INACTIVE) return;
    // The clock adds up frame times, whereas raceTick counts physics steps in fixedUpdate();
    // neither is derived from the other.
    if (raceStatus == STATUS_GO) raceTime += world().time().deltaTime();
    updateSpeedometer();

    const engine::Input& in = world().input();
    if (gc && gc->inputAllowed()) {
        if ((in.getKeyDown(engine::KeyCode::C) || in.getPadButtonDown("y")) && cameraController)
            cameraController->cycleCameraMode(viewMode);
        if (viewMode == VIEW_MODE_REPLAY && !racers_laneOrder.empty()) {
            int n = int(racers_laneOrder.size());
            bool moved = false;
            int right = gc->controlKey(true);
            int left = gc->controlKey(false);
            if (in.getKeyDown(right)) {
                // Both directions wrap: with 8 racers, right from index 7 goes to 0 and left from
                // 0 goes to 7.
                focusIndex = focusIndex + 1 >= n ? 0 : focusIndex + 1;
                moved = true;
            }
            if (in.getKeyDown(left)) {
                focusIndex = focusIndex - 1 < 0 ? n - 1 : focusIndex - 1;
                moved = true;
            }
            if (moved && cameraController) cameraController->followRacer(racers_laneOrder[size_t(focusIndex)]);
        }
    }

    // The flag keeps this to one notice per race; resetRaceState() clears it together with
    // cancelSaveGhost.
    if (!longRaceNoticeShown && raceTime >= 90.0f) {
        longRaceNoticeShown = true;
        cancelSaveGhost = true;
        if (gc) gc->notify("Your ghost will not be saved (too much data).", 5.0f);
    }
}

void RaceManager::updateSpeedometer() {
    try {
        // Round to the millisecond, then cut to hundredths; once the player is in, its
        // time to the hundredth as the sheet rounds it.
        long totalMs = std::lround(double(raceTime) * 1000.0);
        if (playerFinishTime >= 0.0f) {
            double hundredths = 0.0;
            // The finish time goes through the sheet's own text rounding, so clock and sheet
            // agree. A finish at 9.876 becomes "9.88", then 9880 ms, and shows 88 hundredths; the
            // running clock would have cut 9876 ms to 87.
            const std::string sheet = engine::formatFixed(playerFinishTime, 2);
            std::from_chars(sheet.data(), sheet.data() + sheet.size(), hundredths);
            totalMs = std::lround(hundredths * 1000.0);
        }
        minutes = int(totalMs / 60000);
        seconds = int((totalMs / 1000) % 60);
        // Holds hundredths despite its name: 75430 ms splits into 1 minute, 15 seconds and 43.
        milliseconds = int(totalMs % 1000) / 10;
        // Leaves only after the clock fields are set, so they stay current in a world that isn't
        // drawn.
        if (!world().isDrawn()) return;  // the texts are only seen
        char clock[64];
        if (minutes <= 0)
            std::snprintf(clock, sizeof clock, "%d.%02d s", seconds, milliseconds);
        else
            std::snprintf(clock, sizeof clock, "%d:%d.%02d", minutes, seconds, milliseconds);
        if (clockText) clockText->setText(clock);

        if (!playerAnim) {
            // A field of bots only: said once, every frame, without an exception each time.
            if (!speedometerErrorLogged) engine::Log::write("the race has no player runner");
            speedometerErrorLogged = true;
            return;
        }
        // 2.236936 converts metres per second to miles per hour, applied to half of speedHoriz: 20
        // gives 22.37, shown as 22.4.
        float s = playerAnim->speedHoriz * 0.5f * 2.236936f;
        s = float(std::nearbyint(double(s) * 10.0) / 10.0);  // halves to even under the default rounding
        if (speedText) {
            std::string t = engine::formatFixed(s, 1);
            // Drops a zero decimal, so "22.0" reads "22".
            if (t.size() > 2 && t.compare(t.size() - 2, 2, ".0") == 0) t.resize(t.size() - 2);
            speedText->setText(t + " mph");
            // Fades the text from white at rest to full red at 35 mph and above; 17.5 mph leaves
            // green and blue at 0.5.
            float d = std::clamp(s / 35.0f, 0.0f, 1.0f);
            speedText->color = engine::Color(1.0f, 1.0f - d, 1.0f - d, 1.0f);
        }
    } catch (const std::exception& e) {
        // A HUD failure must not stop the race, so it is logged and swallowed. The flag is shared
        // with the missing-player message, which allows one line per race in total.
        if (!speedometerErrorLogged) engine::Log::write(e.what());
        speedometerErrorLogged = true;
    }
}

void RaceManager::fixedUpdate() {
    if (raceStatus == STATUS_INACTIVE) return;
    // Flags are set before the racers are driven, so the first step of go already runs with
    // isRacing true. The tick rises last, which gives that step the tick value from before the
    // increment, ordinarily 0. Racers are still driven after the status becomes finished.
    setRacerModes(raceStatus);
    if (raceStatus > STATUS_MARKS) manageRace();
    if (raceStatus >= STATUS_GO) ++raceTick;
}

void RaceManager::setRacerModes(int mode) {
    auto eachAnim = [this](auto&& f) {
        if (viewMode == VIEW_MODE_LIVE && playerAnim) f(*playerAnim);
        for (const FieldRacer& g : ghostRacers_) f(*g.anim);
        for (const FieldRacer& b : botRacers_) f(*b.anim);
    };
    switch (mode) {
        case STATUS_MARKS:
            eachAnim([](PlayerAnimationV2& a) { a.upInSet = false; });
            break;
        case STATUS_SET:
            // A replay slows down in stages: takeReplayPlayer() sets 4x for the marks, set runs at
            // 2x and go at 1x.
            if (viewMode == VIEW_MODE_REPLAY) {
                world().time().setTimeScale(2.0f);
            } else if (playerAnim && !playerAnim->upInSet && gc) {
                // This branch runs on every step of set, and upInSet is still false only on the
                // first, so the cues play once. Raising the flag before this test would silence
                // them.
                gc->playCue(RaceHost::Cue::BlockRattle);
                gc->playCue(RaceHost::Cue::VoiceSet);
            }
            eachAnim([](PlayerAnimationV2& a) { a.upInSet = true; });
            break;
        case STATUS_GO:
            if (viewMode == VIEW_MODE_REPLAY) world().time().setTimeScale(1.0f);
            if (viewMode == VIEW_MODE_LIVE && playerAtt) playerAtt->isRacing = true;
            for (const FieldRacer& g : ghostRacers_) g.att->isRacing = true;
            for (const FieldRacer& b : botRacers_) b.att->isRacing = true;
            break;
        default:
            break;
    }
}

void RaceManager::manageRace() {
    int t = raceTick;
    // An empty field counts as finished too, since 0 >= 0. The racers below are still driven in
    // the step that ends the race.
    bool finishedNow = racersFinished >= racerCount;
    if (playerFinished) {
        playerFinished = false;
        if (gc) gc->showResults();
    }
    if (finishedNow) raceStatus = STATUS_FINISHED;
    // In a replay playerAnim may point at a racer that the loops below already drive, so driving
    // it here as well would apply its input twice in one step.
    if (viewMode == VIEW_MODE_LIVE && playerAnim) {
        playerAnim->readInput(t);
        playerAnim->applyInput(t);
        playerTc->recordInput(t);
    }
    for (const FieldRacer& b : botRacers_) {
        // The AI runs before readInput() for the same tick, so its decision is in place when the
        // input is read, applied and recorded.
        b.ai->runAI(t);
        b.anim->readInput(t);
        b.anim->applyInput(t);
        b.tc->recordInput(t);
    }
    for (const FieldRacer& g : ghostRacers_) {
        g.anim->readInput(t);
        g.anim->applyInput(t);
        // Skipped while t is 0, ordinarily all of set and the first step of go; there the ghost
        // moves by its input alone.
        if (t > 0) g.anim->setPositionAndVelocity(t);
    }
}

void RaceManager::setOffRacers() {
    // After a false start neither gun nor crowd is heard.
    if (fStart) return;
    if (viewMode == VIEW_MODE_LIVE && gc) {
        gc->playCue(RaceHost::Cue::Gunshot);
        gc->playCue(RaceHost::Cue::Cheering);
    }
}

void RaceManager::giveStartSignal() {
    // Only the status changes here; the isRacing flags follow in the next fixedUpdate() through
    // setRacerModes().
    raceStatus = STATUS_GO;
    if (playerAtt) playerAtt->startPhase = StartPhase::of(world().time());
    setOffRacers();
}

engine::Sequence RaceManager::falseStart() {
    // Raised before the first wait, so a start signal that arrives during the sequence stays
    // silent.
    fStart = true;
    if (gc) {
        gc->showRaceScreen();
        if (CountdownController* countdown = gc->countdown()) countdown->showFalseStartText();
    }
    co_await engine::waitSeconds(0.2);
    world().time().setTimeScale(0.15f);
    // The wait counts game time: 0.3 game seconds at a scale of 0.15 last about 2 real seconds.
    // Change both factors together to keep that length.
    co_await engine::waitSeconds(2.0 * 0.15);
    world().time().setTimeScale(1.0f);
    if (gc) gc->restartAfterFalseStart();
}

void RaceManager::quitRace() {
    if (gc) gc->dropRace();
    if (cameraController) cameraController->setCameraFocusOnStart();
    if (gc) gc->showSetupScreen();
}

void RaceManager::falseStartBotsReaction() {
    for (const FieldRacer& b : botRacers_) {
        // The status is not go yet, so setRacerModes() has not raised this flag for the bots.
        b.att->isRacing = true;
        b.ai->runAI(raceTick + 1);
    }
    // Advanced once after the loop, so every bot reacts to the same tick: from raceTick 0 they all
    // run for tick 1.
    ++raceTick;
}

engine::Sequence RaceManager::wait(float t) { co_await engine::waitSeconds(t); }

}  // namespace game
