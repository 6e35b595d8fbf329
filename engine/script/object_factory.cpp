/*
 * Builds engine objects by class name and names the mistakes found in their setup tables.
 * createNode and createShared use the factory registered under the name. Failing that, they use
 * the factory of the native class that the Lua function "getTopMostCppClassName" gives; the build
 * runs under a SetupKeyWatch::Pause, and the object then gets the Lua class as its metatable. In
 * every case that builds an object, "init" runs last, and an unknown class ends in a message box
 * and an empty result. Messages name the setup and place through two thread-local stacks and the
 * factory's blueprint stack.
 */
#include "script/object_factory.h"

#include <set>
#include <string>
#include <vector>

#include <lua.hpp>

#include "script/lua_binding.h"
#include "script/lua_class.h"
#include "script/lua_safe.h"
#include "script/lua_state.h"
#include "script/near_names.h"
#include "core/debug_output.h"
#include "script/application.h"

namespace Kesh {

namespace {
// While true, a SetupKeyWatch made on this thread records nothing. Pause saves and restores the
// old value, so nested pauses end with the outer one's value back in place.
thread_local bool setupKeyWatchPaused = false;
// The setup tables being applied on this thread, innermost last.
thread_local std::vector<const LuaVar*> setupsBeingApplied;
}  // namespace

// The class falls back to the object's metatable "__name" (only when object is a table), then to
// "An object". The name and the place are each added only when they are not empty.
utf8string describeSetup(const LuaVar& setup, const LuaVar& object) {
    utf8string what = setup.get("class").toString();
    if (what.empty() && object.isTable()) what = object.getMetatable().rawGetField("__name").toString();
    if (what.empty()) what = "An object";
    const utf8string name = setup.get("name").toString();
    if (!name.empty()) what += " \"" + name + "\"";
    const utf8string where = placeOfMaking(setup.interpreter());
    if (!where.empty()) what += " (" + where + ")";
    return what;
}

// With a null L only the blueprint part can appear. ", " joins the two parts only when both are
// present.
utf8string placeOfMaking(lua_State* L) {
    utf8string where = L ? utf8string(LuaSafe::scriptPosition(L)) : utf8string();
    // A blueprint that the engine makes itself (the first scene) has no
    // script running: its name says where the mistake is.
    const Application* app = Application::instance;
    // Empty without an application or an object factory, so no blueprint is named then.
    const utf8string blueprint = app && app->getObjectFactory() ? app->getObjectFactory()->blueprintBeingMade() : "";
    if (!blueprint.empty()) where += (where.empty() ? "" : ", ") + utf8string("in the blueprint ") + blueprint;
    return where;
}

// No object is passed, so the class comes from the setup's "class" or is "An object".
utf8string nodeBeingSetUp() {
    return setupsBeingApplied.empty() ? utf8string() : describeSetup(*setupsBeingApplied.back());
}

SetupKeyWatch::Pause::Pause() : was_(setupKeyWatchPaused) { setupKeyWatchPaused = true; }

SetupKeyWatch::Pause::~Pause() { setupKeyWatchPaused = was_; }

// The setup is pushed on the thread's stack even when nothing is recorded (paused, not a table, no
// interpreter), so nodeBeingSetUp still names it. It is stored as the address of setup_, which is
// why a watch cannot be copied. Only the watching case makes recorder_, and finish does nothing
// without it.
SetupKeyWatch::SetupKeyWatch(const LuaVar& setup) : setup_(setup) {
    setupsBeingApplied.push_back(&setup_);
    lua_State* L = setup.interpreter();
    if (!L || !setup.isTable() || setupKeyWatchPaused) return;
    LuaStackGuard guard(L);
    setup.pushOn(L);
    recorder_.emplace(L, -1);
}

// Pops only while this watch is still the innermost, so a watch ended out of order leaves the
// stack as it is.
SetupKeyWatch::~SetupKeyWatch() {
    if (!setupsBeingApplied.empty() && setupsBeingApplied.back() == &setup_) setupsBeingApplied.pop_back();
}

// Reports each string key (other than "class") that the setup never read. A callable value is
// compared with the callbacks the class raises and the keys read. Any other value is skipped when
// it is a property, else compared with the keys read and all property names.
void SetupKeyWatch::finish(const LuaVar& object) {
    if (!recorder_) return;
    std::set<std::string> names = recorder_->keys();
    recorder_.reset();
    // The property tables of the class chain: copying the setup writes
    // their keys. Most keys are read or properties; the names of every
    // property are gathered only when a key is neither.
    std::vector<LuaVar> setters;
    const LuaVar objectClass = object.getMetatable();
    LuaVar cls = objectClass;
    // Stops at the first non-table class or "__base". The bound of 256 keeps a cyclic chain from
    // looping forever.
    for (int depth = 0; depth < 256 && cls.isTable(); ++depth) {
        LuaVar table = cls.rawGetField("__setters");
        if (table.isTable()) setters.push_back(std::move(table));
        cls = cls.rawGetField("__base");
    }
    // A key counts as a property when any class in the chain has a non-nil raw "__setters" entry
    // for it.
    auto isProperty = [&](const std::string& key) {
        for (const LuaVar& table : setters)
            if (!table.rawGetField(key.c_str()).isNil()) return true;
        return false;
    };
    const std::string classOfObject = objectClass.rawGetField("__name").toString().bytes();
    std::set<std::string> callbacks;
    bool callbacksKnown = false;
    // The keys read and the names of every property, gathered only when a
    // value is neither.
    std::set<std::string> readOrProperties;
    bool allNames = false;
    // Static and shared by every call: a class and key pair is reported once for the whole run.
    // For example, ten Buttons all with "textScal" print one line.
    static std::set<std::string> named;
    for (auto it = setup_.begin(); !it.atEnd(); ++it) {
        if (!it.key.isString()) continue;
        const std::string key = it.key.toString().bytes();
        if (key == "class" || names.count(key)) continue;
        std::string meant;
        if (it.value.isCallable()) {
            // A function is a callback: one slip from a callback the class
            // raises, by name now or later ("onClik", "handleComand"), it is
            // never called. Under any other name it is the script's own.
            if (!callbacksKnown) {
                lua_State* L = objectClass.interpreter();
                if (L && objectClass.isTable()) {
                    LuaStackGuard guard(L);
                    objectClass.pushOn(L);
                    // Looked up once per finish, and only when a callable value appears.
                    callbacks = raisedCallbacks(L, lua_gettop(L));
                }
                callbacksKnown = true;
            }
            // A function under the exact name of a raised callback is correct as it is.
            if (callbacks.count(key)) continue;
            // Raised callbacks are tried before the keys read, each set in its sorted order. The
            // first slip found is kept.
            for (const std::set<std::string>* candidates : {&callbacks, &names})
                for (const std::string& name : *candidates)
                    if (meant.empty() && isSlipOf(key, name)) meant = name;
        } else {
            if (isProperty(key)) continue;
            // The union of the keys read and every property name is built at most once, on the
            // first value that is neither.
            if (!allNames) {
                readOrProperties = names;
                for (const LuaVar& table : setters)
                    for (auto name = table.begin(); !name.atEnd(); ++name)
                        if (name.key.isString()) readOrProperties.insert(name.key.toString().bytes());
                allNames = true;
            }
            meant = misspeltKey(key, readOrProperties);
            // A letter put at either end or a capital changed ("images",
            // "scaled" beside "scaleY") makes a name of the script's own.
            if (!meant.empty() && !isSlipOf(key, meant) && editDistance(key, meant) < 2) meant.clear();
        }
        if (meant.empty()) continue;
        // The class that dedupes the report is the setup's "class", else the object's class name.
        utf8string className = setup_.get("class").toString();
        if (className.empty()) className = utf8string(classOfObject);
        // The newline separator keeps the pairs ("ab", "c") and ("a", "bc") from colliding.
        if (!named.insert(className.bytes() + "\n" + key).second) continue;
        outputDebugText(describeSetup(setup_, object) + ": the setup key \"" + utf8string(key) + "\" is not read by its class; did you mean \"" +
                        utf8string(meant) + "\"?\n");
    }
}

// The Lua function captures this together with a weak reference to alive_. Once the factory is
// destroyed it answers nil instead of reaching a dead object.
ObjectFactory::ObjectFactory(LuaState* state) : luaState_(state) {
    if (!state || !state->getInterpreter()) return;
    std::weak_ptr<int> alive = alive_;
    setLuaFunction(state->getEngineTable()["getCppClassNames"],
                   [this, alive]() { return alive.expired() ? LuaVar() : getCppClassNames(); });
}

// A re-registered name keeps its first place in factoryOrder_ and only its factory is replaced. A
// null factory is stored but is not bound to Lua.
void ObjectFactory::registerFactory(const utf8string& name, std::shared_ptr<Factory> factory) {
    if (!factories_.count(name)) factoryOrder_.pushBack(name);
    factories_[name] = factory;
    if (factory && luaState_) factory->registerLua(luaState_);
}

void ObjectFactory::registerSharedFactory(const utf8string& name, std::shared_ptr<SharedFactory> factory) {
    if (!sharedFactories_.count(name)) sharedFactoryOrder_.pushBack(name);
    sharedFactories_[name] = factory;
    if (factory && luaState_) factory->registerLua(luaState_);
}

// Empty without a state or interpreter, when the call fails, or when the first result is neither a
// string nor a number. A number comes back as its text. The guard restores the stack afterwards.
utf8string ObjectFactory::topMostCppClassName(const utf8string& className) {
    if (!luaState_) return utf8string();
    lua_State* L = luaState_->getInterpreter();
    if (!L) return utf8string();
    LuaVar fn = luaState_->getGlobals().get("getTopMostCppClassName");
    // Only the first result counts, however many the function returns.
    LuaStackGuard guard(L);
    const int base = lua_gettop(L);
    fn.pushOn(L);
    lua_pushstring(L, className.c_str());
    LuaSafe::protectedCall(L, 1, base);
    const int type = lua_gettop(L) > base ? lua_type(L, base + 1) : LUA_TNONE;
    if (type != LUA_TSTRING && type != LUA_TNUMBER) return utf8string();
    size_t length = 0;
    const char* name = lua_tolstring(L, base + 1, &length);
    return utf8string(name, length);
}

// A registered name whose factory is null falls through to the native ancestor's factory.
SharedFactory* ObjectFactory::findSharedFactory(const utf8string& className, bool* inherited) {
    *inherited = false;
    auto it = sharedFactories_.find(className);
    if (it != sharedFactories_.end() && it->second) return it->second.get();
    const utf8string native = topMostCppClassName(className);
    auto base = native.empty() ? sharedFactories_.end() : sharedFactories_.find(native);
    if (base == sharedFactories_.end() || !base->second) return nullptr;
    *inherited = true;
    return base->second.get();
}

bool ObjectFactory::canCreateShared(const utf8string& className) {
    bool inherited;
    return findSharedFactory(className, &inherited) != nullptr;
}

// Follows createNode's lookup without its message box.
bool ObjectFactory::canCreateNode(const utf8string& className) {
    if (hasFactory(className)) return true;
    const utf8string native = topMostCppClassName(className);
    return !native.empty() && hasFactory(native);
}

// A null factory makes the scope do nothing.
ObjectFactory::BlueprintScope::BlueprintScope(ObjectFactory* factory, const utf8string& blueprint)
    : factory_(factory) {
    if (factory_) factory_->blueprints_.pushBack(blueprint);
}

ObjectFactory::BlueprintScope::~BlueprintScope() {
    if (factory_) factory_->blueprints_.popBack();
}

utf8string ObjectFactory::blueprintBeingMade() const {
    return blueprints_.empty() ? utf8string() : blueprints_[blueprints_.size() - 1];
}

// The message is built in this order: the setup's text, then the script position in parentheses,
// then the innermost blueprint after ", ". Each part is added only when present.
void ObjectFactory::reportUnknownClass(const utf8string& className, const LuaVar& setup) {
    // Where a script asked for it, when one did: the setup table of a class
    // nobody registered is most often a script's typing mistake.
    utf8string text = setup.toString();
    const std::string where =
        luaState_ && luaState_->getInterpreter() ? LuaSafe::scriptPosition(luaState_->getInterpreter()) : std::string();
    if (!where.empty()) text = text.empty() ? utf8string(where) : text + " (" + utf8string(where) + ")";
    if (!blueprints_.empty())
        text += (text.empty() ? "" : ", ") + utf8string("in the blueprint ") + blueprints_[blueprints_.size() - 1];
    showMessageBox("Type not found: " + className + " in Lua " + text + "\n", utf8string("Unknown class"), 0);
}

void ObjectFactory::runInit(LuaObject* object, const LuaVar& setup) {
    // A null object, or one whose table is nil or false, gets no "init". A non-callable "init" is
    // skipped.
    if (!object || !object->getLuaTable().isTrue()) return;
    (*object)["init"].callMethodIfCallable(setup);
}

// Three cases: the class's own factory; the native ancestor's factory, after which the Lua class
// becomes the metatable; or neither, which reports and returns an empty result without "init".
CreatedNode ObjectFactory::createNode(const utf8string& className, const LuaVar& setup) {
    CreatedNode result;
    auto it = factories_.find(className);
    if (it != factories_.end() && it->second) {
        result = it->second->create(setup);
    } else {
        utf8string native = topMostCppClassName(className);
        auto base = native.empty() ? factories_.end() : factories_.find(native);
        if (base != factories_.end() && base->second) {
            {
                // The native setup cannot see the fields that the Lua class reads in its own
                // methods, so its watch would flag them all.
                SetupKeyWatch::Pause pause;
                result = base->second->create(setup);
            }
            if (result.lua && luaState_) result.lua->getLuaTable().setMetatable(luaState_->getClass(className));
        } else {
            reportUnknownClass(className, setup);
            return result;
        }
    }
    // Runs after the metatable change, so the "init" found through the table is the Lua class's.
    runInit(result.lua, setup);
    return result;
}

std::shared_ptr<BaseObject> ObjectFactory::createShared(const utf8string& className, const LuaVar& setup) {
    std::shared_ptr<BaseObject> result;
    bool inherited;
    SharedFactory* factory = findSharedFactory(className, &inherited);
    if (!factory) {
        reportUnknownClass(className, setup);
        return result;
    }
    // Paused only for an inherited class, and only while the factory builds.
    std::optional<SetupKeyWatch::Pause> pause;
    if (inherited) pause.emplace();
    result = factory->create(setup);
    pause.reset();
    // The metatable is replaced only for an inherited object that is a LuaObject.
    if (auto* lua = dynamic_cast<LuaObject*>(result.get()); inherited && lua && luaState_)
        lua->getLuaTable().setMetatable(luaState_->getClass(className));
    runInit(dynamic_cast<LuaObject*>(result.get()), setup);
    return result;
}

std::shared_ptr<BaseObject> ObjectFactory::createShared(const utf8string& className) {
    // An empty new table as the setup, or a nil LuaVar when there is no Lua state.
    return createShared(className, luaState_ ? luaState_->newTable() : LuaVar());
}

CreatedNode ObjectFactory::createNodeFromTable(const LuaVar& setup) {
    LuaVar cls = setup.get("class");
    // A missing or non-string "class" gives an empty result with no message box.
    if (!cls.isString()) return CreatedNode();
    return createNode(cls.toString(), setup);
}

std::shared_ptr<BaseObject> ObjectFactory::createSharedFromTable(const LuaVar& setup) {
    LuaVar cls = setup.get("class");
    if (!cls.isString()) return nullptr;
    return createShared(cls.toString(), setup);
}

LuaVar ObjectFactory::getCppClassNames() const {
    if (!luaState_) return LuaVar();
    LuaVar names = luaState_->newTable();
    LuaVar yes = LuaVar::fromBool(luaState_, true);
    // A name registered both as a node and as shared ends up as one key.
    for (const utf8string& name : factoryOrder_) names[name] = yes;
    for (const utf8string& name : sharedFactoryOrder_) names[name] = yes;
    return names;
}

}  // namespace Kesh
