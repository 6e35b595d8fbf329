// The Lua class "Object": its properties, methods and callbacks, each a
// thin forward to the object's operations. The callbacks' defaults run the
// object's virtual operations, so a native subclass answers through them;
// a script that defines the same name replaces them. The work hooks'
// defaults stay reachable under "cpp_" names, the per-frame hooks' under
// "default_" names ("onWorkUpdate" and "onTaskUpdate" have no entry of
// their own: the object calls a script's or else its default).

#include "game/world/characters/character.h"
#include "game/world/level/level_lua.h"
#include "game/world/objects/object.h"
#include "game/world/objects/object_controller.h"
#include "game/world/stations/disease.h"
#include "game/world/tasks/task.h"
#include "game/world/tasks/work_task.h"
#include "script/lua_binding.h"
#include "script/lua_geometry.h"
#include "script/lua_state.h"

using namespace Kesh;

namespace {

// The amount and the display flag of "incStock" and "decStock": a table
// gives {n, flag} (1 and false by default), a number n alone, a boolean
// 1 with that flag, anything else 1.
struct StockChange {
    int amount = 1;
    bool display = false;
};

StockChange stockChangeOf(const LuaVar& value) {
    StockChange change;
    if (value.isTable()) {
        const LuaVar amount = value.get(1);
        if (amount.isNumber()) change.amount = amount.toInt();
        value.getBool(2, change.display);
    } else if (value.isNumber()) {
        change.amount = value.toInt();
    } else if (value.isBoolean()) {
        change.display = value.toBool();
    }
    return change;
}

// The amount of "incDisplayStock" and "decDisplayStock": a number, else 1.
int displayAmountOf(const LuaVar& value) { return value.isNumber() ? value.toInt() : 1; }

// Each member of the object's group, in joining order, over a copy (an
// appearance update may change the group).
template <typename F>
void forEachMember(Object* object, F fn) {
    const KeshVector<Object*> members = object->getController()->members();
    for (Object* member : members)
        if (member) fn(member);
}

void bindObjectProperties(LuaState* state, const LuaVar& cls) {
    using LevelLua::bindMethod;
    const LuaVar get = cls.getGetters(), set = cls.getSetters();
    bindMethod(state, get, "workPos", [](Object* o) { return o->getWorkPosition(); });
    bindMethod(state, get, "selected", [](Object* o) { return o->isSelected(); });
    bindMethod(state, get, "clickable", [](Object* o) { return o->clickable(); });
    bindMethod(state, get, "inputActive", [](Object* o) { return o->inputActive(); });
    bindMethod(state, get, "doHighlight", [](Object* o) { return o->getDoHighlight(); });
    bindMethod(state, get, "blinkLikeProduct", [](Object* o) { return o->getBlinkLikeProduct(); });
    bindMethod(state, get, "highlighted", [](Object* o) { return o->getHighlightState() == 1; });
    bindMethod(state, get, "isDown", [](Object* o) { return o->getHighlightState() == 2; });
    bindMethod(state, get, "stock", [](Object* o) { return o->getStock(); });
    bindMethod(state, get, "maxStock", [](Object* o) { return o->maxStock(); });
    bindMethod(state, get, "displayStock", [](Object* o) { return o->getDisplayStock(); });
    bindMethod(state, get, "usesStock", [](Object* o) { return o->maxStock() > 0; });
    bindMethod(state, get, "workTaskCount", [](Object* o) { return o->workTaskCount(); });
    bindMethod(state, get, "pendingWorkTaskWithCount", [](Object* o) { return o->pendingWorkTaskWithCount(); });
    bindMethod(state, get, "alwaysLockObstructPoints", [](Object* o) { return o->getAlwaysLockObstructPoints(); });
    bindMethod(state, get, "highlightTargetAlpha", [](Object* o) { return o->getHighlightTargetAlpha(); });
    bindMethod(state, get, "disease", [](Object* o) { return o->getDisease().get(); });
    bindMethod(state, get, "hasWorkTask", [](Object* o) { return o->hasWorkTask(); });
    bindMethod(state, get, "hasActorTasks", [](Object* o) { return o->hasActorTasks(); });
    bindMethod(state, get, "balloonMaxHorizontalSlotCount",
               [](Object* o) { return o->getBalloonMaxHorizontalSlotCount(); });
    bindMethod(state, get, "playIdleAnimations", [](Object* o) { return o->getPlayIdleAnimations(); });
    bindMethod(state, get, "usedInGameplay", [](Object* o) { return o->isUsedInGameplay(); });

    bindMethod(state, set, "workPos", [](Object* o, PointF v) { o->setWorkPosition(v); });
    bindMethod(state, set, "selected", [](Object* o, bool v) { forEachMember(o, [v](Object* m) { m->setSelected(v); }); });
    bindMethod(state, set, "clickable", [](Object* o, bool v) { o->getController()->setClickable(v); });
    bindMethod(state, set, "doHighlight", [](Object* o, bool v) { o->setDoHighlight(v); });
    bindMethod(state, set, "blinkLikeProduct", [](Object* o, bool v) { o->setBlinkLikeProduct(v); });
    bindMethod(state, set, "highlighted", [](Object* o, bool v) { o->setHighlighted(v); });
    bindMethod(state, set, "isDown", [](Object* o, bool v) { o->setDown(v); });
    bindMethod(state, set, "stock", [](Object* o, int v) { o->setStock(v); });
    bindMethod(state, set, "alwaysLockObstructPoints", [](Object* o, bool v) { o->setAlwaysLockObstructPoints(v); });
    bindMethod(state, set, "highlightTargetAlpha", [](Object* o, float v) { o->setHighlightTargetAlpha(v); });
    bindMethod(state, set, "balloonMaxHorizontalSlotCount",
               [](Object* o, int v) { o->setBalloonMaxHorizontalSlotCount(v); });
    bindMethod(state, set, "playIdleAnimations", [](Object* o, bool v) { o->setPlayIdleAnimations(v); });
    bindMethod(state, set, "usedInGameplay", [](Object* o, bool v) { o->setUsedInGameplay(v); });
    bindMethod(state, set, "acceptingTasks", [](Object* o, bool v) { o->setAcceptingTasks(v); });
    bindMethod(state, set, "isInside", [](Object* o, LuaVar v) {
        o->getLuaTable().rawSetField("isInside", v);
        o->setLuaIsInsideEnabled(true);
    });
    bindMethod(state, set, "positionLock", [](Object* o, LuaVar v) { o->setPositionLock(Target(v)); });
    bindMethod(state, set, "obstructs", [](Object* o, LuaVar v) { o->setObstructs(v); });
    bindMethod(state, set, "highlightSound", [](Object* o, utf8string v) { o->setHighlightSound(v); });
    bindMethod(state, set, "clockInLevel", [](Object* o, bool v) { o->setClockInLevel(v); });
    bindMethod(state, set, "stockAndDisplay", [](Object* o, int v) { o->stockAndDisplay(v); });
    bindMethod(state, set, "stockPos", [](Object* o, PointF v) { o->setStockPos(v); });
    bindMethod(state, set, "cursorType", [](Object* o, utf8string v) { o->setCursorType(v); });
    bindMethod(state, set, "balloonMaxSlotCount", [](Object* o, int v) { o->setBalloonMaxSlotCount(v); });
}

// Binds fn under "cpp_" + name and puts the same function under name.
template <typename F>
void bindWorkHook(LuaState* state, const LuaVar& cls, const char* name, F fn) {
    const utf8string native = utf8string("cpp_") + name;
    LevelLua::bindMethod(state, cls, native.c_str(), fn);
    LuaTableRef(cls, LuaVar(state, name)) = cls.get(native);
}

void bindObjectMethods(LuaState* state, const LuaVar& cls) {
    using LevelLua::bindMethod;
    bindMethod(state, cls, "onCreate", [](Object* o) { o->onCreate(); });
    bindMethod(state, cls, "onLink", [](Object* o) { o->onLink(); });
    bindMethod(state, cls, "onMouseDown", [](Object* o) { return o->onMouseDown(); });
    bindMethod(state, cls, "onMouseUp", [](Object* o) { return o->onMouseUp(); });
    bindMethod(state, cls, "onClick", [](Object* o) { return o->onClick(); });
    bindMethod(state, cls, "onMessageClick",
               [](Object* o, utf8string dialog, utf8string command) { return o->onMessageClick(dialog, command); });
    bindWorkHook(state, cls, "onWorkStart", [](Object* o, WorkTask* t) { return t && o->onWorkStart(*t); });
    bindMethod(state, cls, "default_onWorkUpdate",
               [](Object* o, WorkTask* t, int dt) { return t && o->default_onWorkUpdate(*t, dt); });
    bindWorkHook(state, cls, "onWorkFinish", [](Object* o, WorkTask* t) {
        if (t) o->onWorkFinish(*t);
    });
    bindWorkHook(state, cls, "onWorkCancel", [](Object* o, WorkTask* t) {
        if (t) o->onWorkCancel(*t);
    });
    bindWorkHook(state, cls, "onWorkClick",
                 [](Object* o, WorkTask* t, float x, float y) { return t && o->onWorkClick(*t, x, y); });
    bindMethod(state, cls, "cpp_getWorkCharacter", [](Object* o) { return o->cpp_getWorkCharacter(); });
    bindMethod(state, cls, "handleTrigger", [](Object* o, utf8string name, LuaVar v) { o->handleTrigger(name, v); });
    bindMethod(state, cls, "updateAppearance", [](Object* o) { o->updateAppearance(); });
    bindMethod(state, cls, "calcMessagePosition", [](Object* o) { o->calcMessagePosition(); });
    bindMethod(state, cls, "incStock", [](Object* o, LuaVar v) {
        const StockChange change = stockChangeOf(v);
        o->incStock(change.amount);
        if (change.display) o->incDisplayStock(change.amount);
    });
    bindMethod(state, cls, "decStock", [](Object* o, LuaVar v) {
        const StockChange change = stockChangeOf(v);
        o->decStock(change.amount);
        if (change.display) o->decDisplayStock(change.amount);
    });
    bindMethod(state, cls, "incDisplayStock", [](Object* o, LuaVar v) { o->incDisplayStock(displayAmountOf(v)); });
    bindMethod(state, cls, "decDisplayStock", [](Object* o, LuaVar v) { o->decDisplayStock(displayAmountOf(v)); });
    bindMethod(state, cls, "resetStock", [](Object* o) { o->resetStock(); });
    bindMethod(state, cls, "onStockChange", []() {});
    bindMethod(state, cls, "createDisease", [](Object* o, LuaVar v) { return o->createDisease(v); });
    bindMethod(state, cls, "removeDisease", [](Object* o) { o->removeDisease(); });
    bindMethod(state, cls, "addObjectToController", [](Object* o, Object* other) {
        if (other) other->setController(o->sharedController());
    });
    bindMethod(state, cls, "removeObjectFromController", [](Object* o, Object* other) {
        (void)o;
        if (other) other->setController(nullptr);
    });
    bindMethod(state, cls, "onTaskAssigned", [](Object* o, Task* t) {
        if (t) o->onTaskAssigned(*t);
    });
    bindMethod(state, cls, "onTaskStart", [](Object* o, Task* t) { return t && o->onTaskStart(*t); });
    bindMethod(state, cls, "default_onTaskUpdate",
               [](Object* o, Task* t, int dt) { return t && o->default_onTaskUpdate(*t, dt); });
    bindMethod(state, cls, "onTaskFinishing", [](Object* o, Task* t) {
        if (t) o->onTaskFinishing(*t);
    });
    bindMethod(state, cls, "onTaskFinished", [](Object* o, Task* t) {
        if (t) o->onTaskFinished(*t);
    });
    bindMethod(state, cls, "onTaskCancel", [](Object* o, Task* t) {
        if (t) o->onTaskCancel(*t);
    });
    bindMethod(state, cls, "cancelTasks", [](Object* o) { o->cancelTasks(); });
}

}  // namespace

void Object::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<SpriteExt>(state, "Object", "SpriteExt");
    if (!cls.isTable()) return;
    bindObjectProperties(state, cls);
    bindObjectMethods(state, cls);
}
