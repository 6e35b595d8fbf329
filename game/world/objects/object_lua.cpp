// The Lua class "Object": its properties, methods and callbacks, each a
// thin forward to the object's operations. The callbacks' defaults run the
// object's virtual operations, so a native subclass answers through them;
// a script that defines the same name replaces them. The work hooks'
// defaults stay reachable under "cpp_" names, the per-frame hooks' under
// "default_" names ("onWorkUpdate" and "onTaskUpdate" have no entry of
// their own: the object calls a script's or else its default).

#include "game/world/characters/character.h"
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

// Worked cases: {3, true} gives amount 3 shown on the display, 5 gives 5 not shown, true gives 1
// shown, and nil or a string gives 1 not shown.
StockChange stockChangeOf(const LuaVar& value) {
    StockChange change;
    if (value.isTable()) {
        const LuaVar amount = value.get(1);
        // A table whose first entry is not a number keeps the default amount of 1.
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
    // A member update may change the group, so iterating a copy keeps the loop valid; null entries
    // are skipped.
    const KeshVector<Object*> members = object->getController()->members();
    for (Object* member : members)
        if (member) fn(member);
}

// Registers the readable and writable fields of the Lua class. Names that appear in both lists
// read and write the same object state. Some names, such as "isInside", "positionLock" and
// "cursorType", have only a setter.
void bindObjectProperties(LuaClassBinder<Object>& b) {
    b.getter("workPos", [](Object* o) { return o->getWorkPosition(); });
    b.getter("workTarget", [](Object* o) { return o->workTarget(); });
    b.getter("selected", [](Object* o) { return o->isSelected(); });
    b.getter("clickable", [](Object* o) { return o->clickable(); });
    b.getter("inputActive", [](Object* o) { return o->inputActive(); });
    b.getter("doHighlight", [](Object* o) { return o->getDoHighlight(); });
    b.getter("blinkLikeProduct", [](Object* o) { return o->getBlinkLikeProduct(); });
    // The highlight state is read as 1 for highlighted and 2 for down, so state 0 makes both
    // properties false.
    b.getter("highlighted", [](Object* o) { return o->getHighlightState() == 1; });
    b.getter("isDown", [](Object* o) { return o->getHighlightState() == 2; });
    b.getter("stock", [](Object* o) { return o->getStock(); });
    b.getter("maxStock", [](Object* o) { return o->maxStock(); });
    b.getter("displayStock", [](Object* o) { return o->getDisplayStock(); });
    b.getter("stockCounter", [](Object* o) -> Sprite* { return o->getStockSprite(); });
    // Derived from maxStock, which truncates "initialMaxStock" (0 when unset); any value of 0 or
    // less gives false.
    b.getter("usesStock", [](Object* o) { return o->maxStock() > 0; });
    b.getter("workTaskCount", [](Object* o) { return o->workTaskCount(); });
    b.getter("pendingWorkTaskWithCount", [](Object* o) { return o->pendingWorkTaskWithCount(); });
    b.getter("alwaysLockObstructPoints", [](Object* o) { return o->getAlwaysLockObstructPoints(); });
    b.getter("highlightTargetAlpha", [](Object* o) { return o->getHighlightTargetAlpha(); });
    b.getter("disease", [](Object* o) { return o->getDisease().get(); });
    b.getter("hasWorkTask", [](Object* o) { return o->hasWorkTask(); });
    b.getter("hasActorTasks", [](Object* o) { return o->hasActorTasks(); });
    b.getter("balloonMaxHorizontalSlotCount",
               [](Object* o) { return o->getBalloonMaxHorizontalSlotCount(); });
    b.getter("playIdleAnimations", [](Object* o) { return o->getPlayIdleAnimations(); });
    b.getter("usedInGameplay", [](Object* o) { return o->isUsedInGameplay(); });

    b.setter("workPos", [](Object* o, PointF v) { o->setWorkPosition(v); });
    // "selected" is written to each member of the object's group. "clickable" goes through the
    // controller, which also reaches every member; the other setters touch only this object.
    b.setter("selected", [](Object* o, bool v) { forEachMember(o, [v](Object* m) { m->setSelected(v); }); });
    b.setter("clickable", [](Object* o, bool v) { o->getController()->setClickable(v); });
    b.setter("doHighlight", [](Object* o, bool v) { o->setDoHighlight(v); });
    b.setter("blinkLikeProduct", [](Object* o, bool v) { o->setBlinkLikeProduct(v); });
    b.setter("highlighted", [](Object* o, bool v) { o->setHighlighted(v); });
    b.setter("isDown", [](Object* o, bool v) { o->setDown(v); });
    b.setter("stock", [](Object* o, int v) { o->setStock(v); });
    b.setter("alwaysLockObstructPoints", [](Object* o, bool v) { o->setAlwaysLockObstructPoints(v); });
    b.setter("highlightTargetAlpha", [](Object* o, float v) { o->setHighlightTargetAlpha(v); });
    b.setter("balloonMaxHorizontalSlotCount",
               [](Object* o, int v) { o->setBalloonMaxHorizontalSlotCount(v); });
    b.setter("playIdleAnimations", [](Object* o, bool v) { o->setPlayIdleAnimations(v); });
    b.setter("messageDialogs", [](Object* o, LuaVar v) { o->setMessageDialogs(v); });
    b.setter("usedInGameplay", [](Object* o, bool v) { o->setUsedInGameplay(v); });
    b.setter("acceptingTasks", [](Object* o, bool v) { o->setAcceptingTasks(v); });
    // The value is stored with a raw set, so the object's table holds it without passing back
    // through this setter. The Lua "isInside" flag is then turned on.
    b.setter("isInside", [](Object* o, LuaVar v) {
        o->getLuaTable().rawSetField("isInside", v);
        o->setLuaIsInsideEnabled(true);
    });
    // The Lua value is turned into a Target; a target with no grid node leaves the object with no
    // lock.
    b.setter("positionLock", [](Object* o, LuaVar v) { o->setPositionLock(Target(v)); });
    b.setter("obstructs", [](Object* o, LuaVar v) { o->setObstructs(v); });
    b.setter("highlightSound", [](Object* o, utf8string v) { o->setHighlightSound(v); });
    b.setter("clockInLevel", [](Object* o, bool v) { o->setClockInLevel(v); });
    // Moves both the stock and the displayed stock by v minus the current stock. For example, with
    // stock 3, setting 7 adds 4 to each count.
    b.setter("stockAndDisplay", [](Object* o, int v) { o->stockAndDisplay(v); });
    b.setter("stockPos", [](Object* o, PointF v) { o->setStockPos(v); });
    b.setter("cursorType", [](Object* o, utf8string v) { o->setCursorType(v); });
    b.setter("balloonMaxSlotCount", [](Object* o, int v) { o->setBalloonMaxSlotCount(v); });
}

// Binds fn under "cpp_" + name and puts the same function under name.
template <typename F>
void bindWorkHook(LuaClassBinder<Object>& b, const char* name, F fn) {
    const utf8string native = utf8string("cpp_") + name;
    b.method(native.c_str(), fn);
    // Raw access copies the function just bound, without triggering any metamethods on the class
    // table.
    b.table().rawSetField(name, b.table().rawGetField(native.c_str()));
}

// Registers the callbacks and operations. Each one that takes a task checks for null first: with a
// null task, the boolean hooks answer false and the void hooks do nothing.
void bindObjectMethods(LuaClassBinder<Object>& b) {
    b.method("onCreate", [](Object* o) { o->onCreate(); });
    b.method("onLink", [](Object* o) { o->onLink(); });
    b.method("onMouseDown", [](Object* o) { return o->onMouseDown(); });
    b.method("onMouseUp", [](Object* o) { return o->onMouseUp(); });
    b.method("onClick", [](Object* o) { return o->onClick(); });
    b.method("onMessageClick",
               [](Object* o, utf8string dialog, utf8string command) { return o->onMessageClick(dialog, command); });
    // For a null task, "t &&" short-circuits to false without calling the object.
    bindWorkHook(b, "onWorkStart", [](Object* o, WorkTask* t) { return t && o->onWorkStart(*t); });
    // Only the default is registered here. The object itself decides between a script's
    // "onWorkUpdate" and this default.
    b.method("default_onWorkUpdate",
               [](Object* o, WorkTask* t, int dt) { return t && o->default_onWorkUpdate(*t, dt); });
    bindWorkHook(b, "onWorkFinish", [](Object* o, WorkTask* t) {
        if (t) o->onWorkFinish(*t);
    });
    bindWorkHook(b, "onWorkCancel", [](Object* o, WorkTask* t) {
        if (t) o->onWorkCancel(*t);
    });
    bindWorkHook(b, "onWorkClick",
                 [](Object* o, WorkTask* t, float x, float y) { return t && o->onWorkClick(*t, x, y); });
    // Yields the level's hero when it is a Character, otherwise null.
    b.method("cpp_getWorkCharacter", [](Object* o) { return o->cpp_getWorkCharacter(); });
    b.method("handleTrigger", [](Object* o, utf8string name, LuaVar v) { o->handleTrigger(name, v); });
    b.method("updateAppearance", [](Object* o) { o->updateAppearance(); });
    b.method("calcMessagePosition", [](Object* o) { o->calcMessagePosition(); });
    // For example, incStock({2, true}) adds 2 to both the stock and the display, while incStock(2)
    // changes only the stock.
    b.method("incStock", [](Object* o, LuaVar v) {
        const StockChange change = stockChangeOf(v);
        o->incStock(change.amount);
        if (change.display) o->incDisplayStock(change.amount);
    });
    b.method("decStock", [](Object* o, LuaVar v) {
        const StockChange change = stockChangeOf(v);
        o->decStock(change.amount);
        if (change.display) o->decDisplayStock(change.amount);
    });
    b.method("incDisplayStock", [](Object* o, LuaVar v) { o->incDisplayStock(displayAmountOf(v)); });
    b.method("decDisplayStock", [](Object* o, LuaVar v) { o->decDisplayStock(displayAmountOf(v)); });
    b.method("resetStock", [](Object* o) { o->resetStock(); });
    // No virtual operation: a function that does nothing.
    setLuaFunction(LuaTableRef(b.table(), LuaVar(b.table().getState(), "onStockChange")), []() {});
    b.method("createDisease", [](Object* o, LuaVar v) { return o->createDisease(v); });
    b.method("removeDisease", [](Object* o) { o->removeDisease(); });
    // The other object leaves its current group and joins this object's group. If this object has
    // no group yet, one is made with this object as its first member, so this object leads.
    b.method("addObjectToController", [](Object* o, Object* other) {
        if (other) other->setController(o->sharedController());
    });
    b.method("removeObjectFromController", [](Object* o, Object* other) {
        (void)o;
        // Only the argument object leaves its group; the object the method is called on plays no
        // part.
        if (other) other->setController(nullptr);
    });
    b.method("onTaskAssigned", [](Object* o, Task* t) {
        if (t) o->onTaskAssigned(*t);
    });
    b.method("onTaskStart", [](Object* o, Task* t) { return t && o->onTaskStart(*t); });
    b.method("default_onTaskUpdate",
               [](Object* o, Task* t, int dt) { return t && o->default_onTaskUpdate(*t, dt); });
    b.method("onTaskFinishing", [](Object* o, Task* t) {
        if (t) o->onTaskFinishing(*t);
    });
    b.method("onTaskFinished", [](Object* o, Task* t) {
        if (t) o->onTaskFinished(*t);
    });
    b.method("onTaskCancel", [](Object* o, Task* t) {
        if (t) o->onTaskCancel(*t);
    });
    b.method("cancelTasks", [](Object* o) { o->cancelTasks(); });
}

}  // namespace

// Registration stops if the derived class could not be made as a table.
void Object::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<SpriteExt>(state, "Object", "SpriteExt");
    if (!cls.isTable()) return;
    LuaClassBinder<Object> binder(state, cls);
    bindObjectProperties(binder);
    bindObjectMethods(binder);
}
