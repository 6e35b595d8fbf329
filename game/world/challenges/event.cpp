/*
 * Connects a level event's input and tick hooks to methods of its Lua table, and watches for
 * inactivity. Each tick calls "onTick" and then checks inactivity. Once the shift's elapsed
 * fraction reaches "inactivityWarningFraction" while "getProgress" is at most
 * "inactivityWarningProgress", "onInactivity" is called on every tick until it returns true.
 */
#include "game/world/challenges/event.h"

#include "game/world/level/game_level.h"
#include "game/world/objects/object.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"

using namespace Kesh;

Event::Event() { setLuaClass("Event"); }

// The default Lua methods do nothing, so an event script may leave them out. The default onClick
// answers false.
void Event::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<LuaObject>(state, "Event", "LuaObject");
    if (!cls.isTable()) return;
    LuaClassBinder<Event>(state, cls)
        .method("onStep", [](Event*) {})
        .method("getProductNames", [](Event*) {})
        .method("onClick", [](Event*, Object*) { return false; });
}

void Event::setup(const LuaVar& table) {
    LuaObject::setup(table);
    if (!table.isTable()) return;
    table.getFloat("inactivityWarningFraction", warningFraction_);
    table.getFloat("inactivityWarningProgress", warningProgress_);
}

// Only this hook is skipped when the member is not set; the other input hooks always call their
// member.
bool Event::onMouseMoved(float x, float y, bool leftHeld) {
    const LuaTableRef hook = luaMember("onMouseMoved");
    if (!hook.isTrue()) return false;
    LuaState* state = luaTable.getState();
    return hook
        .callMethodIfCallableWith({LuaVar::fromNumber(state, x), LuaVar::fromNumber(state, y),
                                   LuaVar::fromBool(state, leftHeld)})
        .isTrue();
}

bool Event::onMouseDown(float x, float y) {
    LuaState* state = luaTable.getState();
    return luaMember("onMouseDown").callMethodWith({LuaVar::fromNumber(state, x), LuaVar::fromNumber(state, y)}).isTrue();
}

bool Event::onClick(Object* object) { return luaMember("onClick").callMethodWithObject(object).isTrue(); }

bool Event::onMouseUp(float x, float y) {
    LuaState* state = luaTable.getState();
    return luaMember("onMouseUp").callMethodWith({LuaVar::fromNumber(state, x), LuaVar::fromNumber(state, y)}).isTrue();
}

void Event::tick(int dt) {
    luaMember("onTick").callMethodIfCallable(LuaVar::fromNumber(luaTable.getState(), dt));
    checkInactivity();
}

// A negative warningFraction_ turns the check off. It becomes -1 once onInactivity answers true. A
// false answer means the hook is asked again on the next tick. A non-number progress counts as 0.
// For example, with fraction 0.5 and progress 0.1, elapsed 0.6 with progress 0.05 calls the hook.
void Event::checkInactivity() {
    if (warningFraction_ < 0) return;
    // Only the current level's event: one the level let go hears no more.
    const GameLevel* level = GameLevel::getCurrentGameLevel();
    if (!level || level->getEvent().get() != this) return;
    const float fraction = level->getElapsedTimeFraction();
    if (fraction < warningFraction_) return;
    const LuaVar progress = luaMember("getProgress").callMethod();
    if ((progress.isNumber() ? float(progress.toNumber()) : 0.0f) > warningProgress_) return;
    if (luaMember("onInactivity").callMethod(LuaVar::fromNumber(luaTable.getState(), fraction)).isTrue())
        warningFraction_ = -1.0f;
}

void Event::setupChallenge() { luaMember("setupChallenge").callMethodIfCallable(); }
