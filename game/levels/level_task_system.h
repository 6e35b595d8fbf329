#pragma once
// LevelTaskSystem: what a level asks of the task scheduler of its
// characters. The scheduler lives in the characters' library, above the
// levels, and derives from this node; the level ticks it itself.

#include <memory>
#include <vector>

#include "core/utf8string.h"
#include "levels/level_task.h"
#include "modifiers/modifier.h"
#include "nodes/game_node.h"

class LevelTaskSystem : public Kesh::GameNode {
public:
    // Whether the running story animation may be skipped now.
    virtual bool isSkippable() { return false; }
    // Skips the scripted animations one after another.
    virtual void skipAllAnimations() {}
    // The running tasks in order, as a copy that keeps them alive while the
    // caller walks it (a task may end or start others meanwhile).
    virtual std::vector<std::shared_ptr<LevelTask>> getRunningTasks() { return {}; }
    // Starts the scripted animation of that name with no parameters,
    // through the system's Lua method "createAnimation"; whether one was
    // made (false when the method is missing or answers nil or false).
    virtual bool createAnimation(const Kesh::utf8string& name);
    // The same, giving the animation made: null when none was made or the
    // script's answer is no animation.
    virtual Kesh::ModifierPtr startAnimation(const Kesh::utf8string& name);
};
