#pragma once
#include <array>
#include <string>

#include "engine/scene/Component.h"
#include "engine/sequence/Sequence.h"

namespace engine {
class Text;
class GameObject;
}  // namespace engine

namespace game {

class RaceManager;
class TipsManager;

/// The starter's two calls as a sliding text, the progress the shell turns into
/// the race status, and the false-start text.
class CountdownController : public engine::ComponentOf<CountdownController> {
public:
    /// Countdown states (a scale of their own, not race statuses).
    static constexpr int MARKS = 0;
    static constexpr int SET = 1;
    static constexpr int GO = 2;
    /// Font sizes of the two calls as first set for a canvas of about 770 pixels across,
    /// and CALL_SCALE, which brings them to our 1920-pixel reference canvas so each call
    /// reads large across the middle of the screen.
    static constexpr float MARKS_SIZE = 42.0f;
    static constexpr float SET_SIZE = 60.0f;
    static constexpr float CALL_SCALE = 2.5f;

    RaceManager* raceManager = nullptr;                ///< scene
    TipsManager* tipsManager = nullptr;                ///< scene: its window holds "set" while open
    engine::GameObject* countdownTransform = nullptr;  ///< scene: carries the texts; moved vertically
    float targetY = 0.0f;  ///< where the text is heading (interface units)
    float y = 0.0f;        ///< where it is
    std::array<std::string, 2> strings;
    engine::Text* countdownText0 = nullptr;  ///< scene
    engine::Text* countdownText1 = nullptr;  ///< scene
    bool isRunning = false;
    bool finished = false;  ///< the last countdown reached "go"
    engine::Text* falseStartText0 = nullptr;  ///< scene: drawn black
    engine::Text* falseStartText1 = nullptr;  ///< scene: drawn orange-red
    int state = MARKS;

    /// Starts the sequences "countdown" and "moveText".
    void startCountdown();
    /// Stops both sequences, leaving state, isRunning and finished as they are.
    void cancelCountdown();
    /// Alpha 1 / 0 on both countdown labels, colours kept.
    void showCountdownText();
    void hideCountdownText();
    /// Starts the sequence "falseStartText".
    void showFalseStartText();
    /// Deactivates both false-start labels.
    void hideFalseStartText();

    engine::Sequence countdown();
    engine::Sequence moveText();
    engine::Sequence falseStartTextSequence();

    void remapReferences(const engine::CloneMap& map) override;

private:
    void setBoth(const std::string& text, float size);
};

}  // namespace game
