#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "game/menus/TaskQueue.h"

namespace game {

class GlobalController;

/// The deferred-task list: controls and the end of a race queue task identifiers
/// (TaskQueue's), which run in order at the middle of the next faded screen transition.
class TaskManager : public engine::ComponentOf<TaskManager>, public TaskQueue {
public:
    GlobalController* gc = nullptr;  ///< scene
    std::vector<int> tasks;          ///< in the order added; duplicates allowed

    /// Appends a task.
    void addTask(int taskID) override { tasks.push_back(taskID); }

    void remapReferences(const engine::CloneMap& map) override;
};

}  // namespace game
