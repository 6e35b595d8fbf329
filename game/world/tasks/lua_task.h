#pragma once
// LuaTask: a task kind written in Lua. Each of its operations calls the Lua
// function of the same name that the task's own table holds, with the
// task's table first: "start"(task) (refuses the start only by answering
// exactly false), "update"(task, dt) (ends the task when true; without one
// the task runs until it is skipped, cancelled or ended by a script),
// "finish"(task), "click"(task, x, y) (whether the click was used), "skip"
// (task) (keeps the task only by answering exactly false),
// "getWorkTarget"(task) (a target as scripts give them) and
// "getMouseOverObject"(task) (a level object). A function counts when the
// table's own value under its name is true in Lua's sense; a call that
// fails answers nil. Cancelling calls nothing; the task's timer is not used.
//
// The setup takes "start", "update", "finish", "cancel" and "click" as
// functions: a string is the text of a Lua expression, evaluated once
// ("return " and the text); a value that is (or gives) nothing callable is
// not kept. Scripts store "skip", "getWorkTarget" and "getMouseOverObject"
// in the task's table themselves.
//
// Lua class "LuaTask" on "Task", created by that name through the game's
// class registry.

#include "game/world/tasks/task.h"
#include "script/object_factory.h"

class LuaTask : public Task {
public:
    LuaTask();
    static void registerLuaClass(Kesh::LuaState* state);

    // The modifier's setup, then the functions (see the class comment).
    void setup(const Kesh::LuaVar& table) override;

    bool onStart() override;
    bool onUpdate(int dt) override;
    void onFinish() override;
    bool click(float x, float y) override;
    bool skip() override;
    Target getWorkTarget() override;
    Object* getMouseOverObject() override;

private:
    // Calls the table's own function under name (nil without one).
    Kesh::LuaVar callOwn(const char* name, std::initializer_list<Kesh::LuaVar> arguments = {}) const;
    // Whether the table holds a function under name that counts.
    bool hasOwn(const char* name) const;
};
