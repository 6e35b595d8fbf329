#pragma once
// LevelTask: what a level asks of the running tasks of its characters. The
// tasks live in a library above the levels and implement this.

class LevelObject;

class LevelTask {
public:
    virtual ~LevelTask();

    // A click at a position in game units; whether the task used it.
    virtual bool click(float x, float y) {
        (void)x;
        (void)y;
        return false;
    }
    // The object under the cursor as the task sees it, or null.
    virtual LevelObject* getMouseOverObject() { return nullptr; }
};
