/*
 * Connects the settings controls to the shell, the camera and the preference store. Stored values
 * enter through init, which fills the controls without raising their change events. Rebinding a
 * key is a sequence spread over frames: getControlsInput starts readInput, which polls the
 * keyboard and hands the result to setControls. Key codes and camera distance live in members
 * until saveSettings writes them, whereas setDisplayMode writes its value directly.
 */
#include "game/menus/SettingsManager.h"

#include "engine/input/KeyCode.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/camera/CameraController.h"
#include "game/menus/MenuHost.h"
#include "engine/scene/InterfaceRemap.h"

namespace game {

// A missing button, child or text component is passed over, which lets callers hand in the
// optional second pair unchecked.
void SettingsManager::showKey(engine::Button* b, const std::string& name) {
    if (!b) return;
    if (engine::GameObject* t = b->gameObject().findChild("Text"))
        if (auto* label = t->getComponent<engine::Text>()) label->setText(name);
}

void SettingsManager::init(int l, int r, float camD, const std::string& displayMode) {
    // Each call forwards both keys, so the shell first gets the new left key with the old right
    // one, then the complete pair.
    setControls(0, l);
    setControls(1, r);
    showKey(controlsButtonLeft, engine::keyName(l));
    showKey(controlsButtonLeft2, engine::keyName(l));
    showKey(controlsButtonRight, engine::keyName(r));
    showKey(controlsButtonRight2, engine::keyName(r));
    if (displayDropdown) {
        int index = displayDropdown->findOption(displayMode);
        if (index >= 0) {
            // Set without notifying, so that restoring a stored mode is not handled as a change by
            // the user.
            displayDropdown->setValueWithoutNotify(index);
        } else if (displayDropdown->captionText) {
            // The drop-down always holds a value; an unknown stored mode shows none of them.
            displayDropdown->captionText->setText("");
        }
    }
    // Fills only the member and the slider; the camera controller is told by adjustCameraDistance.
    cameraDistance = camD;
    if (cameraSlider) cameraSlider->setValueWithoutNotify(camD);
}

void SettingsManager::show() {
    if (SettingsWindow) SettingsWindow->setActive(true);
}

void SettingsManager::hide() {
    if (SettingsWindow) SettingsWindow->setActive(false);
}

void SettingsManager::getControlsInput(int side) { startSequence(readInput(side)); }

engine::Sequence SettingsManager::readInput(int side) {
    engine::Button* first = side == 0 ? controlsButtonLeft : controlsButtonRight;
    engine::Button* second = side == 0 ? controlsButtonLeft2 : controlsButtonRight2;
    // Remembered so the labels can be put back if no key arrives.
    const int previous = side == 0 ? controlsLeft : controlsRight;
    showKey(first, PRESS_KEY_TEXT);
    showKey(second, PRESS_KEY_TEXT);
    // Neither button of this side can start a second read while this one is waiting.
    if (first) first->interactable = false;
    if (second) second->interactable = false;
    int found = engine::KeyCode::NONE;
    float elapsed = 0.0f;
    const engine::Input& in = world().input();
    // The key that pressed the button (Return, Space) is not the one asked for: wait until it is let go.
    while (in.anyKey()) co_await engine::nextFrame();
    // The timeout starts here, so time spent waiting for the release does not count. At 0.02 s a
    // frame, the five seconds last about 250 frames.
    do {
        for (int code : engine::allKeyCodes())
            if (in.getKey(code)) {
                found = code;
                // Setting the elapsed time to the limit ends the outer loop, since the break
                // leaves only the inner one. The frame wait below still runs once before the key
                // is bound.
                elapsed = READ_INPUT_SECONDS;
                break;
            }
        elapsed += world().time().deltaTime();
        co_await engine::nextFrame();
    } while (elapsed < READ_INPUT_SECONDS);
    // NONE means the time ran out: the binding stays and only the labels are restored.
    if (found != engine::KeyCode::NONE) {
        showKey(first, engine::keyName(found));
        showKey(second, engine::keyName(found));
        setControls(side, found);
    } else {
        showKey(first, engine::keyName(previous));
        showKey(second, engine::keyName(previous));
    }
    if (first) first->interactable = true;
}

void SettingsManager::setControls(int side, int k) {
    if (side != 0)
        controlsRight = k;
    else
        controlsLeft = k;
    // The shell takes the keys as a pair, so the unchanged side is sent along too.
    if (gc) gc->useControlKeys(controlsLeft, controlsRight);
}

void SettingsManager::setDisplayMode() {
    if (!displayDropdown) return;
    std::string mode = displayDropdown->selectedText();
    // Applying and storing are guarded separately, so the mode is stored even without a camera
    // controller.
    if (cameraController) cameraController->initViewSettings(mode);
    if (prefs) prefs->setString("Display Mode", mode);
}

void SettingsManager::adjustCameraDistance() {
    if (!cameraSlider) return;
    // Kept in the member for saveSettings; moving the slider stores nothing by itself.
    cameraDistance = cameraSlider->value();
    if (cameraController) cameraController->setCameraDistance(cameraDistance);
}

void SettingsManager::saveSettings() {
    if (!prefs) return;
    prefs->setInt("Controls Left", controlsLeft);
    prefs->setInt("Controls Right", controlsRight);
    prefs->setFloat("Camera Distance", cameraDistance);
}

void SettingsManager::remapReferences(const engine::CloneMap& map) {
    map.remap(SettingsWindow);
    map.remap(controlsButtonLeft);
    map.remap(controlsButtonRight);
    map.remap(controlsButtonLeft2);
    map.remap(controlsButtonRight2);
    map.remap(displayDropdown);
    map.remap(cameraSlider);
    engine::remapInterface(map, gc);
    map.remap(cameraController);
}

}  // namespace game
