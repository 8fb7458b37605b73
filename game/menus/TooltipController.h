#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/sequence/Sequence.h"

namespace engine {
class Canvas;
class Image;
class RectLayout;
class Text;
}  // namespace engine

namespace game {

class UnlockManager;

/// A small text box with a background that follows the pointer, and the progression
/// tooltips of the setup screen: an event's rank or unlock requirement, and the free
/// character slots with the goals that grant more. Shown means the text and background
/// objects are active.
class TooltipController : public engine::ComponentOf<TooltipController> {
public:
    UnlockManager* unlockManager = nullptr;       ///< scene: supplies the progression texts; may be absent
    engine::Image* backgroundImage = nullptr;     ///< scene
    engine::RectLayout* backgroundRect = nullptr; ///< scene: sized to the text plus padding
    engine::Text* text = nullptr;                 ///< scene
    engine::RectLayout* tooltipRect = nullptr;    ///< scene: the tooltip's own rect, placed at the pointer
    engine::Canvas* canvas = nullptr;             ///< scene: converts pointer pixels to canvas units
    /// Added to the rendered text size to give the background size, canvas pixels.
    engine::Vec2 padding{32.0f, 20.0f};
    /// Gap between the pointer and the tooltip's corner, canvas pixels.
    engine::Vec2 pointerOffset{24.0f, -24.0f};

    /// Shows the text and background; `time` > -1 also hides it after `time` seconds of game time.
    void show(float time);
    /// Hides the text and background.
    void hide();
    /// True while shown.
    bool isShown() const;
    /// Sets the text and sizes the background to it at once.
    void setText(const std::string& str);
    /// Waits `time` seconds of game time, then hides; a later show does not cancel it.
    engine::Sequence hideAfterDelay(float time);
    /// An event button's tooltip: the unlock requirement of a locked event, else the
    /// current rank and next goal; nothing without a rank or for an unknown event.
    void showUnlockReq(int raceEvent);
    /// "Character Slot": the free slots and the goals that grant more; anything else does nothing.
    void showUnlockReq(const std::string& thingToUnlock);
    /// "通过获取解锁:" followed by "\n - " and each entry.
    static std::string formatListToUnlockText(const std::vector<std::string>& list);

    /// "Example Text", hidden.
    void start() override;
    /// Places the tooltip at the pointer, kept inside the canvas.
    void update() override;
    /// Follows references into a copied tree.
    void remapReferences(const engine::CloneMap& map) override;
};

}  // namespace game
