#pragma once
// A unit of per-frame work run by the task manager.

#include "core/utf8string.h"

namespace Kesh {

class TaskManager;

class iTask {
public:
    explicit iTask(const utf8string& name) : name(name) {}
    virtual ~iTask() = default;

    // Called once, right before the task's first update.
    virtual void start() {}
    // The per-frame work; dt is the frame time in milliseconds.
    virtual void update(int dt) { (void)dt; }
    // Called when the task is taken out of its manager.
    virtual void stop() {}
    virtual void setEnabled(bool value) { enabled = value; }

    const utf8string& getName() const { return name; }
    bool isEnabled() const { return enabled; }
    bool isStarted() const { return started; }
    TaskManager* getManager() const { return manager; }
    void setManager(TaskManager* value) { manager = value; }

protected:
    utf8string name;
    bool enabled = true;
    TaskManager* manager = nullptr;
    bool started = false;

    friend class TaskManager;
};

}  // namespace Kesh
