#pragma once

namespace game {

/// The deferred-task list as the controls see it: they queue task identifiers, which
/// run in queue order at the middle of the next faded screen transition, while the
/// screen is covered. The shell keeps and runs the list (TaskManager).
class TaskQueue {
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

    virtual ~TaskQueue() = default;

    /// Appends a task; duplicates allowed.
    virtual void addTask(int taskID) = 0;
};

}  // namespace game
