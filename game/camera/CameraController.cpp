/*
 * Eases the camera towards a pose worked out each frame from the followed object. Setting a focus
 * copies the mode's row of the settings table into the offset, speed and shake fields. Each frame,
 * follow reads the camera's and the reference's poses, computeTargets turns them into a target
 * pose, and the camera closes part of the gap. The distance setting acts only while a row is
 * loaded, so a change to it must re-apply the focus. The reference can be destroyed or replaced
 * between frames, so it is checked before each follow step.
 */
#include "game/camera/CameraController.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/anim/Animator.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/race/RaceManager.h"
#include "game/racer/PlayerAnimationV2.h"

namespace game {

using engine::Quat;
using engine::Vec3;

namespace {

// One row of the mode table. Both speeds are multiplied by the frame time to give the share of the
// remaining gap closed in that frame.
struct ModeSettings {
    Vec3 offset;
    float posSpeed;
    float rotSpeed;
    bool shake;
};

// The offset, follow speeds and shake of each mode, before the racer scale; SIDE_RIGHT
// scales with the distance d.
std::optional<ModeSettings> designSettingsFor(int mode, float d) {
    switch (mode) {
        // Turned at 2 rather than 0.2 a second: slower, the view still faces where the
        // menus left it when the gun goes and the runner is off the side of the picture.
        // Raised from 0.5 to 2 (over the head): from lower, runners in the next lanes
        // passing the camera filled the picture.
        case CameraController::STATIONARY: return ModeSettings{{0.0f, 2.0f, -5.0f}, 7.0f, 2.0f, false};
        case CameraController::STATIONARY_SLOW: return ModeSettings{{0.0f, 2.0f, -5.0f}, 0.05f, 0.05f, false};
        case CameraController::SIDE_RIGHT:
            // A smaller d brings the camera closer and makes it follow faster, while the 0.1 power
            // keeps the height nearly level. At d = 0.5 the unscaled offset is about (1.55, 1.25,
            // 1.25) with speed 12; at d = 1 it is (3.1, 1.34, 2.5) with speed 8.
            return ModeSettings{{3.1f * d, 1.34f * std::pow(d, 0.1f), 2.5f * d}, (2.0f - d) * 8.0f, 10.0f, false};
        case CameraController::SIDE_LEFT: return ModeSettings{{-3.0f, 0.0f, 7.0f}, 4.0f, 7.0f, true};
        // At 1000 a second the clamped share in follow reaches 1 for frames of a millisecond or
        // longer, so the position locks on while the rotation still eases.
        case CameraController::ISOMETRIC: return ModeSettings{{3.0f, 2.0f, 1.0f}, 1000.0f, 10.0f, false};
        case CameraController::TV: return ModeSettings{{5.0f, 2.0f, 3.0f}, 10.0f, 10.0f, true};
        // The head camera takes the head's pose; its offset is never used for placement.
        case CameraController::FIRSTPERSON: return ModeSettings{{0.0f, 0.0f, 0.1f}, 100.0f, 1.5f, false};
        case CameraController::THIRDPERSON: return ModeSettings{{1.0f, 3.0f, -1.5f}, 5.0f, 2.5f, true};
        case CameraController::TOPDOWN: return ModeSettings{{0.0f, 10.0f, 0.0f}, 100.0f, 5.0f, true};
        // An empty result lets callers tell an unknown mode from a zero offset: setCameraFocus
        // then keeps its old values and modeOffset returns zero.
        default: return std::nullopt;
    }
}

std::optional<ModeSettings> settingsFor(int mode, float d) {
    std::optional<ModeSettings> s = designSettingsFor(mode, d);
    // Only the offset is a length. The speeds are shares per second and hold for a racer of any
    // size.
    if (s) s->offset *= CameraController::RACER_SCALE;
    return s;
}

float clampDistance(float d) {
    // NaN fails every ordered comparison, so it is caught before the clamp and replaced by the
    // field's default.
    if (std::isnan(d)) return 0.5f;
    return engine::clampf(d, CameraController::MIN_DISTANCE, CameraController::MAX_DISTANCE);
}

}  // namespace

engine::Vec3 CameraController::modeOffset(int cameraMode, float d) {
    std::optional<ModeSettings> s = settingsFor(cameraMode, clampDistance(d));
    return s ? s->offset : Vec3(0.0f);
}

void CameraController::init(float distance, int gameplayMode, int replayMode) {
    // The distance has to be stored before the focus is applied, because SIDE_RIGHT's settings are
    // computed from it.
    cameraDistance = clampDistance(distance);
    refreshReference();
    setCameraFocus(referenceObject, mode);
    // These two are only remembered here; the view in use stays at the value of mode.
    cameraGameplayMode = gameplayMode;
    cameraReplayMode = replayMode;
    applyProjectionStretch();
    initViewSettings(prefs ? prefs->getString("Display Mode") : std::string());
}

void CameraController::setCameraFocus(engine::GameObject* g, int cameraMode) {
    referenceObject = g;
    mode = cameraMode;
    if (std::optional<ModeSettings> s = settingsFor(cameraMode, cameraDistance)) {
        posOffset = s->offset;
        posSpeed = s->posSpeed;
        rotSpeed = s->rotSpeed;
        cameraShake = s->shake;
    }
    // The animator is updated even for an unknown mode, so its parameters agree with the shake
    // that was kept.
    fov = FOV_PARAMETER;
    if (engine::Animator* a = cameraAnimator()) {
        a->setBool("shake", cameraShake);
        a->setInteger("fov", fov);
    }
    referenceAnim = g ? g->getComponent<PlayerAnimationV2>() : nullptr;
    referenceHasAnim = referenceAnim != nullptr;
    // Recording the object with its id lets refreshReference notice its destruction later, and
    // spares a second model lookup on the next frame.
    checkedReference_ = g;
    referenceId_ = g ? g->id() : 0;
}

void CameraController::setCameraFocus(const std::string& startName, int cameraMode) {
    engine::GameObject* marker = nullptr;
    if (startName == START_60M)
        marker = trackReferenceObject_start_60m;
    else if (startName == START_100M)
        marker = trackReferenceObject_start_100m;
    else if (startName == START_200M)
        marker = trackReferenceObject_start_200m;
    else if (startName == START_400M)
        marker = trackReferenceObject_start_400m;
    if (marker) setCameraFocus(marker, cameraMode);
}

void CameraController::setCameraFocusOnStart() {
    const int event = selectedEventSource ? selectedEventSource() : RaceManager::RACE_EVENT_100M;
    engine::GameObject* marker = nullptr;
    switch (event) {
        case RaceManager::RACE_EVENT_60M: marker = trackReferenceObject_start_60m; break;
        case RaceManager::RACE_EVENT_100M: marker = trackReferenceObject_start_100m; break;
        case RaceManager::RACE_EVENT_200M: marker = trackReferenceObject_start_200m; break;
        case RaceManager::RACE_EVENT_400M: marker = trackReferenceObject_start_400m; break;
        default: break;
    }
    if (marker) setCameraFocus(marker, STATIONARY);
}

void CameraController::setCameraDistance(float d) {
    cameraDistance = clampDistance(d);
    refreshReference();
    setCameraFocus(referenceObject, mode);
}

void CameraController::cycleCameraMode(int viewMode) {
    const bool live = viewMode == RaceManager::VIEW_MODE_LIVE;
    const std::vector<int>& modes = live ? cameraModes_live : cameraModes_replay;
    if (modes.empty()) return;
    auto it = std::find(modes.begin(), modes.end(), mode);
    // The modulo wraps the end of the list: from index 6 of the seven live modes, (6 + 1) % 7
    // gives 0. A mode missing from the list also starts at 0.
    size_t next = it == modes.end() ? 0 : (size_t(it - modes.begin()) + 1) % modes.size();
    // Must come before setCameraFocus, which calls methods on the object and would otherwise use a
    // pointer to a destroyed one.
    refreshReference();
    setCameraFocus(referenceObject, modes[next]);
    // setCameraFocus has already updated mode, so the new choice is what gets stored.
    if (live)
        cameraGameplayMode = mode;
    else
        cameraReplayMode = mode;
}

void CameraController::initViewSettings(const std::string& dm) { display.request(dm); }

void CameraController::applyProjectionStretch() {
    engine::Camera* cam = camera ? camera : gameObject().getComponent<engine::Camera>();
    if (!cam) return;
    // Starting from the default matrix makes repeated calls harmless; without the reset a second
    // call would stretch by 1.5 × 1.5 = 2.25.
    cam->resetProjectionMatrix();
    engine::Mat4 m = cam->projectionMatrix();
    m[0][0] *= PROJECTION_STRETCH;
    cam->setProjectionMatrix(m);
}

void CameraController::follow(float dt) {
    dTime = dt;
    if (!refreshReference()) return;
    engine::Transform& cam = cameraTransform();
    currentPos = cam.position();
    currentRot = cam.rotation();
    const engine::Transform& ref = referenceObject->transform();
    referencePos = ref.position();
    referenceRot = ref.rotation();
    // The inner max keeps a negative base out of pow, which would give NaN. The power flattens
    // high speeds: 32 becomes 4, and anything up to 1 counts as 1.
    referenceSpeed = referenceAnim ? std::max(std::pow(std::max(referenceAnim->speedHoriz, 0.0f), 0.4f), 1.0f) : 1.0f;

    computeTargets();

    // At posSpeed 7 a 1/60 s frame closes about 0.12 of the gap. A 0.2 s frame would give 1.4, and
    // the clamp stops the camera from flying past its target.
    const float k = engine::clamp01(posSpeed * dTime);
    cam.setPosition(currentPos + (targetPos - currentPos) * k);
    cam.setRotation(engine::quatSlerp(currentRot, targetRot, engine::clamp01(rotSpeed * dTime)));
}

// Needs the poses and referenceSpeed that follow has just stored. Some modes use the offset turned
// with the reference; ISOMETRIC, TV and TOPDOWN use it along world axes, so those views do not
// swing when the runner turns.
void CameraController::computeTargets() {
    const Vec3 turned = engine::rotate(referenceRot, posOffset);  // T(O)
    const Vec3 r = engine::rotate(referenceRot, engine::VEC_RIGHT);
    const Vec3 f = engine::rotate(referenceRot, engine::VEC_FORWARD);
    // Dropping the reference's height keeps the camera from bobbing with the runner's vertical
    // movement.
    const Vec3 ground(referencePos.x, 0.0f, referencePos.z);
    // Views placed from the ground look at the runner's middle: at the ground the head of
    // a racer our size sits under the race clock.
    const Vec3 middle(referencePos.x, MIDDLE_HEIGHT, referencePos.z);
    const float k = RACER_SCALE;
    const Vec3 chest(referencePos.x, LOOK_HEIGHT, referencePos.z);
    switch (mode) {
        case STATIONARY:
        case STATIONARY_SLOW:
            targetPos = referencePos + turned;
            targetRot = referenceRot;
            break;
        case SIDE_RIGHT:
            // The camera moves further out as the runner speeds up. With d = 0.5 it stands 3.1 + 2
            // = 5.1 units to the right at rest, and 3.1 + 8 = 11.1 at speed 32.
            targetPos = referencePos + turned + r * (referenceSpeed * k);
            // Looks square across the running direction instead of at the racer, so the aim does
            // not depend on how far the camera lags.
            targetRot = engine::quatLookRotation(-r, engine::VEC_UP);
            break;
        case SIDE_LEFT:
            // The height starts from LOOK_HEIGHT, not the reference's y. Sideways, the scaled
            // offset of 6 and the extra 2 put the camera 8 units to the left.
            targetPos = Vec3(referencePos.x + turned.x - r.x * k, LOOK_HEIGHT + turned.y - r.y * k,
                             referencePos.z + turned.z - r.z * k);
            targetRot = lookFromCurrentAt(chest);
            break;
        case ISOMETRIC:
            targetPos = ground + posOffset;
            targetRot = lookFromCurrentAt(middle);
            break;
        case TV:
            targetPos = chest + posOffset;
            targetRot = lookFromCurrentAt(chest);
            break;
        case FIRSTPERSON:
            if (referenceAnim && referenceAnim->headT) {
                targetPos = referenceAnim->headT->position();
                targetRot = referenceAnim->headT->rotation();
            } else {
                // No head to ride on (a marker, the finish placeholder): hold the place.
                targetPos = currentPos;
                targetRot = currentRot;
            }
            break;
        case THIRDPERSON:
            targetPos = ground + turned;
            // From this high the head stands far above the middle: aim at the shoulders.
            targetRot = lookFromCurrentAt(Vec3(referencePos.x, SHOULDER_HEIGHT, referencePos.z));
            break;
        case TOPDOWN:
            // The step back of one unit keeps the view from settling exactly vertical, where world
            // up is parallel to the look direction and gives no heading.
            targetPos = ground + posOffset - f * (0.5f * k);
            targetRot = lookFromCurrentAt(ground);
            break;
        default: break;  // unknown modes keep the last targets
    }
}

// Aims from the position held before this frame's move, so the rotation matches what the camera
// sees now and not its target place. A point at the camera itself keeps the current rotation.
Quat CameraController::lookFromCurrentAt(const Vec3& point) const {
    const Vec3 dir = point - currentPos;
    if (engine::vecLength(dir) <= 1e-6f) return currentRot;
    return engine::quatLookRotation(dir, engine::VEC_UP);
}

void CameraController::lateUpdate() { follow(world().time().deltaTime()); }

bool CameraController::refreshReference() {
    // The pointer may dangle, so it is compared with what the world holds under the stored id and
    // never dereferenced here. The id describes only checkedReference_; testing a newly assigned
    // object against it would wrongly drop that object.
    if (referenceObject && referenceObject == checkedReference_ &&
        world().objectById(referenceId_) != referenceObject)
        referenceObject = nullptr;  // destroyed since it was set
    if (!referenceObject) {
        referenceAnim = nullptr;
        referenceHasAnim = false;
        checkedReference_ = nullptr;
        referenceId_ = 0;
        return false;
    }
    if (referenceObject != checkedReference_) {
        // Assigned directly since the last check: take its runner model.
        checkedReference_ = referenceObject;
        referenceId_ = referenceObject->id();
        referenceAnim = referenceObject->getComponent<PlayerAnimationV2>();
        referenceHasAnim = referenceAnim != nullptr;
    }
    return true;
}

engine::Transform& CameraController::cameraTransform() { return t ? *t : transform(); }

engine::Animator* CameraController::cameraAnimator() {
    return animator ? animator : gameObject().getComponent<engine::Animator>();
}

void CameraController::remapReferences(const engine::CloneMap& map) {
    map.remap(camera);
    map.remap(animator);
    // The map works on game objects, so the transform is reached through its owner's copy.
    if (t) t = &map.map(&t->gameObject())->transform();
    map.remap(referenceObject);
    map.remap(referenceAnim);
    map.remap(trackReferenceObject_start_60m);
    map.remap(trackReferenceObject_start_100m);
    map.remap(trackReferenceObject_start_200m);
    map.remap(trackReferenceObject_start_400m);
    // The copy checks its reference afresh on its first frame.
    checkedReference_ = nullptr;
    referenceId_ = 0;
}

}  // namespace game
