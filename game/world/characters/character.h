#pragma once
// Character: a walking person of a level, a level object that stands on the
// bottom centre of its image, lowered by its floor.
//
// Lua class "Character" on "Object", created by that name through the
// game's class registry.

#include "game/world/objects/object.h"
#include "script/object_factory.h"

class Character : public Object {
public:
    Character();
    static void registerLuaClass(Kesh::LuaState* state);

    bool isCharacter() const override { return true; }
    // The anchor becomes (width / 2, floor + height).
    void onFloorChanged(int) override;
};
