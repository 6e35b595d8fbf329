// Calling native code from Lua: a loop of 100000 calls inside one chunk to
// a bound method (getX, setX, and mix with a number, a string and an
// object), reads of a bound property (through the class's "__getters"), and
// the same functions called directly (taken from the class once, so no
// method lookup), against the same loops where the class's functions are
// plain lua_CFunctions doing the same work (find the object behind "__cpp",
// check it is alive and of the class, convert the arguments, call, push the
// result), and against a plain userdata binding of the same object: a full
// userdata holding its pointer, a metatable whose __index finds the methods
// and the property, the type checked by comparing metatables.

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <lua.hpp>

#include "application/engine_application.h"
#include "script/lua_binding.h"
#include "script/lua_object.h"
#include "script/lua_state.h"

using namespace Kesh;

namespace {

constexpr int kCalls = 100000;

class BenchNode : public RefCount, public LuaObject {
public:
    BenchNode() { setLuaClass("BenchNode"); }
    float getX() const { return x; }
    void setX(float value) { x = value; }
    float mix(float n, const utf8string& name, BenchNode* other) const {
        return n + static_cast<float>(name.bytes().size()) + (other ? other->x : 0.0f);
    }

    static void registerLuaClass(LuaState* state) {
        LuaVar cls = registerDerivedLuaClass<LuaObject>(state, "BenchNode", "LuaObject");
        LuaClassBinder<BenchNode>(state, cls)
            .property("x", &BenchNode::getX, &BenchNode::setX)
            .method("mix", &BenchNode::mix);
    }

    float x = 1.0f;
};

BenchNode* nodeOf(lua_State* L, int index = 1) {
    if (!lua_istable(L, index)) return nullptr;
    lua_getfield(L, index, "__cpp");
    LuaObject* object = LuaObject::fromMarker(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return object ? dynamic_cast<BenchNode*>(static_cast<Interface*>(object)) : nullptr;
}

int plainGetX(lua_State* L) {
    BenchNode* node = nodeOf(L);
    if (!node) return 0;
    lua_pushnumber(L, node->getX());
    return 1;
}

int plainSetX(lua_State* L) {
    BenchNode* node = nodeOf(L);
    if (node) node->setX(static_cast<float>(lua_tonumber(L, 2)));
    return 0;
}

int plainMix(lua_State* L) {
    BenchNode* node = nodeOf(L);
    if (!node) return 0;
    float n = static_cast<float>(lua_tonumber(L, 2));
    int type = lua_type(L, 3);
    utf8string name(type == LUA_TSTRING || type == LUA_TNUMBER ? lua_tostring(L, 3) : "");
    BenchNode* other = nodeOf(L, 4);
    lua_pushnumber(L, node->mix(n, name, other));
    return 1;
}

// The plain userdata binding; its metatable is kept in the registry under
// an integer key, the quickest to fetch.
int userdataMeta = LUA_NOREF;

BenchNode* userdataNode(lua_State* L, int index) {
    void* p = lua_touserdata(L, index);
    if (!p || !lua_getmetatable(L, index)) return nullptr;
    lua_rawgeti(L, LUA_REGISTRYINDEX, userdataMeta);
    const bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same ? *static_cast<BenchNode**>(p) : nullptr;
}

int userdataGetX(lua_State* L) {
    BenchNode* node = userdataNode(L, 1);
    if (!node) return 0;
    lua_pushnumber(L, node->getX());
    return 1;
}

int userdataSetX(lua_State* L) {
    if (BenchNode* node = userdataNode(L, 1)) node->setX(static_cast<float>(lua_tonumber(L, 2)));
    return 0;
}

int userdataMix(lua_State* L) {
    BenchNode* node = userdataNode(L, 1);
    if (!node) return 0;
    const int type = lua_type(L, 3);
    const utf8string name(type == LUA_TSTRING || type == LUA_TNUMBER ? lua_tostring(L, 3) : "");
    lua_pushnumber(L, node->mix(static_cast<float>(lua_tonumber(L, 2)), name, userdataNode(L, 4)));
    return 1;
}

// __index(object, key): a method of the methods table (upvalue 1), else the
// property "x".
int userdataIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    if (!lua_isnil(L, -1)) return 1;
    lua_pop(L, 1);
    size_t n = 0;
    const char* key = lua_tolstring(L, 2, &n);
    if (key && n == 1 && key[0] == 'x') return userdataGetX(L);
    return 0;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// An application with the boot script, the bound class "BenchNode" and a
// twin class "PlainNode" (same base, same dispatch) whose getX, setX, mix
// and __getters.x/__setters.x are plain C functions. One object stands
// behind two tables: its own ("bound") and a twin of class PlainNode with
// the same "__cpp" ("plain"), so both sides find the same object at the same
// cost (the live-object set takes longer for some addresses than for others).
// Their classes are "boundClass" and "plainClass".
struct World {
    std::unique_ptr<EngineApplication> app;
    LuaState* state = nullptr;
    SmartPtr<BenchNode> node;

    World() {
        app = std::make_unique<EngineApplication>("script/Application.lua");
        Application::setInstance(app.get());
        state = app->getLuaState().get();
        state->runString(utf8string(readText(KESH_SOURCE_DIR "/data/engine/core.lua")));
        LuaObject::registerLua(state);
        BenchNode::registerLuaClass(state);

        LuaVar plainClass = registerLuaClass(state, "PlainNode", "LuaObject");
        lua_State* L = state->getInterpreter();
        lua_pushcfunction(L, plainGetX);
        LuaTableRef(plainClass, LuaVar(state, "getX")).setFromStackTop();
        lua_pushcfunction(L, plainSetX);
        LuaTableRef(plainClass, LuaVar(state, "setX")).setFromStackTop();
        lua_pushcfunction(L, plainMix);
        LuaTableRef(plainClass, LuaVar(state, "mix")).setFromStackTop();
        plainClass.getGetters().rawSetField("x", plainClass.rawGetField("getX"));
        plainClass.getSetters().rawSetField("x", plainClass.rawGetField("setX"));

        node = new BenchNode();
        LuaVar twin = state->newTable();
        twin.rawSetField("__cpp", node->getLuaTable().rawGetField("__cpp"));
        twin.setMetatable(plainClass);
        state->getGlobal("bound") = node->getLuaTable();
        state->getGlobal("plain") = twin;
        state->getGlobal("boundClass") = state->getClass("BenchNode");
        state->getGlobal("plainClass") = plainClass;

        // The same object as a userdata: "udata", its methods "udataClass".
        lua_newtable(L);
        const luaL_Reg methods[] = {
            {"getX", userdataGetX}, {"setX", userdataSetX}, {"mix", userdataMix}, {nullptr, nullptr}};
        luaL_register(L, nullptr, methods);
        lua_pushvalue(L, -1);
        lua_setglobal(L, "udataClass");
        lua_newtable(L);
        lua_pushvalue(L, -2);
        lua_pushcclosure(L, userdataIndex, 1);
        lua_setfield(L, -2, "__index");
        lua_pushvalue(L, -1);
        userdataMeta = luaL_ref(L, LUA_REGISTRYINDEX);
        *static_cast<BenchNode**>(lua_newuserdata(L, sizeof(BenchNode*))) = node.get();
        lua_pushvalue(L, -2);
        lua_setmetatable(L, -2);
        lua_setglobal(L, "udata");
        lua_pop(L, 2);
    }
    ~World() {
        node.reset();
        app.reset();
        Application::setInstance(nullptr);
    }

    // A loop over kCalls calls, compiled once; each run gives its sum. The
    // loop body sees the object as "o" and, for direct calls, the class's
    // function of that name as "f".
    LuaVar compile(const std::string& body, const char* object, const char* direct) {
        std::string code = "return function() local o = " + std::string(object) + " local f = " + object +
                           "Class." + (direct ? direct : "nothing") + " local s = 0 for i = 1, " +
                           std::to_string(kCalls) + " do " + body + " end return s end";
        return state->runString(utf8string(code));
    }
};

World& world() {
    static World w;
    return w;
}

// One run of a loop: callgrind counts it alone with
// --toggle-collect='*runOnce*' (its total divided by the calls).
[[gnu::noinline]] double runOnce(LuaVar& loop) { return loop.call().toNumber(); }

void runLoop(benchmark::State& bench, const char* body, const char* object, const char* direct = nullptr) {
    LuaVar loop = world().compile(body, object, direct);
    if (!loop.isFunction()) {
        bench.SkipWithError("loop did not compile");
        return;
    }
    double sum = 0;
    for (auto _ : bench) {
        sum = runOnce(loop);
        benchmark::DoNotOptimize(sum);
    }
    if (sum == 0) bench.SkipWithError("the loop did not reach the object");
    bench.SetItemsProcessed(bench.iterations() * kCalls);
}

const char* kMethodGet = "s = s + o:getX()";
const char* kPropertyGet = "s = s + o.x";
const char* kMethodSet = "o:setX(i) s = s + 1";
const char* kMethodMix = "s = s + o:mix(i, 'name', o)";
const char* kDirectGet = "s = s + f(o)";
const char* kDirectSet = "f(o, i) s = s + 1";
const char* kDirectMix = "s = s + f(o, i, 'name', o)";

void BM_BoundMethodGet(benchmark::State& s) { runLoop(s, kMethodGet, "bound"); }
void BM_PlainMethodGet(benchmark::State& s) { runLoop(s, kMethodGet, "plain"); }
void BM_BoundPropertyGet(benchmark::State& s) { runLoop(s, kPropertyGet, "bound"); }
void BM_PlainPropertyGet(benchmark::State& s) { runLoop(s, kPropertyGet, "plain"); }
void BM_BoundMethodSet(benchmark::State& s) { runLoop(s, kMethodSet, "bound"); }
void BM_PlainMethodSet(benchmark::State& s) { runLoop(s, kMethodSet, "plain"); }
void BM_BoundMethodMix(benchmark::State& s) { runLoop(s, kMethodMix, "bound"); }
void BM_PlainMethodMix(benchmark::State& s) { runLoop(s, kMethodMix, "plain"); }
void BM_BoundDirectGet(benchmark::State& s) { runLoop(s, kDirectGet, "bound", "getX"); }
void BM_PlainDirectGet(benchmark::State& s) { runLoop(s, kDirectGet, "plain", "getX"); }
void BM_BoundDirectSet(benchmark::State& s) { runLoop(s, kDirectSet, "bound", "setX"); }
void BM_PlainDirectSet(benchmark::State& s) { runLoop(s, kDirectSet, "plain", "setX"); }
void BM_BoundDirectMix(benchmark::State& s) { runLoop(s, kDirectMix, "bound", "mix"); }
void BM_PlainDirectMix(benchmark::State& s) { runLoop(s, kDirectMix, "plain", "mix"); }
void BM_UserdataMethodGet(benchmark::State& s) { runLoop(s, kMethodGet, "udata"); }
void BM_UserdataPropertyGet(benchmark::State& s) { runLoop(s, kPropertyGet, "udata"); }
void BM_UserdataMethodSet(benchmark::State& s) { runLoop(s, kMethodSet, "udata"); }
void BM_UserdataMethodMix(benchmark::State& s) { runLoop(s, kMethodMix, "udata"); }
void BM_UserdataDirectGet(benchmark::State& s) { runLoop(s, kDirectGet, "udata", "getX"); }
void BM_UserdataDirectSet(benchmark::State& s) { runLoop(s, kDirectSet, "udata", "setX"); }
void BM_UserdataDirectMix(benchmark::State& s) { runLoop(s, kDirectMix, "udata", "mix"); }

}  // namespace

BENCHMARK(BM_BoundMethodGet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainMethodGet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoundPropertyGet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPropertyGet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoundMethodSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainMethodSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoundMethodMix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainMethodMix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoundDirectGet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainDirectGet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoundDirectSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainDirectSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoundDirectMix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainDirectMix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserdataMethodGet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserdataPropertyGet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserdataMethodSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserdataMethodMix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserdataDirectGet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserdataDirectSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserdataDirectMix)->Unit(benchmark::kMillisecond);
