#include "game/camera/DelayedCamera.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"
#include "engine/scene/World.h"
#include "game/camera/DisplaySettings.h"

namespace game {

namespace {
constexpr const char* RENDER_SEQUENCE = "delayedCameraRender";
constexpr int DEPTH_BITS = 24;
constexpr int FALLBACK_WIDTH = 1920;
constexpr int FALLBACK_HEIGHT = 1080;
}  // namespace

void DelayedCamera::Frame::capture(engine::RenderTarget& target, float now) {
    // Headless runs have no picture in the target; the slot still counts as captured.
    if (target.hasPicture()) {
        if (!texture) texture = std::make_shared<engine::Texture>();
        target.copyTo(texture);
    }
    recordedTime = now;
}

std::shared_ptr<engine::Texture> DelayedCamera::shownImage() const {
    if (frames.empty()) return nullptr;
    return frames[size_t(renderedFrameIndex)].texture;
}

void DelayedCamera::renderFrame() {
    if (frames.empty() || !renderTexture) return;
    const int n = int(frames.size());
    const float now = float(world().time().time());
    const uint64_t revision = renderTexture->revision();
    if (frameIndex > 0 && renderTexture->hasPicture() && revision == capturedRevision_) {
        // Not drawn again since the last capture: that slot holds this very picture, and
        // taking it as captured now shows the same as a copy in the next slot would.
        frames[size_t(capturedFrameIndex)].recordedTime = now;
    } else {
        capturedFrameIndex = frameIndex % n;
        frames[size_t(capturedFrameIndex)].capture(*renderTexture, now);
        capturedRevision_ = revision;
        ++frameIndex;
    }

    const float due = now - delay;
    while (renderedFrameIndex != capturedFrameIndex && frames[size_t(renderedFrameIndex)].capturedBefore(due))
        renderedFrameIndex = (renderedFrameIndex + 1) % n;

    if (screenMaterial) screenMaterial->setMainTexture(shownImage());
}

void DelayedCamera::start() {
    const int w = display ? display->width : FALLBACK_WIDTH;
    const int h = display ? display->height : FALLBACK_HEIGHT;
    renderTexture = std::make_shared<engine::RenderTarget>("Delayed Camera", w, h, DEPTH_BITS);
    // The delayed frames are copied on the GPU; nothing reads them on the CPU.
    renderTexture->cpuReadback = false;
    if (renderCamera) renderCamera->targetTexture = renderTexture;
    frames.assign(size_t(std::max(bufferSize, 1)), Frame{});
    capturedFrameIndex = 0;
    renderedFrameIndex = 0;
    frameIndex = 0;
    capturedRevision_ = 0;
    setUp_ = true;
    if (!isSequenceRunning(RENDER_SEQUENCE)) startSequence(RENDER_SEQUENCE, renderLoop());
}

void DelayedCamera::onEnable() {
    // Hiding the object ends its sequences; the first showing is handled by start.
    if (setUp_ && !isSequenceRunning(RENDER_SEQUENCE)) startSequence(RENDER_SEQUENCE, renderLoop());
}

engine::Sequence DelayedCamera::renderLoop() {
    for (;;) {
        co_await engine::endOfFrame();
        renderFrame();
    }
}

void DelayedCamera::remapReferences(const engine::CloneMap& map) { map.remap(renderCamera); }

}  // namespace game
