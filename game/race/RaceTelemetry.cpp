/*
 * Collects one sample per racer and race tick into columns indexed by tick. Each physics step
 * first checks whether the field has changed and, if so, rebuilds the per-run arrays in prepare().
 * It then refreshes the object lookups when the hierarchy has moved and appends speed, input,
 * energy, lean and strike values. The per-run arrays are parallel: index i means the same racer in
 * each, with two foot entries per run.
 */
#include "game/race/RaceTelemetry.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/race/RaceManager.h"
#include "game/racer/PlayerAnimationV2.h"
#include "game/racer/RacerFootV2.h"

namespace game {

using engine::GameObject;

namespace {

std::string kindOf(const GameObject& racer, bool isPlayer) {
    if (isPlayer) return "player";
    if (racer.tag() == "Ghost") return "ghost";
    return "bot";
}

/// put() when the sample does not fit in place: growing the column, or a tick out of order.
template <class T>
[[gnu::noinline]] void putSlow(std::vector<T>& v, size_t t, T value) {
    // Reached with t equal to the size when the column is full; push_back then reallocates.
    if (v.size() == t) {
        v.push_back(value);
        return;
    }
    // Skipped ticks repeat the last value: with 3 entries and t = 5, slots 3 and 4 copy entry 2
    // and slot 5 gets the new value. A t below the size overwrites in place.
    if (v.size() < t) v.resize(t + 1, v.empty() ? T{} : v.back());
    v[t] = value;
}

template <class T>
inline void put(std::vector<T>& v, size_t t, T value) {
    // Ticks arrive in order: the usual case appends one within capacity, inline (five samples
    // per racer per step).
    if (v.size() == t && t < v.capacity()) {
        v.push_back(value);
        return;
    }
    putSlow(v, t, value);
}

}  // namespace

void RaceTelemetry::fixedUpdate() {
    RaceManager* rm = raceManager;
    if (!rm || rm->raceStatus == RaceManager::STATUS_INACTIVE || rm->racers.empty()) return;
    // The first racer's object id identifies the field, so a new field discards the old runs here,
    // even before its race starts.
    if (rm->racers.front()->id() != fieldKey_) prepare();
    const bool sampling = rm->raceStatus >= RaceManager::STATUS_GO && rm->raceTick > 0 && rm->raceTick <= MAX_TICKS;

    // The manager has run tick raceTick - 1 this step; before the start only the feet are followed.
    const size_t t = sampling ? size_t(rm->raceTick - 1) : 0;
    if (objectsAt_ != world().hierarchyVersion()) {
        objects_.clear();
        for (uint64_t id : racerIds_) objects_.push_back(world().objectById(id));
        objectsAt_ = world().hierarchyVersion();
    }
    for (size_t i = 0; i < runs_.size(); ++i) {
        const GameObject* r = objects_[i];
        // This test must come before atts_ and anims_ are used, as those raw pointers are valid
        // only while the racer exists.
        if (!r || r->destroyPending()) continue;
        const PlayerAttributes* att = atts_[i];
        const PlayerAnimationV2* anim = anims_[i];
        if (!att || !anim) continue;
        uint8_t struck = 0;
        const RacerFootV2* feet[2] = {anim->rightFootScript, anim->leftFootScript};
        for (int f = 0; f < 2; ++f) {
            const bool down = feet[f] && feet[f]->touchDown;
            // A strike is the change from lifted to touching, so a foot that stays down counts
            // once. Run 3 uses entries 6 (right) and 7 (left).
            if (down && !footDown_[i * 2 + size_t(f)]) struck = 1;
            footDown_[i * 2 + size_t(f)] = down ? 1 : 0;
        }
        // Leaving only after the feet were updated keeps a foot that is already down at the start
        // from counting as a strike on the first sample.
        if (!sampling) continue;
        RunSamples& s = runs_[i];
        // Past the end of any recorded path the racer is stored with speed 0 and no input, which
        // keeps the columns equally long.
        const bool inPath = t < att->velMagPath->size() && t < att->rightInputPath->size() &&
                            t < att->leftInputPath->size();
        // The path holds world units per second, two to the metre: 20 becomes 10 m/s.
        put(s.speed, t, inPath ? (*att->velMagPath)[t] * 0.5f : 0.0f);
        put<uint8_t>(s.pressed, t, inPath && ((*att->rightInputPath)[t] || (*att->leftInputPath)[t]) ? 1 : 0);
        put(s.energy, t, anim->energy);
        put(s.lean, t, anim->zTilt);
        put<uint8_t>(s.strike, t, struck);
        // Latched once; later changes to the attributes leave the run's finish alone.
        if (s.finishTick < 0 && att->finishTime >= 0.0f) s.finishTick = att->pathLength;
    }
}

void RaceTelemetry::prepare() {
    RaceManager& rm = *raceManager;
    fieldKey_ = rm.racers.front()->id();
    raceEvent_ = rm.raceEvent;
    runs_.clear();
    racerIds_.clear();
    // No version matches this value, so the next comparison in fixedUpdate() looks the objects up
    // again.
    objectsAt_ = ~uint64_t(0);
    atts_.clear();
    anims_.clear();
    footDown_.clear();
    playerIndex_ = -1;
    for (GameObject* r : rm.racers) {
        RunSamples s;
        auto* att = r->getComponent<PlayerAttributes>();
        s.name = att ? att->racerName : r->name();
        s.kind = kindOf(*r, r == rm.player);
        s.lane = att ? att->lane : 0;
        if (r == rm.player) playerIndex_ = int(runs_.size());
        runs_.push_back(std::move(s));
        racerIds_.push_back(r->id());
        auto* anim = r->getComponent<PlayerAnimationV2>();
        // Null components are stored as well, so that the indices stay aligned with runs_.
        atts_.push_back(att);
        anims_.push_back(anim);
        // Seeded with the present contact, right before left as fixedUpdate() reads them. A racer
        // without a runner still gets two entries.
        for (const RacerFootV2* f : {anim ? anim->rightFootScript : nullptr, anim ? anim->leftFootScript : nullptr})
            footDown_.push_back(f && f->touchDown ? 1 : 0);
    }
}

void RaceTelemetry::remapReferences(const engine::CloneMap& map) { map.remap(raceManager); }

}  // namespace game
