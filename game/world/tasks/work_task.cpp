/*
 * Turns a work task's life into Lua hook calls on three parties: the current level, the work
 * object and the actor. The work object is held by weak reference, and every method that calls
 * into scripts first pins it (and the actor) in a SmartPtr, so that a hook which removes the
 * object cannot free it mid-call. Answers are read with isExactlyFalse, so a missing hook or a nil
 * answer lets the work go on. The start and the finish also read and write the shift level's
 * treatment chain, so both must run while the same game level is current.
 */
#include "game/world/tasks/work_task.h"

#include "game/world/level/base_level.h"
#include "game/world/level/game_level.h"
#include "game/world/objects/grid_node.h"
#include "game/world/objects/object.h"
#include "script/lua_binding.h"

using namespace Kesh;

namespace {

// Only a boolean false counts: nil, a number or a string all pass. For example, a hook that
// returns nothing gives nil, and the work goes on.
bool isExactlyFalse(const LuaVar& value) { return value.isBoolean() && !value.toBool(); }

// Calls the owner's method name with the arguments when its table holds a
// true value there; nil otherwise.
LuaVar raiseWorkHook(const LuaObject* owner, const char* name, std::initializer_list<LuaVar> arguments) {
    // An owner without a Lua table answers nil, which every caller treats as consent.
    if (!owner || !owner->getLuaTable().isTable()) return LuaVar();
    const LuaTableRef hook = owner->luaMember(name);
    if (!hook.isTrue()) return LuaVar();
    return hook.callMethodIfCallableWith(arguments);
}

// The level's hook when its table holds a function (or a table) there.
LuaVar raiseLevelWorkHook(BaseLevel* level, const char* name, const LuaVar& task) {
    if (!level || !level->getLuaTable().isTable()) return LuaVar();
    const LuaVar hook = level->getLuaTable().get(name);
    // Any other kind of value (true, a number, a string) is never called and answers nil.
    if (!hook.isFunction() && !hook.isTable()) return LuaVar();
    return level->luaMember(name).callMethodIfCallable(task);
}

}  // namespace

WorkTask::WorkTask() { setLuaClass("WorkTask"); }

WorkTask::WorkTask(Object* workObject, const Target& target) : workObject_(workObject) {
    setLuaClass("WorkTask");
    if (target.isValid()) lockPosition(target);
}

WorkTask::~WorkTask() = default;

Object* WorkTask::getWorkObject() const { return workObject_.alive() ? workObject_.getUnchecked() : nullptr; }

void WorkTask::setWorkObject(Object* object) { workObject_ = object; }

void WorkTask::lockPosition(const Target& target) {
    // The earlier lock is given back after the new one is taken.
    const std::shared_ptr<GridNodeLock> previous = std::move(positionLock_);
    positionLock_.reset();
    // A target without a grid node leaves positionLock_ empty. The earlier lock, held in previous,
    // is let go only when this method returns.
    if (GridNode* node = target.getGridNode()) positionLock_ = std::make_shared<GridNodeLock>(node->x, node->y, 2);
}

void WorkTask::setup(const LuaVar& table) {
    Task::setup(table);
    if (!table.isTable()) return;
    const LuaVar target = table.get("target");
    // Only an object target sets the work object; any other kind leaves the one from the
    // constructor.
    if (target.isTrue()) {
        const Target made(target);
        if (made.getKind() == TargetKind::object) setWorkObject(made.getObject());
    }
    const LuaVar lock = table.get("positionLock");
    // This replaces any lock the constructor took.
    if (lock.isTrue()) lockPosition(Target(lock));
}

// --- the work -----------------------------------------------------------------------------------

bool WorkTask::onAdd() {
    Object* object = getWorkObject();
    if (!object) return true;
    // Pinned, because the hook's script may remove the object.
    const SmartPtr<Object> hold(object);
    return !isExactlyFalse(raiseWorkHook(object, "onAddWorkTaskOn", {luaTable}));
}

bool WorkTask::onStart() { return startWork(); }

bool WorkTask::startWork() {
    BaseLevel* level = BaseLevel::getCurrent();
    // The level is asked first. Its exactly-false skips the object and the actor, and answer stays
    // false.
    LuaVar answer = raiseLevelWorkHook(level, "onWorkStart", luaTable);
    if (!isExactlyFalse(answer)) {
        const SmartPtr<Object> object(getWorkObject());
        // The object is gone: the start fails, but the treatment chain is left as it is.
        if (!object) return false;
        // The object's answer replaces the level's. For example, level nil and object false gives
        // a refusal, and the actor still hears false.
        answer = object->luaMember("onWorkStart").callMethodIfCallable(luaTable);
        const SmartPtr<Object> actor(getActor());
        raiseWorkHook(actor.get(), "onActorWorkStart", {luaTable, answer});
    }
    if (!isExactlyFalse(answer)) return true;
    // The chain is reset only on a refusal, never on a successful start.
    if (GameLevel* shift = GameLevel::getCurrentGameLevel()) shift->setTreatmentChain(0);
    return false;
}

bool WorkTask::advance(int dt) {
    const SmartPtr<Object> object(getWorkObject());
    if (!object) return true;
    // The timer runs before the object's update, so both advance on every step whichever one ends
    // the work.
    const bool expired = advanceTimer(dt);
    const bool done = object->onWorkUpdate(*this, dt);
    return done || expired;
}

void WorkTask::onFinish() {
    const SmartPtr<Object> object(getWorkObject());
    if (!object) return;
    GameLevel* shift = GameLevel::getCurrentGameLevel();
    // A snapshot of the chain before the hooks, so that a change made by any of them can be seen
    // afterwards.
    const int chain = shift ? shift->getTreatmentChain() : 0;
    raiseLevelWorkHook(BaseLevel::getCurrent(), "onWorkFinish", luaTable);
    object->luaMember("onWorkFinish").callMethodIfCallable(luaTable);
    const SmartPtr<Object> actor(getActor());
    raiseWorkHook(actor.get(), "onActorWorkFinish", {luaTable});
    shift = GameLevel::getCurrentGameLevel();
    // For example, with the chain at 3 before and 3 after on the heroine's work, it ends at 0; if
    // a hook set it to 4, it stays 4.
    if (shift && shift->getTreatmentChain() == chain && actor && actor.get() == shift->getHero())
        shift->setTreatmentChain(0);
}

void WorkTask::onCancel() {
    if (const SmartPtr<Object> object{getWorkObject()}) object->luaMember("onWorkCancel").callMethodIfCallable(luaTable);
}

bool WorkTask::click(float x, float y) {
    const SmartPtr<Object> object(getWorkObject());
    // Without an object the click is not used and falls through to whatever handles unused clicks.
    if (!object) return false;
    LuaState* lua = getLuaState();
    return object->luaMember("onWorkClick")
        .callMethodIfCallableWith({luaTable, LuaVar::fromNumber(lua, x), LuaVar::fromNumber(lua, y)})
        .isTrue();
}

Target WorkTask::getWorkTarget() {
    Object* object = getWorkObject();
    return object ? object->workTarget() : Target::ofNode(nullptr);
}

Object* WorkTask::getMouseOverObject() {
    Object* object = getWorkObject();
    if (!object || !object->getLuaTable().isTable()) return nullptr;
    // The object takes the level's hovers only while this flag is true.
    return object->getLuaTable().get("blockInputDuringWork").isTrue() ? object : nullptr;
}

void WorkTask::registerLuaClass(LuaState* state) {
    const LuaVar cls = registerDerivedLuaClass<Task>(state, "WorkTask", "Task");
    // When registration gives no table, no "workObject" accessor is bound.
    if (cls.isTable())
        LuaClassBinder<WorkTask>(state, cls).readOnly("workObject", std::function([](WorkTask* t) {
            return t->getWorkObject();
        }));
}
