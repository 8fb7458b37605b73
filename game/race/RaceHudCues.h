#pragma once
#include "engine/render/Color.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
}

namespace game {

class RaceManager;

/// Two cues of the race HUD for the player's racer: during "set" the run button of the
/// lead leg is marked (the leg that gives the full launch), and while the body leans past
/// the lean threshold (where the power rule starts to cut the push) the energy bar's frame
/// turns amber. Each cue restores the look it found when it ends.
class RaceHudCues : public engine::ComponentOf<RaceHudCues> {
public:
    /// Colour of both cues.
    static constexpr engine::Color AMBER{1.0f, 0.7f, 0.05f, 0.95f};

    /// The race (scene).
    RaceManager* raceManager = nullptr;
    /// The energy bar's frame, and the backgrounds of the run buttons "R" and "L" (scene).
    engine::Image* energyFrame = nullptr;
    engine::Image* runButtonR = nullptr;
    engine::Image* runButtonL = nullptr;

    /// True while the player's lean is past its threshold in a running live race.
    bool leaningTooFar() const;
    /// True while the player's racer sits in "set" and `rightButton`'s leg leads.
    bool marksLeadButton(bool rightButton) const;

    /// Takes the looks the cues restore.
    void start() override;
    /// Shows or clears both cues for this frame.
    void update() override;
    void remapReferences(const engine::CloneMap& map) override;

private:
    void show(engine::Image* image, bool on, const engine::Color& normal);

    engine::Color frameColor_, buttonColorR_, buttonColorL_;  ///< the looks before any cue
};

}  // namespace game
