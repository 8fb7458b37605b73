#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Color.h"
#include "engine/scene/Component.h"
#include "game/race/RaceGap.h"
#include "game/race/RunTrace.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class RaceHost;
class RaceManager;

/// The live gap on the race HUD: chooses the reference when a field is set up (the
/// fastest selected ghost; else the player's stored best run for the event; else the
/// leading bot; in a replay the fastest other finisher), feeds RaceGap with the runs'
/// recorded paths every physics step and shows the latest gap, green ahead, red behind.
class GapController : public engine::ComponentOf<GapController> {
public:
    /// What the gap is measured against.
    enum class Reference { None, Ghost, PersonalBest, LeadingBot, Finisher };

    RaceManager* raceManager = nullptr;  ///< scene
    RaceHost* gc = nullptr;              ///< scene; its store holds the player's best run
    engine::GameObject* panel = nullptr;  ///< scene; shown from the first decided mark
    engine::Text* gapText = nullptr;      ///< scene: "-0.37 s"
    engine::Text* referenceText = nullptr;  ///< scene: who the gap is to

    /// Text colours: ahead, behind, level.
    static constexpr engine::Color AHEAD{0.25f, 0.9f, 0.35f, 1.0f};
    static constexpr engine::Color BEHIND{1.0f, 0.33f, 0.27f, 1.0f};
    static constexpr engine::Color LEVEL{1.0f, 1.0f, 1.0f, 1.0f};

    /// Per physics step, after the race manager: a new field picks its reference; a
    /// running race extends the live runs and shows newly decided marks.
    void fixedUpdate() override;
    /// The reference of the current field.
    Reference reference() const { return reference_; }
    /// The reference's name as the HUD shows it.
    const std::string& referenceName() const { return referenceName_; }
    /// The marks decided so far in the current race.
    const RaceGap& gap() const { return gap_; }

    void remapReferences(const engine::CloneMap& map) override;

private:
    void prepare();
    void show(const GapMark& mark);

    uint64_t fieldKey_ = 0;        ///< id of the first field racer the reference was chosen for; 0: none
    Reference reference_ = Reference::None;
    std::string referenceName_;
    RaceGap gap_;
    RunTrace playerTrace_;
    bool playerComplete_ = false;  ///< the player's run is a stored one (replays)
    int playerFinish_ = -1;        ///< stored finish tick of a complete player run
    std::vector<RunTrace> refTraces_;
    std::vector<GapRun> refRuns_;  ///< one per refTraces_ entry; traces pointed at before each use
    std::vector<uint64_t> liveRefIds_;  ///< racer object ids of live references (leading bot), else empty
    size_t shown_ = 0;             ///< marks already shown
};

}  // namespace game
