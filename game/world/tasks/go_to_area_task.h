#pragma once
// GoToAreaTask: moves the camera to a named area of the current room (Lua
// class "GoToAreaTask" on "Task", created by that name through the game's
// class registry). Lua: "room", "area", "arrow", "level" (write), and the
// task's own field "ease" (a curve's name, "inOut" when missing or
// unknown).
//
// Its start, in the current room (the task's room empty or the profile's):
// the profile queues the room with the area and the arrow as its roaming
// location; the level's view pans to the area over the task's duration
// (jumps while the story is skipped or for no duration; an area the level
// lacks moves nothing); the task then runs as a plain timed task. For
// another room (or without a level) the profile queues that room's
// location and the scene of the queued level type ("roam") follows; the
// task ends as it starts. Without a profile no scene follows.

#include "core/utf8string.h"
#include "game/world/tasks/task.h"
#include "script/object_factory.h"

class GoToAreaTask : public Task {
public:
    GoToAreaTask();
    static void registerLuaClass(Kesh::LuaState* state);

    bool onStart() override;

    const Kesh::utf8string& getRoom() const { return room_; }
    void setRoom(const Kesh::utf8string& room) { room_ = room; }
    const Kesh::utf8string& getArea() const { return area_; }
    void setArea(const Kesh::utf8string& area) { area_ = area; }
    void setArrow(const Kesh::utf8string& arrow) { arrow_ = arrow; }
    void setLevel(const Kesh::utf8string& level) { level_ = level; }

private:
    Kesh::utf8string room_, area_, arrow_, level_;
};
