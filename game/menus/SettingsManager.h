#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/sequence/Sequence.h"

namespace engine {
class Button;
class Dropdown;
class GameObject;
class PrefStore;
class Slider;
}  // namespace engine

namespace game {

class CameraController;
class MenuHost;

/// The settings window: rebinding the two control keys, the display mode and the camera
/// distance. The display mode is stored on every change; key bindings and camera distance
/// only through saveSettings.
class SettingsManager : public engine::ComponentOf<SettingsManager> {
public:
    /// Text a rebinding button shows while it waits for a key.
    static constexpr const char* PRESS_KEY_TEXT = "[PRESS KEY]";
    /// Seconds of frame time a rebinding waits for a key.
    static constexpr float READ_INPUT_SECONDS = 5.0f;

    /// Key codes of the left-leg and right-leg keys; every change is copied into the
    /// shell (MenuHost::useControlKeys), whose keys the race reads.
    int controlsLeft = 276;
    int controlsRight = 275;

    MenuHost* gc = nullptr;                   ///< scene: the shell, told the new control keys
    CameraController* cameraController = nullptr;  ///< scene: display mode and camera distance
    engine::PrefStore* prefs = nullptr;       ///< scene: where the settings are stored
    engine::GameObject* SettingsWindow = nullptr;  ///< scene
    /// Rebinding buttons, each with a child "Text" showing its key's name (scene); the
    /// second pair, elsewhere in the interface, may be absent.
    engine::Button* controlsButtonLeft = nullptr;
    engine::Button* controlsButtonRight = nullptr;
    engine::Button* controlsButtonLeft2 = nullptr;
    engine::Button* controlsButtonRight2 = nullptr;
    /// Options "Full screen" and "Windowed" (scene).
    engine::Dropdown* displayDropdown = nullptr;
    engine::Slider* cameraSlider = nullptr;   ///< scene
    /// The slider's last value.
    float cameraDistance = 0.5f;

    /// At start-up with the stored settings: bindings and their labels, the display
    /// mode's option (none when it matches no option) and the slider.
    void init(int l, int r, float camD, const std::string& displayMode);
    /// Opens and closes the window.
    void show();
    void hide();
    /// A rebinding button (side 0 left, 1 right): reads the next key.
    void getControlsInput(int side);
    /// Waits up to READ_INPUT_SECONDS for a held key (the lowest code when several are
    /// held), binds it one frame after it is seen, or restores the previous key's name.
    engine::Sequence readInput(int side);
    /// Binds key code k to the right (side not 0) or left side.
    void setControls(int side, int k);
    /// The drop-down's change: applies the selected display mode and stores it.
    void setDisplayMode();
    /// The slider's change: applies the camera distance.
    void adjustCameraDistance();
    /// Stores the key bindings and the camera distance.
    void saveSettings();

    /// Follows references into a copied tree.
    void remapReferences(const engine::CloneMap& map) override;

private:
    static void showKey(engine::Button* b, const std::string& name);
};

}  // namespace game
