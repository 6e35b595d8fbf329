/*
 * Fails when a character enters the drool state and the "specialist" field of its Lua table equals
 * true.
 */
#include "game/world/challenges/patients/specialist_challenge.h"

#include "game/world/characters/patient.h"
#include "script/lua_binding.h"

using namespace Kesh;

SpecialistChallenge::SpecialistChallenge() { setLuaClass("SpecialistChallenge"); }

void SpecialistChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "SpecialistChallenge", "Challenge");
}

void SpecialistChallenge::onCharacterStateChanged(Character* character, const utf8string& state, const utf8string&) {
    // The table check comes before get, so a character without a Lua table never fails. The
    // previous state is ignored.
    if (character && state == CharacterState::kDrool && character->getLuaTable().isTable() &&
        character->getLuaTable().get("specialist") == true)
        fail();
}
