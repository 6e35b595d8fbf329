#include "script/object_factory.h"

#include <lua.hpp>

#include "script/lua_binding.h"
#include "script/lua_safe.h"
#include "script/lua_state.h"
#include "core/debug_output.h"

namespace Kesh {

ObjectFactory::ObjectFactory(LuaState* state) : luaState_(state) {
    if (!state || !state->getInterpreter()) return;
    std::weak_ptr<int> alive = alive_;
    setLuaFunction(state->getEngineTable()["getCppClassNames"],
                   [this, alive]() { return alive.expired() ? LuaVar() : getCppClassNames(); });
}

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

void ObjectFactory::reportUnknownClass(const utf8string& className, const LuaVar& setup) {
    showMessageBox("Type not found: " + className + " in Lua " + setup.toString() + "\n", utf8string(), 0);
}

void ObjectFactory::runInit(LuaObject* object, const LuaVar& setup) {
    if (!object || !object->getLuaTable().isTrue()) return;
    (*object)["init"].callMethodIfCallable(setup);
}

CreatedNode ObjectFactory::createNode(const utf8string& className, const LuaVar& setup) {
    CreatedNode result;
    auto it = factories_.find(className);
    if (it != factories_.end() && it->second) {
        result = it->second->create(setup);
    } else {
        utf8string native = topMostCppClassName(className);
        auto base = native.empty() ? factories_.end() : factories_.find(native);
        if (base != factories_.end() && base->second) {
            result = base->second->create(setup);
            if (result.lua && luaState_) result.lua->getLuaTable().setMetatable(luaState_->getClass(className));
        } else {
            reportUnknownClass(className, setup);
            return result;
        }
    }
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
    result = factory->create(setup);
    if (auto* lua = dynamic_cast<LuaObject*>(result.get()); inherited && lua && luaState_)
        lua->getLuaTable().setMetatable(luaState_->getClass(className));
    runInit(dynamic_cast<LuaObject*>(result.get()), setup);
    return result;
}

std::shared_ptr<BaseObject> ObjectFactory::createShared(const utf8string& className) {
    return createShared(className, luaState_ ? luaState_->newTable() : LuaVar());
}

CreatedNode ObjectFactory::createNodeFromTable(const LuaVar& setup) {
    LuaVar cls = setup.get("class");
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
    for (const utf8string& name : factoryOrder_) names[name] = yes;
    for (const utf8string& name : sharedFactoryOrder_) names[name] = yes;
    return names;
}

}  // namespace Kesh
