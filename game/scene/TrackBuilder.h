#pragma once

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace game {

class RaceManager;
class FinishLineController;
class CheckpointController;
class SplitsController;

/// Builds the track of the Track scene: the running surface, the curve centres,
/// eight starting-line markers and eight starting blocks per event, the finish line,
/// the checkpoint and the split-line triggers, the finish placeholder, the camera's
/// start markers; and wires them into the race controller.
class TrackBuilder {
public:
    /// Everything the builder made that others wire to.
    struct Track {
        engine::GameObject* root = nullptr;
        engine::GameObject* ground = nullptr;
        engine::GameObject* finishLine = nullptr;
        engine::GameObject* checkpoint = nullptr;
        FinishLineController* finishLineController = nullptr;
        CheckpointController* checkpointController = nullptr;
        /// "60m Start" … "400m Start", by race event: the camera's start markers, posed so
        /// that the follow-behind view frames the start with the setup screen's preview
        /// racer in front of the main stand.
        engine::GameObject* startMarkers[4] = {};
        /// "60m Preview Spot" …: on the ground at lane 4's start, facing down the track;
        /// the setup screen's preview racer stands ahead of it.
        engine::GameObject* previewSpots[4] = {};
    };

    /// Builds the track under a new "Track" object and fills `rm`'s track fields.
    static Track build(engine::World& world, RaceManager& rm, SplitsController& splits);

    /// Block dimensions in world units (a low wedge a little wider than a foot).
    static constexpr float BLOCK_WIDTH = 0.9f, BLOCK_HEIGHT = 0.3f, BLOCK_LENGTH = 1.4f;
    /// Mass of a block: light enough that the launch kick visibly throws it.
    static constexpr float BLOCK_MASS = 2.0f;
    /// The finish confetti: pieces thrown when it starts and per second of its 2 s shower.
    static constexpr int CONFETTI_BURST = 150;
    static constexpr float CONFETTI_RATE = 60.0f;
    /// A piece's edge (metres), its launch speed (metres per second) and its life (seconds).
    static constexpr float CONFETTI_SIZE_M = 0.08f, CONFETTI_SPEED_M = 4.5f, CONFETTI_LIFETIME = 3.0f;

private:
    static engine::GameObject* makeBlock(engine::World& world, engine::GameObject* parent, int event, int lane);
    static engine::GameObject* makeLineTrigger(engine::World& world, engine::GameObject* parent, const char* name,
                                               float z, float halfDepth);
};

}  // namespace game
