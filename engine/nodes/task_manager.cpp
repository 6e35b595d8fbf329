/*
 * Keeps shared ownership of the tasks and runs them in list order through runTasks. passDepth
 * counts nested passes, and while it is above zero, additions and removals are recorded and then
 * applied in recorded order when the outermost pass ends. Callers stamp the clock and then call
 * update, which passes the time between the two stamps as dt. TaskManagerTimed instead sleeps out
 * the rest of the frame interval and caps dt at 100 ms.
 */
#include "nodes/task_manager.h"

#include "platform/platform.h"
#include "platform/win32.h"

namespace Kesh {

int64_t TaskManager::readClock() {
    // The reading is bracketed by a 1 ms timer period, which raises the clock's resolution only
    // for the read.
    Platform::timeBeginPeriod(1);
    int64_t now = static_cast<int64_t>(Platform::timeGetTime());
    Platform::timeEndPeriod(1);
    return now;
}

TaskManager::TaskManager() : currentTime(readClock()) {}

TaskManager::~TaskManager() { removeAllTasks(); }

int TaskManager::indexOf(const iTask* task) const {
    for (int i = 0; i < tasks.size(); ++i) {
        if (tasks[i].get() == task) return i;
    }
    return -1;
}

void TaskManager::addTask(const std::shared_ptr<iTask>& task) {
    if (!task) return;
    if (passDepth > 0) {
        pendingChanges.pushBack(PendingChange{true, task});
        return;
    }
    // A task that is already listed is not added twice.
    if (indexOf(task.get()) < 0) tasks.pushBack(task);
}

void TaskManager::addTaskAndLink(const std::shared_ptr<iTask>& task) {
    addTask(task);
    // The link is set even when the addition is deferred, so the task runs as soon as the pending
    // change lands.
    if (task) task->setManager(this);
}

void TaskManager::removeTask(iTask* task) {
    int i = indexOf(task);
    if (i < 0) return;
    // Keep the task alive while its stop runs, whoever else lets it go.
    std::shared_ptr<iTask> keep = tasks[i];
    keep->stop();
    // Unlinked, a task removed during a pass is not updated again after
    // its stop, though it stays listed until the pass ends.
    keep->setManager(nullptr);
    if (passDepth > 0) {
        pendingChanges.pushBack(PendingChange{false, keep});
        return;
    }
    // The index is looked up again because stop may have changed the list.
    i = indexOf(task);
    if (i >= 0) tasks.erase(i, i + 1);
}

void TaskManager::removeAllTasks() {
    // The loop works on a copy, so a stop that touches the list cannot disturb the iteration.
    KeshVector<std::shared_ptr<iTask>> all(tasks);
    for (const auto& t : all) {
        t->setManager(nullptr);
        t->stop();
    }
    tasks.clear();
    pendingChanges.clear();
}

void TaskManager::runTasks(int dt) {
    ++passDepth;
    // The count is fixed at entry, and the size check also guards against the list shrinking
    // during the pass.
    const int count = tasks.size();
    for (int i = 0; i < count && i < tasks.size(); ++i) {
        // Hold the task: its own update may remove it.
        std::shared_ptr<iTask> task = tasks[i];
        // An unlinked task was removed during this pass and is skipped.
        if (!task->enabled || !task->manager) continue;
        if (!task->started) {
            task->start();
            task->started = true;
        }
        task->update(dt);
    }
    // If the same task is added and then removed within a pass, it ends up removed.
    if (--passDepth == 0 && pendingChanges.size() > 0) {
        KeshVector<PendingChange> changes;
        std::swap(changes, pendingChanges);
        for (const PendingChange& c : changes) {
            int i = indexOf(c.task.get());
            if (c.add) {
                if (i < 0) tasks.pushBack(c.task);
            } else if (i >= 0) {
                tasks.erase(i, i + 1);
            }
        }
    }
}

void TaskManager::update() { runTasks(static_cast<int>(currentTime - previousTime)); }

void TaskManager::stampClock() {
    previousTime = currentTime;
    currentTime = readClock();
}

int64_t TaskManagerTimed::elapsedBetween(int64_t previous, int64_t current) {
    // The 32-bit subtraction absorbs the clock's wrap. For example, previous 0xFFFFFFF0 and
    // current 0x10 give 0x20, or 32 ms.
    return static_cast<int64_t>(static_cast<uint32_t>(current - previous));
}

void TaskManagerTimed::update() {
    int64_t elapsed = elapsedBetween(previousTime, currentTime);
    if (elapsed < frameInterval && atOnce && !Platform::isClockVirtual()) {
        // The skipped frame counts as one full interval of game time.
        elapsed = frameInterval;
    } else if (elapsed < frameInterval) {
        Platform::Sleep(static_cast<Platform::DWORD>(frameInterval - elapsed));
        currentTime = readClock();
        elapsed = elapsedBetween(previousTime, currentTime);
    }
    atOnce = false;
    // A long stall, such as a debugger break, advances the game by at most 100 ms.
    if (elapsed > 100) elapsed = 100;
    runTasks(static_cast<int>(elapsed));
}

void TaskManagerTimed::setMaxFps(int fps) {
    // Integer division truncates, so 60 fps gives a 16 ms interval, about 62.5 frames per second.
    if (fps > 0) frameInterval = 1000 / fps;
}

}  // namespace Kesh
