#pragma once
// ChallengeManager: Lua class "ChallengeManager" on "LuaObject",
// created by that name through the game's class registry.

#include "core/object_model.h"
#include "script/lua_object.h"
#include "script/object_factory.h"

class ChallengeManager : public Kesh::BaseObject, public Kesh::LuaObject {
public:
    ChallengeManager();
    static void registerLuaClass(Kesh::LuaState* state);
};
