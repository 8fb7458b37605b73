// Finishers and the result sheet of RaceManager.
#include <cmath>
#include <cstdio>

#include "engine/core/NumberFormat.h"
#include "engine/ui/HeadlessFontMetrics.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "engine/render/ParticleEffect.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/model/RecordsBook.h"
#include "game/race/FinishLineController.h"
#include "game/race/RaceCamera.h"
#include "game/race/RaceHost.h"
#include "game/race/RaceManager.h"
#include "game/racer/PlayerAnimationV2.h"

namespace game {

namespace {

/// Counts code points, as the sheet pads by characters, not bytes.
// Columns a name takes on the sheet's monospace face: East Asian wide characters two.
int charCount(const std::string& s) {
    int n = 0;
    for (char32_t cp : engine::Utf8::decode(s)) n += engine::HeadlessFontMetrics::isWide(cp) ? 2 : 1;
    return n;
}

}  // namespace

void RaceManager::addFinisher(engine::GameObject* r) {
    auto* att = r->getComponent<PlayerAttributes>();
    auto* anim = r->getComponent<PlayerAnimationV2>();
    // A racer finishes once: one that runs on and crosses again is no longer in the race.
    if (!att || !anim || anim->finished) return;
    // The count is raised before it is read, so the first racer gets place 1. The guard above runs
    // first, so a repeated crossing uses up no place.
    ++racersFinished;
    int place = racersFinished;
    float t;
    if (r == player && viewMode == VIEW_MODE_LIVE) {
        // Rounded to whole milliseconds in double before narrowing: 10.12345 becomes 10.123. The
        // sheet shows two decimals, but the record comparisons below use all three.
        t = float(std::round(double(raceTime) * 1000.0) / 1000.0);
        playerFinished = true;
    } else if (r == player) {
        // Outside live mode the player's time is not measured but read from the personalBests
        // entry of this event; a ghost's is read the same way in any mode.
        t = (*att->personalBests)[size_t(raceEvent)];
        playerFinished = true;
    } else if (r->tag() == "Ghost") {
        t = (*att->personalBests)[size_t(raceEvent)];
    } else {
        // The other racers are timed by the tick count, in hundredths: tick 1034 gives 10.34 s.
        t = float(raceTick) / 100.0f;
    }

    if (r == player && viewMode == VIEW_MODE_LIVE) {
        if (finishPlaceHolder) {
            // The placeholder takes the crossing position before the camera is pointed at it, so
            // the view stays at the line while the runner goes on.
            finishPlaceHolder->transform().setPosition(r->transform().position());
            if (cameraController) cameraController->setCameraFocus(finishPlaceHolder, cameraController->currentMode());
        }
        // A reference, so assigning best below writes straight into the racer's personalBests. An
        // entry of -1 means no time yet and needs its own test, as no real time is below it.
        float& best = (*att->personalBests)[size_t(raceEvent)];
        if (t < best || best == -1.0f) {
            best = t;
            racerPB = true;
            racerPB_time = t;
            att->resultTag = "";
            // The user's record is tested only after the racer's own best has been beaten. A time
            // that beats the racer's best but not the user's leaves resultTag empty.
            if (t < userPB_time) {
                userPB = true;
                userPB_time = t;
                // Equalling wr_time already earns the world record tag. While wr_time is -1, as
                // setResultSheetHeader leaves it without a record, a positive time gets the
                // personal best tag.
                att->resultTag = t <= wr_time ? "<color=magenta>世界纪录</color>" : "<color=blue>个人最好</color>";
                if (gc) gc->updateUnlocks(raceEvent, t);
                if (finishLineController && finishLineController->yayParticles)
                    finishLineController->yayParticles->play();
            }
        } else {
            att->resultTag = "";
        }
    }

    // The clock stops on the player's own time, as the sheet shows it.
    if (r == player) {
        playerFinishTime = t;
        updateSpeedometer();
    }

    // Every finisher leaves the race: its lane tracking stops and it is not counted again.
    anim->finished = true;
    if (r == player && anim->marker) anim->marker->setActive(false);

    if (viewMode == VIEW_MODE_LIVE) {
        // RaceTelemetry takes pathLength as the finish tick once finishTime is no longer negative,
        // so the two are set together.
        att->finishTime = t;
        att->pathLength = raceTick;
        std::string time = engine::formatFixed(t, 2);
        // Name and time share 24 columns. A name of 6 columns leaves 18, so "10.34" gets 13 spaces
        // in front. When the name leaves no spare room, the test below skips the padding, which
        // also keeps a negative width out of the size_t conversion.
        int width = 24 - charCount(att->racerName);
        if (width > int(time.size())) time = std::string(size_t(width) - time.size(), ' ') + time;
        att->resultString = "<color=" + att->resultColor + ">" + att->racerName + "</color>" + time + "  " +
                            att->resultTag;
        std::string line = r == player ? "\n <b><color=blue>" + std::to_string(place) + "</color>  " +
                                             att->resultString + "</b>"
                                       : "\n " + std::to_string(place) + "  " + att->resultString;
        // Lines are appended to the text already there, so the order of the calls is the order on
        // the sheet.
        if (resultsText) resultsText->setText(resultsText->text() + line);
    }
    anim->startSequence("pop", anim->pop(0.5f));
}

// A coroutine: it may suspend twice, for the login and for the record's answer, and it sets
// wr_time, wr_name and the sheet only after both.
engine::Sequence RaceManager::setResultSheetHeader() {
    userRecord_time = gc ? gc->userRecordTime(raceEvent) : RecordsBook::NO_TIME;
    userRecord_name = gc ? gc->userRecordName(raceEvent) : "None";
    // Null without a leaderboard link, which skips both waits and leads to the no-connection
    // header.
    RaceHost* host = gc && gc->hasLeaderboardLink() ? gc : nullptr;
    if (host && !host->linkLoggedIn()) {
        host->startLinkLogin();
        // A failed login ends the wait too; otherwise the header would never be written. The check
        // after it tells the two outcomes apart.
        co_await engine::waitUntil([host] { return host->linkLoggedIn() || host->linkLoginFailed(); });
    }
    bool online = host && host->linkLoggedIn();
    RaceHost::WorldRecord record;
    if (online) {
        host->requestWorldRecord(raceEvent);
        co_await engine::waitUntil([host] { return host->worldRecordAnswered(); });
        record = host->worldRecord();
    }
    std::string header;
    if (online && !record.failed && record.empty) {
        // The board is empty: no world record yet, and the connection is fine.
        wr_time = -1.0f;
        wr_name = "NA";
        header = raceEvent_string + " 短跑决赛\n==========================\n<color=magenta>世界纪录:</color> " + NO_WORLD_RECORD;
    } else if (!online || record.failed) {
        wr_time = -1.0f;
        wr_name = "NA";
        header = raceEvent_string +
                 " 短跑决赛\n==========================\n<color=magenta>世界纪录:</color> <No connection!>";
    } else {
        wr_time = record.time;
        wr_name = record.holder;
        header = raceEvent_string + " 短跑决赛\n==========================\n<color=magenta>世界纪录: " +
                 engine::formatFixed(wr_time, 3) + "</color> " + wr_name;
    }
    // The name "None" marks a missing user record, the same value used above when there is no gc.
    if (userRecord_name != "None")
        header += "\n<color=blue>个人最好: " + engine::formatFixed(userRecord_time, 3) + "</color> " + userRecord_name;
    header += "\n\n==========================\n\n最终";
    // Replaces the whole text, so the header has to be in place before addFinisher appends the
    // first line.
    if (resultsText) resultsText->setText(header);
}

}  // namespace game
