#pragma once
// Animation: Lua class "Animation" on "LuaObject",
// created by that name through the game's class registry.

#include "core/object_model.h"
#include "core/utf8string.h"
#include "script/lua_object.h"
#include "script/object_factory.h"

class Animation : public Kesh::BaseObject, public Kesh::LuaObject {
public:
    Animation(const Kesh::utf8string& name, int cycles, float frameTime, bool reversed, int whenFinished);
    static void registerLuaClass(Kesh::LuaState* state);
    using AnimationFactory = Kesh::SharedObjectFactory<Animation>;

private:
    Kesh::utf8string name;
    int cycles;
    float frameTime;
    int whenFinished;
    bool reversed;
};
