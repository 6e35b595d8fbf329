#pragma once
// QueuePosition: one waiting place of a queue, standing at its own target
// (Lua class "QueuePosition" on "LuaObject", created by that name through
// the game's class registry).

#include "core/object_model.h"
#include "game/world/characters/target.h"
#include "script/lua_object.h"
#include "script/object_factory.h"

class QueuePosition : public Kesh::BaseObject, public Kesh::LuaObject {
public:
    QueuePosition();
    static void registerLuaClass(Kesh::LuaState* state);

    // Where a character waiting here stands.
    const Target& getTarget() const { return target_; }
    void setTarget(const Target& target) { target_ = target; }

private:
    Target target_{Target::ofNode(nullptr)};
};
