#pragma once
// FollowCharacter: a helper (StationaryCharacter) whose spot follows
// another object of the level: of its Lua table's "waitPositions" (points
// {x, y}) the one nearest to the object named "followObject" (found
// through the level's "resolveActor"; the helper itself when that finds
// none) is its spot, and it is sent there after every idle period. A new
// walk cancels everything the helper was doing. Lua class
// "FollowCharacter" on "StationaryCharacter", created by that name through
// the game's class registry.

#include "core/utf8string.h"
#include "game/world/characters/stationary_character.h"
#include "script/object_factory.h"

class FollowCharacter : public StationaryCharacter {
public:
    // Candidates this far or farther from the followed object never win.
    static constexpr float kFarthest = 10000.0f;

    FollowCharacter();
    FollowCharacter(const FollowCharacter& source);
    static void registerLuaClass(Kesh::LuaState* state);

    bool acceptsTask(Task& task) override;
    Kesh::SmartPtr<Character> clone() const override;
    // The candidate nearest to the followed object (the first of equals);
    // the helper's own position when none is nearer than kFarthest.
    Kesh::PointF getWaitPosition() override;
    // Sent home, then the idle timer runs again from 0.
    void backToWaitPosition() override;

    // The object the level's "resolveActor" gives for the name; none for
    // anything else.
    Object* resolveFollowObject();
    const Kesh::utf8string& getFollowObject() const { return followObject_; }
    void setFollowObject(const Kesh::utf8string& name) { followObject_ = name; }

private:
    Kesh::utf8string followObject_;
};
