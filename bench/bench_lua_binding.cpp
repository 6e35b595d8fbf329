// Calling native code from Lua: a loop of 100000 calls inside one chunk to
// a bound method (getX, setX) and reads of a bound property (through the
// class's "__getters"), against the same loops where the class's functions
// are plain lua_CFunctions doing the same work (find the object behind
// "__cpp", check it is alive and of the class, read or write its field).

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

    static void registerLuaClass(LuaState* state) {
        LuaVar cls = registerDerivedLuaClass<LuaObject>(state, "BenchNode", "LuaObject");
        LuaClassBinder<BenchNode>(state, cls).property("x", &BenchNode::getX, &BenchNode::setX);
    }

    float x = 1.0f;
};

BenchNode* nodeOf(lua_State* L) {
    if (!lua_istable(L, 1)) return nullptr;
    lua_getfield(L, 1, "__cpp");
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

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// An application with the boot script, the bound class "BenchNode" and a
// twin class "PlainNode" (same base, same dispatch) whose getX, setX and
// __getters.x/__setters.x are plain C functions. Each object's table is
// stored in a global: "bound" and "plain".
struct World {
    std::unique_ptr<EngineApplication> app;
    LuaState* state = nullptr;
    SmartPtr<BenchNode> bound;
    SmartPtr<BenchNode> plain;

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
        plainClass.getGetters().rawSetField("x", plainClass.rawGetField("getX"));
        plainClass.getSetters().rawSetField("x", plainClass.rawGetField("setX"));

        bound = new BenchNode();
        plain = new BenchNode();
        plain->getLuaTable().setMetatable(plainClass);
        state->getGlobal("bound") = bound->getLuaTable();
        state->getGlobal("plain") = plain->getLuaTable();
    }
    ~World() {
        bound.reset();
        plain.reset();
        app.reset();
        Application::setInstance(nullptr);
    }

    // A loop over kCalls calls, compiled once; each run gives its sum.
    LuaVar compile(const std::string& body, const char* object) {
        std::string code = "return function() local o = " + std::string(object) +
                           " local s = 0 for i = 1, " + std::to_string(kCalls) + " do " + body +
                           " end return s end";
        return state->runString(utf8string(code));
    }
};

World& world() {
    static World w;
    return w;
}

void runLoop(benchmark::State& bench, const char* body, const char* object) {
    LuaVar loop = world().compile(body, object);
    if (!loop.isFunction()) {
        bench.SkipWithError("loop did not compile");
        return;
    }
    double sum = 0;
    for (auto _ : bench) {
        sum = loop.call().toNumber();
        benchmark::DoNotOptimize(sum);
    }
    if (sum == 0) bench.SkipWithError("the loop did not reach the object");
    bench.SetItemsProcessed(bench.iterations() * kCalls);
}

const char* kMethodGet = "s = s + o:getX()";
const char* kPropertyGet = "s = s + o.x";
const char* kMethodSet = "o:setX(i) s = s + 1";

void BM_BoundMethodGet(benchmark::State& s) { runLoop(s, kMethodGet, "bound"); }
void BM_PlainMethodGet(benchmark::State& s) { runLoop(s, kMethodGet, "plain"); }
void BM_BoundPropertyGet(benchmark::State& s) { runLoop(s, kPropertyGet, "bound"); }
void BM_PlainPropertyGet(benchmark::State& s) { runLoop(s, kPropertyGet, "plain"); }
void BM_BoundMethodSet(benchmark::State& s) { runLoop(s, kMethodSet, "bound"); }
void BM_PlainMethodSet(benchmark::State& s) { runLoop(s, kMethodSet, "plain"); }

}  // namespace

BENCHMARK(BM_BoundMethodGet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainMethodGet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoundPropertyGet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPropertyGet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoundMethodSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainMethodSet)->Unit(benchmark::kMillisecond);
