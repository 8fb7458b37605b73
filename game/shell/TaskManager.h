#pragma once
#include <vector>

#include "engine/scene/Component.h"

namespace game {

class GlobalController;

/// The deferred-task list: controls and the end of a race queue task identifiers,
/// which run in order at the middle of the next faded screen transition.
class TaskManager : public engine::ComponentOf<TaskManager> {
public:
    static constexpr int LOAD_SELECTED_RACERS = 2;
    static constexpr int LOAD_SELECTED_PLAYER = 3;
    static constexpr int CREATE_RACER = 4;
    static constexpr int CLEAR_RACERS_FROM_SCENE = 5;
    static constexpr int SAVE_PLAYER = 6;
    static constexpr int SETUP_REPLAY = 7;
    static constexpr int SAVE_USER_PB = 8;
    static constexpr int SET_USER_RECORD = 10;
    static constexpr int DISABLE_ANIMATION_STARTSCREEN = 11;
    static constexpr int SAVE_DEFAULT_CAMERA_MODES = 12;

    GlobalController* gc = nullptr;  ///< scene
    std::vector<int> tasks;          ///< in the order added; duplicates allowed

    /// Appends a task.
    void addTask(int taskID) { tasks.push_back(taskID); }

    void remapReferences(const engine::CloneMap& map) override;
};

}  // namespace game
