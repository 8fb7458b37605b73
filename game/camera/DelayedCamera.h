#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/sequence/Sequence.h"

namespace engine {
class Camera;
class Material;
class RenderTarget;
class Texture;
}  // namespace engine

namespace game {

class DisplaySettings;

/// Shows a camera's picture with a fixed delay: the camera draws into an off-screen target,
/// every frame's picture is kept in a ring of stored images, and at the end of each frame
/// the image from `delay` seconds earlier is put on screen.
class DelayedCamera : public engine::ComponentOf<DelayedCamera> {
public:
    /// One stored picture.
    struct Frame {
        /// The picture; empty until a capture finds one in the target.
        std::shared_ptr<engine::Texture> texture;
        /// Game time of the last capture, seconds; 0 before the first.
        float recordedTime = 0.0f;

        /// Copies the target's current picture (when it has one; on the GPU for a target
        /// without CPU read-back) and stamps `now`.
        void capture(engine::RenderTarget& target, float now);
        /// True when captured before game time `t`.
        bool capturedBefore(float t) const { return recordedTime < t; }
    };

    /// The camera whose picture is delayed (scene); it draws into `renderTexture`.
    engine::Camera* renderCamera = nullptr;
    /// Delay of the picture, game seconds, >= 0.
    float delay = 0.5f;
    /// Number of stored frames; read at start, values below 1 count as 1.
    int bufferSize = 256;
    /// Where the screen's size comes from; null: 1920 × 1080.
    const DisplaySettings* display = nullptr;
    /// The full-screen surface the delayed picture is shown on: its main texture is set to
    /// the shown frame's image every frame (scene; may be null).
    std::shared_ptr<engine::Material> screenMaterial;

    /// Screen-sized target with a 24-bit depth buffer, made at start.
    std::shared_ptr<engine::RenderTarget> renderTexture;
    /// The ring of bufferSize frames, made at start.
    std::vector<Frame> frames;
    /// The slot written last, the slot shown (both in [0, frames.size())) and the number of
    /// pictures captured so far (a frame whose target was not drawn again since the last
    /// capture only restamps that slot).
    int capturedFrameIndex = 0;
    int renderedFrameIndex = 0;
    int frameIndex = 0;

    /// The picture on screen now: the shown slot's image, or null before there is one.
    std::shared_ptr<engine::Texture> shownImage() const;
    /// The end-of-frame work: capture into the next slot (or, when the target holds the
    /// picture captured last, restamp that slot), step the shown slot forward past
    /// every frame older than `delay` (never past the one just captured), show it.
    void renderFrame();

    /// Makes the target and the ring, points the camera at the target, starts the sequence.
    void start() override;
    /// Resumes the end-of-frame sequence when the object is shown again.
    void onEnable() override;
    /// Points the reference fields of a copy at the copied objects.
    void remapReferences(const engine::CloneMap& map) override;

private:
    engine::Sequence renderLoop();
    bool setUp_ = false;  ///< start has made the target and the ring
    uint64_t capturedRevision_ = 0;  ///< the target's revision at the last capture
};

}  // namespace game
