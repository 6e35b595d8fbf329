#pragma once
// Object: the interactive level object, a game sprite the level's input
// reaches. It answers clicks from its own flags (clickable and taking
// input), belongs to an input group (ObjectController, made on first use
// with this object alone), keeps a mouse highlight state (0 normal, 1
// highlighted, 2 down) and a selection flag, and names the point where
// actors work at it.
//
// Lua class "Object" on "SpriteExt", created by that name through the game's
// class registry. Setup: "workPos" (a point; the object's world position
// when absent). Lua: "clickable" and "selected" (written for the whole
// group), "highlightSound", "onClick" (the object's own answer unless a
// script replaces it), "acceptingTasks".

#include <memory>

#include "core/kesh_vector.h"
#include "game/sprites/sprite_ext.h"
#include "game/world/characters/target.h"
#include "script/object_factory.h"

class ObjectController;
class Task;
class TaskSystem;

class Object : public SpriteExt {
public:
    Object();
    // Leaves its group.
    ~Object() override;
    // A click on the object; whether it was handled (not by default). Its
    // Lua "onClick" answers this unless a script replaces it.
    virtual bool onClick() { return false; }

    static void registerLuaClass(Kesh::LuaState* state);

    void setup(const Kesh::LuaVar& table) override;

    // Clickable and taking input; taking input.
    bool clickable() override { return clickable_ && inputActive_; }
    bool inputActive() override { return inputActive_; }

    // --- the input group --------------------------------------------------------------
    // The object's group, made on first use with only this object; never
    // null.
    ObjectController* getController() { return sharedController().get(); }
    // The group made on first use, to share with objects that join it.
    const std::shared_ptr<ObjectController>& sharedController();
    // Leaves the present group and joins group (none: no group).
    void setController(const std::shared_ptr<ObjectController>& group);

    // --- input states -----------------------------------------------------------------
    // A change stores the state and updates the appearance; entering 1
    // plays the highlight sound, panned by the object's place on screen.
    virtual void setHighlightState(int state);
    int getHighlightState() const { return highlightState_; }
    // A change stores the flag and updates the appearance.
    virtual void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    // A change stores the flag and updates the appearance.
    void setClickable(bool clickable);
    bool getClickableFlag() const { return clickable_; }
    void setInputActive(bool active) { inputActive_ = active; }
    const Kesh::utf8string& getHighlightSound() const { return highlightSound_; }
    void setHighlightSound(const Kesh::utf8string& sound) { highlightSound_ = sound; }
    // Refreshes the looks after an input state changed; nothing here.
    virtual void updateAppearance() {}

    // The pan of the highlight sound for a screen x in a view width units
    // wide: -0.85 at the left edge to 0.85 at the right.
    static float soundPan(float screenX, float viewWidth);

    // Whether the object is a walking person of the level (a Character).
    virtual bool isCharacter() const { return false; }

    // --- work -------------------------------------------------------------------------
    // Where actors stand to work at the object, in level coordinates.
    virtual Kesh::PointF getWorkPosition() { return workPos_; }
    void setWorkPosition(const Kesh::PointF& position) { workPos_ = position; }
    // Where others go to work at the object: a point at its work position.
    virtual Target workTarget() { return Target(workPos_.x, workPos_.y); }

    // --- tasks, as an actor -------------------------------------------------------------
    // The sprite's tick, then the actor's step of the task system.
    void tick(int dt) override;
    // The task system of the level current at construction, while it lives.
    TaskSystem* getTaskSystem() const;
    // Makes the object the task's actor and offers it to the task system;
    // answers the task (empty for empty).
    std::shared_ptr<Task> addTask(const std::shared_ptr<Task>& task);
    // Whether the task may be offered for this actor: the task's own answer.
    virtual bool acceptsTask(Task& task);
    // Whether the actor may start the pending task now.
    virtual bool canTakeTask(Task& task);
    // The actor's word on a task's step: its Lua "onTaskUpdate"(task, dt)
    // when it holds one; true ends the task.
    bool onTaskUpdate(Task& task, int dt);
    // The tasks started for this actor, in start order; the first live one
    // is its current task.
    const Kesh::KeshVector<std::weak_ptr<Task>>& getTasks() const { return tasks_; }
    void appendTask(const std::shared_ptr<Task>& task) { tasks_.pushBack(task); }
    // Drops the task's entries and those of dead tasks.
    void removeTask(Task* task);
    bool isAcceptingTasks() const { return acceptingTasks_; }
    void setAcceptingTasks(bool accepting) { acceptingTasks_ = accepting; }

    // --- message balloons ---------------------------------------------------------------
    // Points every balloon of the Lua table "messageDialogs" at the object's
    // top centre, 6 units down (other values are passed over); Lua
    // "calcMessagePosition".
    virtual void calcMessagePosition();
    // The sprite's shadow and overhead, then the message balloons.
    void updateShadowPosition() override;

private:
    std::shared_ptr<ObjectController> controller_;
    Kesh::KeshVector<std::weak_ptr<Task>> tasks_;
    Kesh::WeakRef<TaskSystem> taskSystem_;
    bool acceptingTasks_ = true;
    Kesh::PointF workPos_;
    Kesh::utf8string highlightSound_;
    int highlightState_ = 0;
    bool selected_ = false;
    bool clickable_ = false;
    bool inputActive_ = true;
};
