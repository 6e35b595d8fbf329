// The script side of ThresholdSprite: the Lua class "ThresholdSprite" on
// "Sprite". "canShowWhite" and "canShowBlack" can only be written.

#include "game/sprites/threshold_sprite.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"

void ThresholdSprite::registerLuaClass(Kesh::LuaState* state) {
    Kesh::LuaVar cls = Kesh::registerDerivedLuaClass<Kesh::Sprite>(state, "ThresholdSprite", "Sprite");
    bindLuaApi(state, cls);
}

// progress is read-write and its setter clamps. minProgress can only be read, since it is fixed at
// construction. The two show flags are bound as plain methods.
void ThresholdSprite::bindLuaApi(Kesh::LuaState* state, const Kesh::LuaVar& classTable) {
    Kesh::LuaClassBinder<ThresholdSprite>(state, classTable)
        .property("progress", &ThresholdSprite::getProgress, &ThresholdSprite::setProgress)
        .readOnly("minProgress", &ThresholdSprite::getMinProgress)
        .property("inverse", &ThresholdSprite::isInverse, &ThresholdSprite::setInverse)
        .method("setCanShowWhite", &ThresholdSprite::setCanShowWhite)
        .method("setCanShowBlack", &ThresholdSprite::setCanShowBlack);
    // The bound methods are copied into the class's setters table under the property names, so
    // assigning canShowWhite from a script calls setCanShowWhite. No getter is installed for
    // either name.
    const Kesh::LuaVar setters = classTable.getSetters();
    setters.rawSetField("canShowWhite", classTable.rawGetField("setCanShowWhite"));
    setters.rawSetField("canShowBlack", classTable.rawGetField("setCanShowBlack"));
}
