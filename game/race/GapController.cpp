/*
 * Turns the runs' recorded speeds into the gap on the HUD. When the first racer's id changes,
 * prepare() drops all state of the old field and picks a new reference. After the go, each physics
 * step extends the live traces, refreshes finish ticks and lets RaceGap decide marks, which show()
 * then displays. The race manager has to step first, since the traces are read up to its raceTick.
 */
#include "game/race/GapController.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/race/RaceManager.h"
#include "game/racer/PlayerAnimationV2.h"
#include "game/model/TrackGeometry.h"
#include "game/race/RaceHost.h"
#include "engine/scene/InterfaceRemap.h"
#include "game/model/RacerRecord.h"

namespace game {

using engine::GameObject;

void GapController::fixedUpdate() {
    RaceManager* rm = raceManager;
    if (!rm || rm->raceStatus == RaceManager::STATUS_INACTIVE || rm->racers.empty() || !rm->player) return;
    // Checked before the race status, so the reference can be chosen and named before the go.
    if (rm->racers.front()->id() != fieldKey_) prepare();
    if (rm->raceStatus < RaceManager::STATUS_GO || reference_ == Reference::None) return;

    // The manager has run this step: entries 0 .. raceTick - 1 of the live recordings are written.
    const int now = rm->raceTick;
    GapRun player{&playerTrace_, playerFinish_, playerComplete_};
    if (!playerComplete_ && rm->playerAtt) {
        playerTrace_.extend(*rm->playerAtt->velMagPath, now);
        // A live run's finish tick is its path length, taken for the player only once the time is
        // set and the animation has finished too.
        if (rm->playerAtt->finishTime >= 0.0f && rm->playerAnim && rm->playerAnim->finished)
            player.finishTick = rm->playerAtt->pathLength;
    }
    for (size_t i = 0; i < liveRefIds_.size(); ++i) {
        // Bots are kept as ids and looked up each step, so one that no longer resolves is skipped
        // and its trace stops growing.
        GameObject* r = world().objectById(liveRefIds_[i]);
        auto* att = r ? r->getComponent<PlayerAttributes>() : nullptr;
        if (!att) continue;
        refTraces_[i].extend(*att->velMagPath, now);
        if (att->finishTime >= 0.0f) refRuns_[i].finishTick = att->pathLength;
    }
    // The runs are created with null traces and pointed here, because refTraces_ may move its
    // elements while prepare() fills it.
    for (size_t i = 0; i < refRuns_.size(); ++i) refRuns_[i].trace = &refTraces_[i];
    gap_.update(player, refRuns_, now);
    // One step can decide several marks; each is shown in turn, so the furthest one stays on
    // screen.
    while (shown_ < gap_.marks().size()) {
        const GapMark& m = gap_.marks()[shown_++];
        if (m.hasReference) show(m);
    }
}

void GapController::prepare() {
    RaceManager& rm = *raceManager;
    fieldKey_ = rm.racers.front()->id();
    reference_ = Reference::None;
    referenceName_.clear();
    gap_ = RaceGap(TrackGeometry::eventMetres(rm.raceEvent));
    playerTrace_ = RunTrace();
    playerComplete_ = false;
    playerFinish_ = -1;
    refTraces_.clear();
    refRuns_.clear();
    liveRefIds_.clear();
    shown_ = 0;
    if (panel) panel->setActive(false);

    const size_t event = size_t(rm.raceEvent);
    auto stored = [&](const PlayerAttributes& a) {
        refTraces_.push_back(RunTrace::fromSpeeds(*a.velMagPath, a.pathLength));
        // The trace pointer is filled in by fixedUpdate. Being complete lets RaceGap use arrival
        // ticks the race clock has not reached yet.
        refRuns_.push_back(GapRun{nullptr, a.pathLength, true});
    };

    if (rm.viewMode == RaceManager::VIEW_MODE_REPLAY) {
        auto* p = rm.playerAtt;
        if (!p) return;
        playerTrace_ = RunTrace::fromSpeeds(*p->velMagPath, p->pathLength);
        // Keeps fixedUpdate from extending a trace that already holds the whole recorded run.
        playerComplete_ = true;
        playerFinish_ = p->pathLength;
        const PlayerAttributes* best = nullptr;
        for (GameObject* r : rm.racers) {
            auto* a = r->getComponent<PlayerAttributes>();
            if (r == rm.player || !a || a->pathLength <= 0) continue;
            // Fewer recorded ticks means an earlier finish; on a tie the racer listed first stays.
            if (!best || a->pathLength < best->pathLength) best = a;
        }
        if (!best) return;
        stored(*best);
        reference_ = Reference::Finisher;
        referenceName_ = best->racerName;
    } else {
        const PlayerAttributes* fastest = nullptr;
        for (const RaceManager::FieldRacer& ghost : rm.ghostRacers()) {
            const PlayerAttributes* a = ghost.att;
            if (!a || a->pathLength <= 0) continue;
            auto time = [event](const PlayerAttributes* x) {
                // Ghosts are ranked by their personal best for the event. Without a positive one,
                // or for an event index of 4 or more, the recording's length counts: 1050 ticks
                // become 10.5 s.
                const float t = event < 4 ? (*x->personalBests)[event] : -1.0f;
                return t > 0.0f ? t : float(x->pathLength) * 0.01f;
            };
            if (!fastest || time(a) < time(fastest)) fastest = a;
        }
        if (fastest) {
            stored(*fastest);
            reference_ = Reference::Ghost;
            referenceName_ = fastest->racerName;
        } else if (gc && gc->store() && rm.playerAtt && event < 4 && (*rm.playerAtt->personalBests)[event] > 0.0f) {
            // The field copy records over its arrays as it runs: read the best run from the store.
            PlayerAttributes best;
            std::string error;
            // A failed load or an empty path leaves the reference at None, so the bots below get
            // their turn.
            if (RacerRecord::loadInto(*gc->store(), rm.playerAtt->id, int(event), false, best, error) &&
                best.pathLength > 0) {
                stored(best);
                reference_ = Reference::PersonalBest;
                referenceName_ = "个人最好";
            }
        }
        if (reference_ == Reference::None && rm.botCount > 0) {
            for (int i = 0; i < rm.botCount; ++i) {
                // The three lists grow together, so index i in fixedUpdate means the same bot in
                // each.
                refTraces_.emplace_back();
                refRuns_.push_back(GapRun{nullptr, -1, false});
                liveRefIds_.push_back(rm.bots[size_t(i)]->id());
            }
            reference_ = Reference::LeadingBot;
            referenceName_ = "领先者";
        }
    }
    if (referenceText) referenceText->setText(reference_ == Reference::Ghost || reference_ == Reference::Finisher
                                                  ? "对比 " + referenceName_
                                                  : referenceName_);
}

void GapController::show(const GapMark& m) {
    if (panel) panel->setActive(true);
    if (!gapText) return;
    // The colour follows the rounded text, not the raw gap: -0.004 s reads 0.00 and is shown as
    // level.
    const std::string text = RaceGap::format(m.gapSeconds());
    gapText->setText(text + " s");
    gapText->color = text[0] == '-' ? AHEAD : text[0] == '+' ? BEHIND : LEVEL;
}

void GapController::remapReferences(const engine::CloneMap& map) {
    map.remap(raceManager);
    // gc is held through the RaceHost interface, so it takes remapInterface instead of map.remap.
    engine::remapInterface(map, gc);
    map.remap(panel);
    map.remap(gapText);
    map.remap(referenceText);
}

}  // namespace game
