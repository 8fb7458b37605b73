#pragma once

namespace game {

struct MenuBuild;

/// Builds the windows drawn over the menu screens, each inactive under m.canvas and listed in
/// m.windows: the settings window, the unlock announcement and the delete dialog; and the
/// shared tooltip. Each needs m's managers.
class MenuWindowsBuilder {
public:
    /// "Settings Window": the run keys, the display mode, the camera distance, save and close.
    static void buildSettingsWindow(MenuBuild& m);
    /// "Unlock Window": a column of the new rank, the next one and what was unlocked.
    static void buildUnlockWindow(MenuBuild& m);
    /// "Delete Dialog": the question, the delete-its-ghost-too toggle, delete and cancel.
    static void buildDeleteDialog(MenuBuild& m);
    /// "Tooltip": sets m.tooltip; hidden until a control shows it.
    static void buildTooltip(MenuBuild& m);
};

}  // namespace game
