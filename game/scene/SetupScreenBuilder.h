#pragma once

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

struct MenuBuild;

/// Builds the setup screen: the event tabs with their pointer, the player and ghost lists
/// with the new-racer button, the bots counter, the start button, the toolbar (boards,
/// settings, theme, music and its volume) and the preview racer.
class SetupScreenBuilder {
public:
    /// The racer row both lists copy (name, best time, delete control), under m.templates.
    static engine::GameObject* buildRacerButtonTemplate(MenuBuild& m);
    /// "Setup Screen" under m.canvas, inactive, wired to the setup manager, the lists and the
    /// shell. Needs m's managers and tooltip.
    static void build(MenuBuild& m, engine::GameObject* buttonTemplate);
};

}  // namespace game
