#pragma once
// Character: a walking person of a level, a level object that stands on the
// bottom centre of its image, lowered by its floor. It keeps a state name
// that other parts of the game compare with the patient states ("waiting in
// queue", "leaving" ...); other characters may leave it empty.
//
// Lua class "Character" on "Object", created by that name through the
// game's class registry. Lua: "state" (read and write), "getState",
// "setState".

#include "game/world/objects/object.h"
#include "script/object_factory.h"

class Character : public Object {
public:
    Character();
    static void registerLuaClass(Kesh::LuaState* state);

    bool isCharacter() const override { return true; }
    // The anchor becomes (width / 2, floor + height).
    void onFloorChanged(int) override;

    const Kesh::utf8string& getState() const { return state_; }
    virtual void setState(const Kesh::utf8string& state) { state_ = state; }

private:
    Kesh::utf8string state_;
};
