#include "game/world/characters/patient.h"

#include "game/world/level/game_level.h"
#include "game/world/objects/grid_node.h"
#include "game/world/stations/disease.h"
#include "script/lua_binding.h"

using namespace Kesh;

Patient::Patient() { setLuaClass("Patient"); }

void Patient::registerLuaClass(LuaState* state) { registerDerivedLuaClass<Character>(state, "Patient", "Character"); }

bool Patient::onClick() {
    BaseLevel* level = BaseLevel::getCurrent();
    if (!level) return false;
    const SmartPtr<Patient> self(this);
    level->clearSelectedObject();
    level->setSelectedObject(this);
    if (getClickableFlag()) setClickable(false);
    setSelected(true);
    return false;
}

void Patient::setState(const Kesh::utf8string& state) {
    Character::setState(state);
    if (state == "drool") waitingForPickup_ = true;
}

bool Patient::isReadyForPickup() {
    if (!waitingForPickup_ || getState() != "drool" || !(Kesh::LuaVar((*this)["doesDrool"]) == true)) return false;
    GameLevel* level = GameLevel::getCurrentGameLevel();
    if (level && level->isShiftClosed()) return true;
    const GridNode* cell = workTarget().getGridNode();
    return !cell || cell->occupyCount <= 0;
}
