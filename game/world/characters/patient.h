#pragma once
// Patient: a character who comes to be treated (Lua class "Patient" on
// "Character", created by that name through the game's class registry). So
// far: its state and its disease (the character's), which may be missing,
// the player's click, which makes it the level's selected object (the
// earlier selection dropped) and not clickable while it is, and its drool: a
// patient whose Lua "doesDrool" is true and who enters the state "drool"
// waits to be picked up (the level clears the flag when it schedules the
// pickup).

#include <memory>

#include "game/world/characters/character.h"
#include "script/object_factory.h"

class Disease;

class Patient : public Character {
public:
    Patient();
    static void registerLuaClass(Kesh::LuaState* state);
    bool onClick() override;

    // Entering "drool" raises the pickup flag.
    void setState(const Kesh::utf8string& state) override;
    // "doesDrool", the state "drool", the flag, and nobody in the cell of
    // its work target (or the shift has closed).
    bool isReadyForPickup();
    bool isWaitingForPickup() const { return waitingForPickup_; }
    void clearWaitingForPickup() { waitingForPickup_ = false; }

private:
    bool waitingForPickup_ = false;
};
