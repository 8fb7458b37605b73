#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class GameObject;
class RectLayout;

/// Play without a pointer: a visible focus over one control (button, field, toggle,
/// slider, drop-down) that the keyboard and a game controller move and press.
/// The controls it can reach are those a press at their centre would reach now (shown,
/// unlocked, not covered by a card or a fade), so what the pointer cannot reach the
/// focus cannot either. On-screen run buttons are left to the legs.
///
/// Tab / Shift+Tab step in reading order; the arrows and the D-pad (or stick) move to
/// the nearest control that way; Return, Space and the controller's A press; Escape and
/// B press the first reachable control named in backNames; Start the first in
/// startNames; a key of `shortcuts` its named control. Left and Right change a focused
/// slider. While a text field takes typing only Tab acts. Rows of a ScrollView out of its
/// window cannot be reached, so a move or a Tab that would leave an edge row of a view,
/// while the next row that way is hidden, scrolls that row into view and lands on it; a
/// focused row that the wheel or a drag scrolls out hands the focus to the nearest shown row. The focus shows after the
/// first key or controller button and hides when the pointer is pressed.
class FocusNavigator : public ComponentOf<FocusNavigator> {
public:
    /// Asked every frame; false: no key or controller button acts (the race's legs use
    /// them). Unset: always active.
    std::function<bool()> activeWhen;
    /// Controls pressed by Escape / B, by object name, first reachable wins.
    std::vector<std::string> backNames;
    /// Controls pressed by the controller's Start, by object name, first reachable wins.
    std::vector<std::string> startNames;
    /// A key code to the name of the control it presses while reachable.
    std::map<int, std::string> shortcuts;
    /// The frame drawn around the focused control (scene); its RectLayout is set to the
    /// control's rect grown by `frameMargin`, and it is shown only while focus shows.
    RectLayout* frame = nullptr;
    /// Canvas pixels the frame stands out around the control.
    float frameMargin = 8.0f;

    /// The focused control, or nullptr (also once it has been destroyed).
    GameObject* focused() const;
    /// The focus is on screen.
    bool showing() const { return showing_ && focused(); }
    /// Reachable controls in reading order (top row first, left to right).
    std::vector<GameObject*> reachable() const;
    /// Focuses `o` (when reachable; a row of a scroll view is first scrolled into view) and
    /// shows the focus; false when it is not reachable.
    bool focus(GameObject* o);

    /// Reads this frame's keys and controller buttons.
    void update() override;
    /// Follows the frame into a copied tree.
    void remapReferences(const CloneMap& map) override;

private:
    void step(int by, const std::vector<GameObject*>& controls);
    void move(Vec2 direction, const std::vector<GameObject*>& controls);
    void press(GameObject* o);
    bool pressNamed(const std::vector<std::string>& names, const std::vector<GameObject*>& controls);
    void placeFrame();
    GameObject* scrollPast(GameObject* from, GameObject* to, int by);
    GameObject* landIn(GameObject* row, GameObject* from, int by);
    GameObject* rowInView(GameObject* lost);

    void forgetIfGone();

    GameObject* focused_ = nullptr;  ///< valid only while world().objectById(focusedId_) == focused_
    uint64_t focusedId_ = 0;
    bool showing_ = false;
    bool typedLastFrame_ = false;  ///< a field took typing at the end of the last frame
};

}  // namespace engine
