#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "game/race/RunAnalysis.h"

namespace game {

class PlayerAnimationV2;
class PlayerAttributes;
class RaceManager;

/// Samples every racer of the field on every race tick (live races and replays alike):
/// the recorded speed and inputs, and what the recordings do not hold — energy, lean and
/// foot strikes. The runs of the last race stay until the next field is set up; they are
/// what the analysis screen and the plot files draw.
class RaceTelemetry : public engine::ComponentOf<RaceTelemetry> {
public:
    /// Most ticks kept per racer (a recording's capacity).
    static constexpr int MAX_TICKS = 9000;

    RaceManager* raceManager = nullptr;  ///< scene

    /// Per physics step, after the race manager has driven the racers.
    void fixedUpdate() override;
    /// The field's runs, in the race manager's field order; empty before the first race.
    const std::vector<RunSamples>& runs() const { return runs_; }
    /// Index into runs() of the player (the replayed player in a replay); -1: none.
    int playerIndex() const { return playerIndex_; }
    /// The event of the sampled race (0 60m … 3 400m).
    int raceEvent() const { return raceEvent_; }

    void remapReferences(const engine::CloneMap& map) override;

private:
    void prepare();

    uint64_t fieldKey_ = 0;             ///< id of the first racer of the sampled field; 0: none
    std::vector<uint64_t> racerIds_;    ///< object id per run
    /// Per run, the racer's attributes and runner as prepare() found them; read only while
    /// the object of racerIds_ still exists (the components live as long as their racer).
    std::vector<const PlayerAttributes*> atts_;
    std::vector<const PlayerAnimationV2*> anims_;
    /// Per run, the racer's object as looked up at hierarchy version `objectsAt_` (nullptr:
    /// gone); no object is freed without the version moving, so none of them dangles.
    std::vector<const engine::GameObject*> objects_;
    uint64_t objectsAt_ = ~uint64_t(0);
    std::vector<uint8_t> footDown_;     ///< two per run: right, left touching on the last sample
    std::vector<RunSamples> runs_;
    int playerIndex_ = -1;
    int raceEvent_ = 1;
};

}  // namespace game
