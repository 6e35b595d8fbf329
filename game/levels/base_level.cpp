/*
 * Builds the level's image tables when constructed and passes setup tables to both Sprite and the
 * input listener.
 */
#include "levels/base_level.h"

#include "script/lua_binding.h"

BaseLevel::BaseLevel() {
    setLuaClass("BaseLevel");
    buildImageTables();
}

void BaseLevel::setup(const Kesh::LuaVar& table) {
    Kesh::Sprite::setup(table);
    iInputListener::setup(table);
}

void BaseLevel::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::Sprite>(state, "BaseLevel", "Sprite");
}
