// The script side of Animation: the Lua class "Animation" on "LuaObject".

#include "game/sprites/animation.h"

#include "script/lua_binding.h"
#include "script/lua_state.h"

using Kesh::LuaVar;

// Makes the script class "Animation" as a subclass of "LuaObject", then hangs the accessors on the
// class table that registration answers, so the binding has to come second.
void Animation::registerLuaClass(Kesh::LuaState* state) {
    LuaVar cls = Kesh::registerDerivedLuaClass<Kesh::LuaObject>(state, "Animation", "LuaObject");
    bindLuaApi(state, cls);
}

void Animation::bindLuaApi(Kesh::LuaState* state, const LuaVar& classTable) {
    // Script fields map to getter and setter pairs, some under other names ("animation" is the
    // name, "whenFinished" the finish name); setInfinite is the only method.
    Kesh::LuaClassBinder<Animation>(state, classTable)
        .property("animation", &Animation::getName, &Animation::setName)
        .property("cycles", &Animation::getCycles, &Animation::setCyclesFromLua)
        .property("frameTime", &Animation::getFrameTime, &Animation::setFrameTimeFromLua)
        .property("whenFinished", &Animation::getWhenFinishedName, &Animation::setWhenFinishedFromLua)
        .property("reversed", &Animation::isReversed, &Animation::setReversed)
        .property("playDuringStory", &Animation::getPlayDuringStoryForLua, &Animation::setPlayDuringStoryFromLua)
        .method("setInfinite", &Animation::setInfinite);
}
