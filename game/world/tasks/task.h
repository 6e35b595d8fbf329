#pragma once
// Task: one unit of behaviour of one actor (walk, work, wait), a modifier
// the level's task system starts and ends. Running tasks hear the level's
// clicks and may name the object under the cursor: the base task uses no
// click and names nothing.
//
// Lua class "Task" on "Modifier", created by that name through the game's
// class registry. Lua: "skippable" (read and write).

#include "core/object_model.h"
#include "modifiers/modifier.h"
#include "script/object_factory.h"

class Object;

class Task : public Kesh::Modifier {
public:
    Task();
    static void registerLuaClass(Kesh::LuaState* state);

    // Asked when the task is offered to an actor; false refuses it.
    virtual bool onAdd() { return true; }
    // Called once when the task system starts the task; false refuses it.
    virtual bool onStart() { return true; }
    // Called once when the task ends normally.
    virtual void onFinish() {}

    // A click at a position in game units; whether the task used it.
    virtual bool click(float x, float y) {
        (void)x;
        (void)y;
        return false;
    }
    // The object under the cursor as the task sees it, or null.
    virtual Object* getMouseOverObject() { return nullptr; }

    // The node becomes the actor when it is a level object; otherwise (and
    // for null) the task has none.
    void setActor(Kesh::GameNode* node);
    // The actor while it lives.
    Object* getActor() const;

    // Whether a story skip may cut the task short.
    bool isSkippable() const { return skippable_; }
    void setSkippable(bool skippable) { skippable_ = skippable; }

private:
    Kesh::WeakRef<Object> actor_;
    bool skippable_ = true;
};
