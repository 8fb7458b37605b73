#pragma once

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

struct MenuBuild;

/// Builds the leaderboard screen: the board tabs, the global/friends header, the entries'
/// grid with its pages, the player's own rank and the loading, empty and offline notices.
class LeaderboardScreenBuilder {
public:
    /// The entry row the board copies (placing, player, racer, score), under m.templates.
    static engine::GameObject* buildEntryTemplate(MenuBuild& m);
    /// "Leaderboard Screen" under m.canvas, inactive, wired to the leaderboard manager and
    /// the shell. Needs m's managers and tooltip.
    static void build(MenuBuild& m, engine::GameObject* entryTemplate);
};

}  // namespace game
