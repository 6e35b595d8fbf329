#pragma once
// TreatmentStep: Lua class "TreatmentStep" on "LuaObject",
// created by that name through the game's class registry.

#include "core/object_model.h"
#include "script/lua_object.h"
#include "script/object_factory.h"

class TreatmentStep : public Kesh::LuaObject, public Kesh::BaseObject {
public:
    TreatmentStep();
    static void registerLuaClass(Kesh::LuaState* state);
};
