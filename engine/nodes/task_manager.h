#pragma once
// Runs the frame's tasks in list order, once per frame, and paces the
// frames to a fixed interval.

#include <cstdint>
#include <memory>

#include "core/kesh_vector.h"
#include "nodes/task.h"

namespace Kesh {

class TaskManager {
public:
    TaskManager();
    virtual ~TaskManager();
    TaskManager(const TaskManager&) = delete;
    TaskManager& operator=(const TaskManager&) = delete;

    // Runs the tasks with the time between the last two clock stamps.
    virtual void update();

    // Adding a listed task does nothing. During a pass, additions and
    // removals are recorded and applied when the outermost pass ends. The
    // caller sets the task's manager link (addTaskAndLink does both).
    void addTask(const std::shared_ptr<iTask>& task);
    void addTaskAndLink(const std::shared_ptr<iTask>& task);
    // Stops a listed task at once and clears its manager link; it leaves the
    // list now or, during a pass, when the pass ends (unlinked, it is not
    // updated again meanwhile).
    void removeTask(iTask* task);
    void removeAllTasks();
    void runTasks(int dt);

    // Stamps the clock for a new frame: previous = current, current = now.
    void stampClock();

    int64_t currentTime = 0;
    int64_t previousTime = 0;
    int64_t frameInterval = 16;

    const KeshVector<std::shared_ptr<iTask>>& getTasks() const { return tasks; }
    bool isRunningPass() const { return passDepth > 0; }

    // The 32-bit millisecond clock, read with 1 ms resolution.
    static int64_t readClock();

protected:
    struct PendingChange {
        bool add = true;
        std::shared_ptr<iTask> task;
    };
    KeshVector<std::shared_ptr<iTask>> tasks;
    KeshVector<PendingChange> pendingChanges;
    int passDepth = 0;

    int indexOf(const iTask* task) const;
};

class TaskManagerTimed : public TaskManager {
public:
    // Sleeps out the rest of the frame interval, caps the frame time at
    // 100 ms and runs the tasks.
    void update() override;

    // Frames per second to interval (1000 / fps, whole milliseconds); a
    // rate of 0 or less keeps the interval.
    void setMaxFps(int fps);

    // The next update does not wait: it runs at once, as a whole interval
    // long. The first frame has nothing before it to keep pace with. Under
    // the virtual clock, where waiting costs nothing and moves the clock,
    // it waits as any frame does.
    void runNextFrameAtOnce() { atOnce = true; }

    // Milliseconds between two readings of the 32-bit clock; correct across
    // its wrap after 49.7 days.
    static int64_t elapsedBetween(int64_t previous, int64_t current);

private:
    bool atOnce = false;
};

}  // namespace Kesh
