/*
 * LuaVar holds one Lua value as a reference in the interpreter's registry, taken and released
 * through its LuaState, and pushes that value onto the stack only for the moment a method needs
 * it. LuaStackGuard records the stack height and restores it on scope exit, which is how nearly
 * every method here discards what it pushed, early returns included. A handle whose state has no
 * interpreter holds nothing and reads as nil, zero or empty. LuaTableRef pairs a table handle with
 * a key handle and reads or writes table[key] only when asked, so chains such as v["a"]["b"] = 1
 * create the tables on the way. LuaVarIterator walks a table with next, keeping key and value as
 * handles, and the call methods push a function and its arguments above a recorded height before
 * running them through LuaSafe::protectedCall.
 */
#include "script/lua_var.h"

#include <cstdio>
#include <cstring>

#include <lua.hpp>

#include "script/lua_class.h"
#include "script/lua_safe.h"
#include "script/lua_state.h"
#include "script/script_stamp.h"

namespace Kesh {

// --- LuaStackGuard -----------------------------------------------------------

LuaStackGuard::LuaStackGuard(lua_State* L) : L_(L), top_(L ? lua_gettop(L) : 0), armed_(L != nullptr) {}

// While armed, the height captured at construction is restored, dropping everything pushed since.
LuaStackGuard::~LuaStackGuard() {
    if (armed_ && L_) lua_settop(L_, top_);
}

// --- LuaVar: lifecycle ------------------------------------------------------

namespace {

// A null state and a state without an interpreter both give nullptr; every method below treats
// that as a handle with no value.
lua_State* interpreterOf(const LuaState* state) { return state ? state->getInterpreter() : nullptr; }

}  // namespace

lua_State* LuaVar::interpreter() const { return interpreterOf(state_); }

// Negative references (none, or nil) own no registry slot, so nothing is released for them. ref_
// is left as it is; every caller overwrites it right after.
void LuaVar::release() {
    if (ref_ >= 0) {
        if (lua_State* L = interpreter()) state_->releaseReference(L, ref_);
    }
}

// Precondition: the value to hold is on top of the stack of state's interpreter; it is popped into
// a new reference. The old reference is then released in the old state, because release goes
// through state_, which is only switched afterwards.
void LuaVar::takeTop(LuaState* state) {
    lua_State* L = interpreterOf(state);
    int newRef = state->takeReference(L);  // pops; nil gives LUA_REFNIL (-1)
    release();
    state_ = state;
    ref_ = newRef;
}

// A second registry reference is taken for the same value rather than sharing the number, so each
// handle releases only its own slot. Without an interpreter the state is still copied, but no
// value is held.
LuaVar::LuaVar(const LuaVar& other) : state_(other.state_) {
    if (lua_State* L = other.interpreter()) {
        other.push();
        ref_ = state_->takeReference(L);
    } else {
        ref_ = RefNone;
    }
}

LuaVar::LuaVar(LuaVar&& other) noexcept : state_(other.state_), ref_(other.ref_) {
    // The moved-from handle keeps its state but no longer owns the value.
    other.ref_ = RefNone;
}

// field.push leaves table[key] on top, which the new reference then pops.
LuaVar::LuaVar(const LuaTableRef& field) : state_(field.getState()) {
    if (lua_State* L = interpreter()) {
        field.push();
        ref_ = state_->takeReference(L);
    }
}

// The int becomes a lua_Number, so the handle holds a Lua number, not a separate integer type.
LuaVar::LuaVar(LuaState* state, const int& number) : state_(state) {
    if (lua_State* L = interpreter()) {
        lua_pushnumber(L, static_cast<lua_Number>(number));
        ref_ = state_->takeReference(L);
    }
}

LuaVar::LuaVar(LuaState* state, const utf8string& text) : state_(state) {
    if (lua_State* L = interpreter()) {
        lua_pushstring(L, text.c_str());
        ref_ = state_->takeReference(L);
    }
}

// A null text is stored as the empty string, as in every string entry point in this file.
LuaVar::LuaVar(LuaState* state, const char* text) : state_(state) {
    if (lua_State* L = interpreter()) {
        lua_pushstring(L, text ? text : "");
        ref_ = state_->takeReference(L);
    }
}

LuaVar::~LuaVar() { release(); }

// Without an interpreter the default handle comes back untouched, with no state recorded, unlike
// none().
LuaVar LuaVar::fromNumber(LuaState* state, double number) {
    LuaVar v;
    if (lua_State* L = interpreterOf(state)) {
        lua_pushnumber(L, number);
        v.takeTop(state);
    }
    return v;
}

LuaVar LuaVar::fromBool(LuaState* state, bool value) {
    LuaVar v;
    if (lua_State* L = interpreterOf(state)) {
        lua_pushboolean(L, value ? 1 : 0);
        v.takeTop(state);
    }
    return v;
}

// A null pointer is stored as nil rather than as light userdata, so toPointer gives nullptr for it
// either way.
LuaVar LuaVar::fromPointer(LuaState* state, void* pointer) {
    LuaVar v;
    if (lua_State* L = interpreterOf(state)) {
        if (pointer)
            lua_pushlightuserdata(L, pointer);
        else
            lua_pushnil(L);
        v.takeTop(state);
    }
    return v;
}

// A handle with no value but with a state, so later calls such as newTable or operator= can still
// reach the interpreter.
LuaVar LuaVar::none(LuaState* state) {
    LuaVar v;
    v.state_ = state;
    return v;
}

// lua_pushvalue copies the slot, so the value at index stays where it is. Only the existence of
// state's interpreter is checked, not that the given thread belongs to it.
LuaVar LuaVar::fromStack(LuaState* state, lua_State* L, int index) {
    LuaVar v = none(state);
    if (!L || !interpreterOf(state)) return v;
    lua_pushvalue(L, index);
    v.ref_ = state->takeReference(L);  // the registry is shared by all threads
    return v;
}

// The value is pushed and re-referenced, so both handles end up with separate registry slots. A
// source without an interpreter makes this handle nil but keeps its own state. When the states
// differ, reset releases the old reference before the state is switched.
LuaVar& LuaVar::operator=(const LuaVar& other) {
    if (this == &other) return *this;
    lua_State* L = other.interpreter();
    if (!L) {
        if (interpreter()) setNil();
        return *this;
    }
    if (state_ != other.state_) reset(other.state_);
    other.push();
    takeTop(other.state_);
    return *this;
}

// The reference number changes owner without touching the registry. A source without an
// interpreter only sets this handle to nil; its state is not taken.
LuaVar& LuaVar::operator=(LuaVar&& other) noexcept {
    if (this == &other) return *this;
    if (!other.interpreter()) {
        if (interpreter()) setNil();
        return *this;
    }
    release();
    state_ = other.state_;
    ref_ = other.ref_;
    other.ref_ = RefNone;
    return *this;
}

// The field's current value is read once and held; later changes to the table do not reach this
// handle.
LuaVar& LuaVar::operator=(const LuaTableRef& field) {
    LuaState* s = field.getState();
    if (!interpreterOf(s)) {
        if (interpreter()) setNil();
        return *this;
    }
    field.push();
    takeTop(s);
    return *this;
}

LuaVar& LuaVar::operator=(const char* text) {
    if (lua_State* L = interpreter()) {
        lua_pushstring(L, text ? text : "");
        takeTop(state_);
    }
    return *this;
}

// Drops the value and adopts a state; the handle then holds nothing until assigned.
void LuaVar::reset(LuaState* state) {
    release();
    state_ = state;
    ref_ = RefNone;
}

// RefNil marks a nil value that owns no registry slot; setting nil twice releases nothing the
// second time.
void LuaVar::setNil() {
    if (ref_ == RefNil) return;
    release();
    ref_ = RefNil;
}

// A nil handle of the same state; it costs no registry slot.
LuaVar LuaVar::nilValue() const {
    LuaVar v;
    v.state_ = state_;
    v.ref_ = RefNil;
    return v;
}

void LuaVar::push() const {
    if (lua_State* L = interpreter()) pushOn(L);
}

// Always pushes exactly one value, nil for a negative reference or a missing interpreter, so
// callers can count stack slots. The thread given may differ from the state's main interpreter.
void LuaVar::pushOn(lua_State* L) const {
    if (ref_ >= 0 && interpreter())
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    else
        lua_pushnil(L);
}

// Moves the value at index into this handle and takes it off the stack. A negative index is
// shifted by one because the copy just pushed moved the top: at index -2 the original sits at -3
// after the push.
void LuaVar::popFromStack(int index) {
    lua_State* L = interpreter();
    if (!L) return;
    if (index != -1) {
        lua_pushvalue(L, index);
        lua_remove(L, index < 0 ? index - 1 : index);
    }
    takeTop(state_);
}

// LUA_GLOBALSINDEX is the pseudo-index of the globals table in the Lua 5.1 API used here.
LuaVar LuaVar::getGlobals() const {
    LuaVar v = none(state_);
    if (lua_State* L = interpreter()) {
        lua_pushvalue(L, LUA_GLOBALSINDEX);
        v.takeTop(state_);
    }
    return v;
}

LuaVar LuaVar::newTable() const {
    LuaVar v = none(state_);
    if (lua_State* L = interpreter()) {
        lua_newtable(L);
        v.takeTop(state_);
    }
    return v;
}

LuaVar& LuaVar::setNewTable() {
    if (lua_State* L = interpreter()) {
        lua_newtable(L);
        takeTop(state_);
    }
    return *this;
}

// Any value that is not a table, numbers and strings included, is replaced by a new empty table.
LuaVar& LuaVar::ensureTable() {
    if (!isTable()) setNewTable();
    return *this;
}

// --- type tests ---------------------------------------------------------------

int LuaVar::type() const {
    // A handle with no interpreter or a negative reference reports TNil without touching the
    // stack.
    lua_State* L = interpreter();
    if (!L || ref_ < 0) return TNil;
    LuaStackGuard guard(L);
    pushOn(L);
    return lua_type(L, -1);
}

bool LuaVar::isNumber() const { return type() == TNumber; }
bool LuaVar::isString() const { return type() == TString; }
bool LuaVar::isBoolean() const { return type() == TBoolean; }
bool LuaVar::isTable() const { return type() == TTable; }
bool LuaVar::isFunction() const { return type() == TFunction; }
bool LuaVar::isLightUserdata() const { return type() == TLightUserdata; }

// Whether the value can be called is left to LuaSafe::isCallable.
bool LuaVar::isCallable() const {
    lua_State* L = interpreter();
    if (!L || ref_ < 0) return false;
    LuaStackGuard guard(L);
    pushOn(L);
    return LuaSafe::isCallable(L, -1);
}

// Lua truthiness: only nil and false are false, so 0 and the empty string give true, unlike
// toBool.
bool LuaVar::isTrue() const {
    lua_State* L = interpreter();
    if (!L || ref_ < 0) return false;
    LuaStackGuard guard(L);
    pushOn(L);
    return lua_toboolean(L, -1) != 0;
}

// --- conversions ----------------------------------------------------------------

double LuaVar::toNumber() const {
    // lua_isnumber also accepts numeric strings, so "12" gives 12; any other value gives 0.
    lua_State* L = interpreter();
    if (!L || ref_ < 0) return 0.0;
    LuaStackGuard guard(L);
    pushOn(L);
    return lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 0.0;
}

// Goes through LuaSafe::truncateToInt before the cast rather than casting the double directly.
int LuaVar::toInt() const { return static_cast<int>(LuaSafe::truncateToInt(toNumber())); }

// lua_tostring converts a number only in the pushed copy, which the guard discards, so the
// registry keeps holding a number. Tables, booleans and the like give an empty string.
utf8string LuaVar::toString() const {
    lua_State* L = interpreter();
    if (!L || ref_ < 0) return utf8string();
    LuaStackGuard guard(L);
    pushOn(L);
    int t = lua_type(L, -1);
    if (t != LUA_TSTRING && t != LUA_TNUMBER) return utf8string();
    return utf8string(lua_tostring(L, -1));
}

const char* LuaVar::toCString() const {
    lua_State* L = interpreter();
    if (!L || ref_ < 0) return nullptr;
    LuaStackGuard guard(L);
    pushOn(L);
    int t = lua_type(L, -1);
    if (t != LUA_TSTRING && t != LUA_TNUMBER) return nullptr;
    // A string stays alive in the registry while this handle holds it; the
    // text of a number is a temporary string of the interpreter.
    return lua_tostring(L, -1);
}

// Unlike toString, booleans come out as "true" and "false", and numbers are formatted by
// utf8string::fromDouble rather than by Lua's own number text.
utf8string LuaVar::asString() const {
    lua_State* L = interpreter();
    if (!L || ref_ < 0) return utf8string();
    LuaStackGuard guard(L);
    pushOn(L);
    switch (lua_type(L, -1)) {
    case LUA_TBOOLEAN: return utf8string(lua_toboolean(L, -1) ? "true" : "false");
    case LUA_TNUMBER: return utf8string::fromDouble(lua_tonumber(L, -1), 6, true);
    case LUA_TSTRING: return utf8string(lua_tostring(L, -1));
    default: return utf8string();
    }
}

// Only the exact string "true" counts as true among strings, so "yes" and "1" give false. Any
// number but zero gives true; NaN also gives true, as NaN != 0.
bool LuaVar::toBool() const {
    lua_State* L = interpreter();
    if (!L || ref_ < 0) return false;
    LuaStackGuard guard(L);
    pushOn(L);
    switch (lua_type(L, -1)) {
    case LUA_TBOOLEAN: return lua_toboolean(L, -1) != 0;
    case LUA_TNUMBER: return lua_tonumber(L, -1) != 0.0;
    case LUA_TSTRING: return std::strcmp(lua_tostring(L, -1), "true") == 0;
    default: return false;
    }
}

// sscanf reads a leading number and ignores the rest, so "3.5kg" gives 3.5 and "abc" gives 0.
double LuaVar::toDouble() const {
    lua_State* L = interpreter();
    if (!L || ref_ < 0) return 0.0;
    LuaStackGuard guard(L);
    pushOn(L);
    switch (lua_type(L, -1)) {
    case LUA_TBOOLEAN: return lua_toboolean(L, -1) ? 1.0 : 0.0;
    case LUA_TNUMBER: return lua_tonumber(L, -1);
    case LUA_TSTRING: {
        const char* s = lua_tostring(L, -1);
        double d = 0.0;
        if (s && *s && std::sscanf(s, "%lf", &d) == 1) return d;
        return 0.0;
    }
    default: return 0.0;
    }
}

void* LuaVar::toPointer() const {
    lua_State* L = interpreter();
    if (!L || ref_ < 0) return nullptr;
    LuaStackGuard guard(L);
    pushOn(L);
    return lua_type(L, -1) == LUA_TLIGHTUSERDATA ? lua_touserdata(L, -1) : nullptr;
}

// lua_topointer gives the address of tables, functions, userdata and threads, and NULL for other
// types, so equal results mean the same object.
const void* LuaVar::identity() const {
    lua_State* L = interpreter();
    if (!L || ref_ < 0) return nullptr;
    LuaStackGuard guard(L);
    pushOn(L);
    return lua_topointer(L, -1);
}

// names is a list ended by a null pointer; the result is the index of the first matching name, or
// -1 for no match or a value that is not a string.
int LuaVar::toEnumIndex(const char* const* names) const {
    lua_State* L = interpreter();
    if (!names || !L || ref_ < 0) return -1;
    LuaStackGuard guard(L);
    pushOn(L);
    if (lua_type(L, -1) != LUA_TSTRING) return -1;
    // Whole bytes and the same length: "ok\0x" is not "ok".
    size_t length = 0;
    const char* s = lua_tolstring(L, -1, &length);
    for (int i = 0; names[i]; ++i) {
        if (std::strlen(names[i]) == length && std::memcmp(names[i], s, length) == 0) return i;
    }
    return -1;
}

// --- comparisons ------------------------------------------------------------------

bool LuaVar::equals(const LuaVar& other) const {
    // Whichever handle has a state supplies the interpreter. A handle belonging to another
    // interpreter is compared as nil, and when neither handle has an interpreter, two nil handles
    // are equal.
    LuaState* s = state_ ? state_ : other.state_;
    lua_State* L = interpreterOf(s);
    if (!L) return isNil() && other.isNil();
    LuaStackGuard guard(L);
    if (interpreter()) pushOn(L); else lua_pushnil(L);
    if (other.interpreter() == L) other.pushOn(L); else lua_pushnil(L);
    return LuaSafe::equal(L, -2, -1);
}

// Only string values match: the number 5 does not equal "5", even though toString would give "5".
bool LuaVar::operator==(const char* text) const {
    if (!isString()) return false;
    return toString() == (text ? text : "");
}

bool LuaVar::operator==(const utf8string& text) const {
    if (!isString()) return false;
    return toString() == text;
}

bool LuaVar::operator==(const bool& value) const {
    lua_State* L = interpreter();
    if (!L || ref_ < 0) return false;
    LuaStackGuard guard(L);
    pushOn(L);
    return lua_type(L, -1) == LUA_TBOOLEAN && (lua_toboolean(L, -1) != 0) == value;
}

// The int is compared exactly as a lua_Number, so 2.5 does not equal 2.
bool LuaVar::operator==(const int& number) const {
    lua_State* L = interpreter();
    if (!L || ref_ < 0) return false;
    LuaStackGuard guard(L);
    pushOn(L);
    return lua_type(L, -1) == LUA_TNUMBER && lua_tonumber(L, -1) == static_cast<lua_Number>(number);
}

// --- indexing -----------------------------------------------------------------------

LuaTableRef LuaVar::operator[](const char* key) {
    // The non-const indexers turn a nil handle into a new table so that a write through the
    // returned ref has a table to land in. The const ones below leave the handle as it is.
    if (isNil()) setNewTable();
    return LuaTableRef(*this, LuaVar(state_, key));
}
LuaTableRef LuaVar::operator[](const utf8string& key) {
    if (isNil()) setNewTable();
    return LuaTableRef(*this, LuaVar(state_, key));
}
LuaTableRef LuaVar::operator[](int index) {
    if (isNil()) setNewTable();
    return LuaTableRef(*this, LuaVar(state_, index));
}
LuaTableRef LuaVar::operator[](const LuaVar& key) {
    if (isNil()) setNewTable();
    return LuaTableRef(*this, key);
}
LuaTableRef LuaVar::operator[](const char* key) const { return LuaTableRef(*this, LuaVar(state_, key)); }
LuaTableRef LuaVar::operator[](const utf8string& key) const { return LuaTableRef(*this, LuaVar(state_, key)); }
LuaTableRef LuaVar::operator[](int index) const { return LuaTableRef(*this, LuaVar(state_, index)); }
LuaTableRef LuaVar::operator[](const LuaVar& key) const { return LuaTableRef(*this, key); }

LuaVar LuaVar::get(const utf8string& key) const { return get(key.c_str()); }

// A nil table gives a default handle with no state. The read goes through LuaSafe::getTable,
// unlike the raw readers below.
LuaVar LuaVar::get(const char* key) const {
    if (isNil()) return LuaVar();
    LuaVar v = none(state_);
    lua_State* L = interpreter();
    if (!L) return v;
    LuaStackGuard guard(L);
    pushOn(L);
    lua_pushstring(L, key ? key : "");
    LuaSafe::getTable(L, -2);
    v.takeTop(state_);
    return v;
}

// Reads count string keys in one pass and needs 2 * count + 2 stack slots. Otherwise it falls back
// to get per key, as it does for a nil or non-table value. Each own field is read raw and noted
// with KeyReadRecorder. When one is nil, the class chain fills the results through absences or
// readClassFields. With the table at 5 and count 3, the keys sit at 6 to 8 and the results at 9 to
// 11.
void LuaVar::getFields(const char* const* keys, int count, LuaVar* out, ClassChainAbsences* absences) const {
    lua_State* L = interpreter();
    const auto oneByOne = [&](int from) {
        for (int i = from; i < count; ++i) out[i] = get(keys[i]);
    };
    if (!L || isNil() || !lua_checkstack(L, 2 * count + 2)) return oneByOne(0);
    LuaStackGuard guard(L);
    pushOn(L);
    const int t = lua_gettop(L);
    if (lua_type(L, t) != LUA_TTABLE) return oneByOne(0);
    // The keys, then the table's own fields, which the class chain fills in
    // where they are nil.
    const int firstKey = t + 1, firstResult = t + 1 + count;
    for (int i = 0; i < count; ++i) lua_pushstring(L, keys[i] ? keys[i] : "");
    bool missing = false;
    for (int i = 0; i < count; ++i) {
        lua_pushvalue(L, firstKey + i);
        LuaSafe::KeyReadRecorder::noteRead(L, t);
        lua_rawget(L, t);
        missing = missing || lua_isnil(L, -1);
    }
    // When every own field was found, the class chain is not read at all.
    const ClassRead read = !missing  ? ClassRead::Read
                           : absences ? absences->read(L, t, firstKey, firstResult, count)
                                      : readClassFields(L, t, firstKey, firstResult, count);
    // When the chain read reports Other, a field still nil is read again through get, one key at a
    // time.
    for (int i = 0; i < count; ++i) {
        if (read == ClassRead::Other && lua_isnil(L, firstResult + i)) {
            out[i] = get(keys[i]);
            continue;
        }
        out[i] = none(state_);
        lua_pushvalue(L, firstResult + i);
        out[i].takeTop(state_);
    }
}

// The index is pushed as a number key, so t[1] and t["1"] are different fields.
LuaVar LuaVar::get(int index) const {
    if (isNil()) return LuaVar();
    LuaVar v = none(state_);
    lua_State* L = interpreter();
    if (!L) return v;
    LuaStackGuard guard(L);
    pushOn(L);
    lua_pushnumber(L, index);
    LuaSafe::getTable(L, -2);
    v.takeTop(state_);
    return v;
}

// A value that is not a table gives a nil handle with this state, while a missing interpreter
// gives none(). A key from another interpreter is looked up as nil.
LuaVar LuaVar::rawGet(const LuaVar& key) const {
    LuaVar v = none(state_);
    lua_State* L = interpreter();
    if (!L) return v;
    LuaStackGuard guard(L);
    pushOn(L);
    if (lua_type(L, -1) != LUA_TTABLE) return nilValue();
    key.interpreter() == L ? key.pushOn(L) : lua_pushnil(L);
    LuaSafe::KeyReadRecorder::noteRead(L, -2);
    lua_rawget(L, -2);
    v.takeTop(state_);
    return v;
}

LuaVar LuaVar::rawGetField(const char* key) const {
    LuaVar v = none(state_);
    lua_State* L = interpreter();
    if (!L) return v;
    LuaStackGuard guard(L);
    pushOn(L);
    if (lua_type(L, -1) != LUA_TTABLE) return nilValue();
    lua_pushstring(L, key ? key : "");
    LuaSafe::KeyReadRecorder::noteRead(L, -2);
    lua_rawget(L, -2);
    v.takeTop(state_);
    return v;
}

// One raw lookup shared by the two field tests below; test sees the field on top of the stack, and
// the guard discards it.
bool LuaVar::testRawField(const LuaVar& key, bool (*test)(lua_State* L)) const {
    lua_State* L = interpreter();
    if (!L || key.interpreter() != L) return false;
    LuaStackGuard guard(L);
    pushOn(L);
    if (lua_type(L, -1) != LUA_TTABLE) return false;
    key.pushOn(L);
    LuaSafe::KeyReadRecorder::noteRead(L, -2);
    lua_rawget(L, -2);
    return test(L);
}

bool LuaVar::rawFieldIsTable(const LuaVar& key) const {
    return testRawField(key, [](lua_State* L) { return lua_type(L, -1) == LUA_TTABLE; });
}

bool LuaVar::rawFieldIsTrue(const LuaVar& key) const {
    return testRawField(key, [](lua_State* L) { return lua_toboolean(L, -1) != 0; });
}

// out is written only when the field is a number; numeric strings are rejected, unlike toNumber.
bool LuaVar::rawNumberField(const char* key, double& out) const {
    lua_State* L = interpreter();
    if (!L) return false;
    LuaStackGuard guard(L);
    pushOn(L);
    if (lua_type(L, -1) != LUA_TTABLE) return false;
    lua_pushstring(L, key ? key : "");
    LuaSafe::KeyReadRecorder::noteRead(L, -2);
    lua_rawget(L, -2);
    if (lua_type(L, -1) != LUA_TNUMBER) return false;
    out = lua_tonumber(L, -1);
    return true;
}

// ScriptStamp::move runs before any check, so it runs even when nothing is written. The set is raw
// and bypasses __newindex. A value from another interpreter is written as nil, which removes the
// key.
void LuaVar::rawSetField(const char* key, const LuaVar& value) const {
    ScriptStamp::move();
    lua_State* L = interpreter();
    if (!L) return;
    LuaStackGuard guard(L);
    pushOn(L);
    if (lua_type(L, -1) != LUA_TTABLE) return;
    lua_pushstring(L, key ? key : "");
    value.interpreter() == L ? value.pushOn(L) : lua_pushnil(L);
    lua_rawset(L, -3);
}

// Both tables must be tables of this interpreter. The stack holds target, this table, to and from.
// lua_rawget(-3) replaces from with this[from], and lua_rawset(-4) stores it as target[to].
void LuaVar::rawCopyField(const char* from, const LuaVar& target, const char* to) const {
    ScriptStamp::move();
    lua_State* L = interpreter();
    if (!L || target.interpreter() != L) return;
    LuaStackGuard guard(L);
    target.pushOn(L);
    pushOn(L);
    if (lua_type(L, -1) != LUA_TTABLE || lua_type(L, -2) != LUA_TTABLE) return;
    lua_pushstring(L, to ? to : "");
    lua_pushstring(L, from ? from : "");
    LuaSafe::KeyReadRecorder::noteRead(L, -2);
    lua_rawget(L, -3);
    lua_rawset(L, -4);
}

// Precondition: the value is already on top. The final settop drops the value along with
// everything pushed here, which a guard taken after the push could not.
void LuaVar::setFieldFromStackTop(const char* key) const {
    lua_State* L = interpreter();
    if (!L) return;
    const int valueIndex = lua_gettop(L);
    pushOn(L);
    lua_pushstring(L, key ? key : "");
    lua_pushvalue(L, valueIndex);
    LuaSafe::setTable(L, -3);
    lua_settop(L, valueIndex - 1);
}

// The field is read through get, so values reached through __index count too.
int LuaVar::getEnumField(const char* key, const char* const* names) const { return get(key).toEnumIndex(names); }

// --- typed readers ---------------------------------------------------------------------

namespace {

// Reads the handle's own value; store runs only when its type matches, and the guard pops the
// copy.
template <typename Fn>
bool readField(const LuaVar& field, int wantType, Fn&& store) {
    lua_State* L = field.interpreter();
    if (!L || field.isNil()) return false;
    LuaStackGuard guard(L);
    field.push();
    if (lua_type(L, -1) != wantType) return false;
    store(L);
    return true;
}

// The key type chosen by the caller picks a string key or a number key.
void pushKey(lua_State* L, const char* key) { lua_pushstring(L, key ? key : ""); }
void pushKey(lua_State* L, int index) { lua_pushnumber(L, index); }

// What use answers of table[key], read as get reads it, on the stack
// without a handle of its own; fallback where there is nothing to read.
template <typename R, typename Key, typename Fn>
R withField(const LuaVar& table, Key key, R fallback, Fn&& use) {
    // A nil table gives the fallback without touching the stack.
    if (table.isNil()) return fallback;
    lua_State* L = table.interpreter();
    if (!L) return fallback;
    LuaStackGuard guard(L);
    table.pushOn(L);
    pushKey(L, key);
    LuaSafe::getTable(L, -2);
    return use(L);
}

// table[key] stored through store; false unless it has the type wanted.
template <typename Key, typename Fn>
bool readField(const LuaVar& table, Key key, int wantType, Fn&& store) {
    return withField(table, key, false, [&](lua_State* L) {
        if (lua_type(L, -1) != wantType) return false;
        store(L);
        return true;
    });
}

}  // namespace

// Gives one of the LUA_T type codes, TNil when the table is nil or has no interpreter.
int LuaVar::fieldType(const char* key) const {
    return withField(*this, key, int(TNil), [](lua_State* L) { return lua_type(L, -1); });
}

bool LuaVar::fieldIsTrue(const char* key) const {
    return withField(*this, key, false, [](lua_State* L) { return lua_toboolean(L, -1) != 0; });
}

// In every typed reader below, out keeps its old value when the function returns false; numeric
// strings are not taken as numbers.
bool LuaVar::getString(const char* key, utf8string& out) const {
    return readField(*this, key, LUA_TSTRING, [&](lua_State* L) { out = lua_tostring(L, -1); });
}
bool LuaVar::getString(int index, utf8string& out) const {
    return readField(*this, index, LUA_TSTRING, [&](lua_State* L) { out = lua_tostring(L, -1); });
}
bool LuaVar::getString(utf8string& out) const {
    return readField(*this, LUA_TSTRING, [&](lua_State* L) { out = lua_tostring(L, -1); });
}
bool LuaVar::getInt(const char* key, int& out) const {
    return readField(*this, key, LUA_TNUMBER,
                     [&](lua_State* L) { out = static_cast<int>(LuaSafe::truncateToInt(lua_tonumber(L, -1))); });
}
bool LuaVar::getInt(int index, int& out) const {
    return readField(*this, index, LUA_TNUMBER,
                     [&](lua_State* L) { out = static_cast<int>(LuaSafe::truncateToInt(lua_tonumber(L, -1))); });
}
bool LuaVar::getFloat(const char* key, float& out) const {
    return readField(*this, key, LUA_TNUMBER, [&](lua_State* L) { out = static_cast<float>(lua_tonumber(L, -1)); });
}
bool LuaVar::getFloat(int index, float& out) const {
    return readField(*this, index, LUA_TNUMBER,
                     [&](lua_State* L) { out = static_cast<float>(lua_tonumber(L, -1)); });
}
bool LuaVar::getBool(const char* key, bool& out) const {
    return readField(*this, key, LUA_TBOOLEAN, [&](lua_State* L) { out = lua_toboolean(L, -1) != 0; });
}
bool LuaVar::getBool(int index, bool& out) const {
    return readField(*this, index, LUA_TBOOLEAN, [&](lua_State* L) { out = lua_toboolean(L, -1) != 0; });
}

// --- tables ---------------------------------------------------------------------------

int LuaVar::length() const {
    // lua_objlen gives a string's byte count, a table's border or a userdata's size. A number is
    // first turned into its text in the pushed copy, so 123 gives 3.
    lua_State* L = interpreter();
    if (!L || ref_ < 0) return 0;
    LuaStackGuard guard(L);
    pushOn(L);
    switch (lua_type(L, -1)) {
    case LUA_TSTRING:
    case LUA_TTABLE:
    case LUA_TUSERDATA:
    case LUA_TNUMBER: return static_cast<int>(lua_objlen(L, -1));
    default: return 0;
    }
}

// Walks every pair with next, array part included, so the cost grows with the table's size.
int LuaVar::countPairs() const {
    lua_State* L = interpreter();
    if (!L || ref_ < 0) return 0;
    LuaStackGuard guard(L);
    pushOn(L);
    if (lua_type(L, -1) != LUA_TTABLE) return 0;
    int n = 0;
    lua_pushnil(L);
    while (lua_next(L, -2)) {
        ++n;
        lua_pop(L, 1);
    }
    return n;
}

// A value without a metatable gives a default handle; takeTop sets the state of the one it
// returns.
LuaVar LuaVar::getMetatable() const {
    lua_State* L = interpreter();
    if (!L || ref_ < 0) return LuaVar();
    LuaStackGuard guard(L);
    pushOn(L);
    if (!lua_getmetatable(L, -1)) return LuaVar();
    LuaVar v;
    v.takeTop(state_);
    return v;
}

// Only tables and userdata take a metatable. A metatable that is not a table, or belongs to
// another interpreter, is pushed as nil, which removes the current one.
void LuaVar::setMetatable(const LuaVar& metatable) const {
    ScriptStamp::move();
    lua_State* L = interpreter();
    if (!L || ref_ < 0) return;
    LuaStackGuard guard(L);
    pushOn(L);
    int t = lua_type(L, -1);
    if (t != LUA_TTABLE && t != LUA_TUSERDATA) return;
    if (metatable.interpreter() == L && metatable.isTable())
        metatable.pushOn(L);
    else
        lua_pushnil(L);
    lua_setmetatable(L, -2);
}

namespace {

// The field is read raw, so a table reachable only through __index does not count. A fresh table
// is made and stored raw in this table when the field is missing or is not a table.
LuaVar ownTableField(const LuaVar& table, const char* name) {
    LuaVar field = table.rawGetField(name);
    if (!field.isTable() && table.isTable()) {
        field = table.newTable();
        // A getter added later is a change of the class model.
        if (lua_State* L = field.interpreter()) {
            LuaStackGuard guard(L);
            field.pushOn(L);
            countNewFields(L, -1);
        }
        table.rawSetField(name, field);
    }
    return field;
}

}  // namespace

LuaVar LuaVar::getGetters() const { return ownTableField(*this, "__getters"); }
LuaVar LuaVar::getSetters() const { return ownTableField(*this, "__setters"); }

// The new value goes to length() + 1 through a LuaTableRef, so {10, 20} gets it at 3. The result
// is the value read back from that field.
LuaVar LuaVar::append(const LuaVar& value) const {
    int n = length();
    LuaTableRef field(*this, LuaVar(state_, n + 1));
    field = value;
    return field.toLuaVar();
}

LuaVar LuaVar::append(const utf8string& text) const { return append(LuaVar(state_, text)); }

// append is const and never creates the table, so a nil handle is made a table first.
LuaVar LuaVar::appendNewTable() {
    if (isNil()) setNewTable();
    return append(newTable());
}

// --- iteration ----------------------------------------------------------------------------

LuaVarIterator::LuaVarIterator(const LuaVar& t) : table(t), key(t.nilValue()), value(t.nilValue()) { ++*this; }

// next continues from the current key, so the constructor's nil key yields the first pair. The
// value is on top, so it is taken before the key. At the end all three handles are set to nil.
LuaVarIterator& LuaVarIterator::operator++() {
    lua_State* L = table.interpreter();
    if (!L || table.isNil()) return *this;
    LuaStackGuard guard(L);
    table.pushOn(L);
    key.pushOn(L);
    if (LuaSafe::next(L, -2)) {
        value.takeTop(table.getState());
        key.takeTop(table.getState());
    } else {
        table.setNil();
        key.setNil();
        value.setNil();
    }
    return *this;
}

// Two ended iterators are equal, an ended and a running one are not, and two running ones match on
// table identity and key.
bool LuaVarIterator::operator==(const LuaVarIterator& other) const {
    bool endA = atEnd();
    bool endB = other.atEnd();
    if (endA || endB) return endA == endB;
    return table.equals(other.table) && key.equals(other.key);
}

// --- calls ------------------------------------------------------------------------------------

LuaVar LuaVar::callWithPushedArgs(int argCount, int baseHeight) const {
    // Precondition: the function and argCount arguments are pushed above baseHeight. Results are
    // whatever lies above baseHeight after the call. None gives nil; one is held as it is; several
    // are packed into a new array table, so returning 1, 2, 3 gives {1, 2, 3}. The stack ends at
    // baseHeight in every case.
    LuaVar result = none(state_);
    lua_State* L = interpreter();
    if (!L) return result;
    LuaSafe::protectedCall(L, argCount, baseHeight);
    int n = lua_gettop(L) - baseHeight;
    if (n <= 0) {
        lua_settop(L, baseHeight);
        return nilValue();
    }
    if (n == 1) {
        result.takeTop(state_);
    } else {
        lua_createtable(L, n, 0);
        for (int i = 1; i <= n; ++i) {
            lua_pushvalue(L, baseHeight + i);
            lua_rawseti(L, -2, i);
        }
        result.takeTop(state_);
    }
    lua_settop(L, baseHeight);
    return result;
}

LuaVar LuaVar::call() const {
    lua_State* L = interpreter();
    if (!L) return LuaVar();
    // The base is read before the function is pushed, so the function's slot counts among what the
    // call consumes.
    int b = lua_gettop(L);
    pushOn(L);
    return callWithPushedArgs(0, b);
}

LuaVar LuaVar::call(const LuaVar& argument) const {
    lua_State* L = interpreter();
    if (!L) return LuaVar();
    int b = lua_gettop(L);
    pushOn(L);
    argument.interpreter() == L ? argument.pushOn(L) : lua_pushnil(L);
    return callWithPushedArgs(1, b);
}

// The floats are pushed as Lua numbers after value, making three arguments.
LuaVar LuaVar::callWithNumbers(const LuaVar& value, float a, float b) const {
    lua_State* L = interpreter();
    if (!L) return LuaVar();
    int base = lua_gettop(L);
    pushOn(L);
    value.interpreter() == L ? value.pushOn(L) : lua_pushnil(L);
    lua_pushnumber(L, a);
    lua_pushnumber(L, b);
    return callWithPushedArgs(3, base);
}

// --- boot-script helpers --------------------------------------------------------------------------

namespace {

// A missing global "table" is created as an empty table before the field is read through get.
LuaVar tableLibraryFunction(LuaState* state, const char* name) {
    LuaVar globals = LuaVar::none(state).getGlobals();
    LuaTableRef tableLib = globals["table"];
    tableLib.ensureTable();
    return LuaVar(tableLib).get(name);
}

}  // namespace

// The answer is the Lua truthiness of table.is_array(self).
bool LuaVar::isArray() const {
    if (!interpreter()) return false;
    return tableLibraryFunction(state_, "is_array").call(*this).isTrue();
}

// Calls table.copy_into with this handle, source, depth, flag and false, in that order. Its
// results are dropped, as callWithPushedArgs resets the stack to the recorded base.
LuaVar& LuaVar::copyInto(const LuaVar& source, int depth, bool flag) {
    lua_State* L = interpreter();
    if (!L) return *this;
    LuaVar fn = tableLibraryFunction(state_, "copy_into");
    int b = lua_gettop(L);
    fn.pushOn(L);
    pushOn(L);
    source.interpreter() == L ? source.pushOn(L) : lua_pushnil(L);
    lua_pushnumber(L, depth);
    lua_pushboolean(L, flag ? 1 : 0);
    lua_pushboolean(L, 0);
    fn.callWithPushedArgs(5, b);
    return *this;
}

// A non-table is shared by plain assignment. A table is copied into a new table of source's state,
// passing depth -1 and true to copy_into.
LuaVar& LuaVar::assignCopy(const LuaVar& source) {
    if (!source.isTable()) {
        *this = source;
        return *this;
    }
    reset(source.state_);
    setNewTable();
    copyInto(source, -1, true);
    return *this;
}

LuaVar LuaVar::clone() const {
    LuaVar copy;
    copy.assignCopy(*this);
    return copy;
}

// Each round reads setup through get, clears this table's own setup field, then copies each of the
// parent's pairs whose field here reads as nil. If a.setup is b and b.setup is c, the first round
// copies setup = c back into a, and the second round merges c. The limit of 99 rounds ends a cycle
// of setup tables.
LuaVar& LuaVar::resolveSetup() {
    if (!isTable()) return *this;
    for (int level = 0; level < 99; ++level) {
        LuaVar parent = get("setup");
        if (!parent.isTable()) break;
        (*this)["setup"].setNil();
        for (auto it = parent.begin(); !it.atEnd(); ++it) {
            LuaTableRef field(*this, it.key);
            if (field.isNil()) field = it.value;
        }
    }
    return *this;
}

// A string is compiled as the expression "return <text>". Only a callable result is stored raw;
// otherwise the key is left as it is.
void LuaVar::adoptCallback(const LuaVar& source, const char* key) const {
    LuaVar v = source.rawGetField(key);
    if (v.isString() && state_) v = state_->runString("return " + v.toString(), -1.0f);
    if (v.isCallable()) rawSetField(key, v);
}

// self is passed through the global _this, which the wrapper copies into a local and clears before
// running the code. interpreter() being set implies state_ is set.
LuaVar LuaVar::runCodeWithSelf(const utf8string& code) const {
    if (!interpreter()) return LuaVar();
    getGlobals()["_this"] = *this;
    // Line breaks (not spaces) around the code, so that code ending in a
    // "--" comment cannot swallow the end of the wrapper.
    utf8string text = "local _wrapper_func = function(self)\n" + code +
                      "\nend\nlocal _this = _G._this;\n_G._this = nil;\nreturn _wrapper_func(_this)\n";
    LuaVar result = state_->runString(text, -1.0f);
    // A text that did not compile leaves the global set; clear it anyway.
    getGlobals()["_this"].setNil();
    return result;
}

// A handle without a state gives a default handle.
LuaVar LuaVar::serialize(const utf8string& name, const utf8string& path, bool scramble) const {
    if (!state_) return LuaVar();
    return state_->serializeTable(*this, name, path, scramble);
}

// --- LuaTableRef --------------------------------------------------------------------------------------

LuaTableRef::LuaTableRef(const LuaVar& t, const LuaVar& k) : table(t), key(k) {}

// Net effect: exactly table[key] on top, read through LuaSafe::getTable, with the table removed.
// Without an interpreter nothing is pushed, so callers check the interpreter first.
void LuaTableRef::push() const {
    lua_State* L = table.interpreter();
    if (!L) return;
    table.pushOn(L);
    key.interpreter() == L ? key.pushOn(L) : lua_pushnil(L);
    LuaSafe::getTable(L, -2);
    lua_remove(L, -2);
}

namespace {

// Writes the value on top of the stack into table[key] and pops it.
void storeTop(const LuaTableRef& ref) {
    lua_State* L = ref.table.interpreter();
    // The guard records a height that includes the value, so after it is disarmed, settop to
    // valueIndex - 1 also pops the value.
    int valueIndex = lua_gettop(L);
    LuaStackGuard guard(L);
    ref.table.pushOn(L);
    ref.key.interpreter() == L ? ref.key.pushOn(L) : lua_pushnil(L);
    lua_pushvalue(L, valueIndex);
    LuaSafe::setTable(L, -3);
    guard.disarm();
    lua_settop(L, valueIndex - 1);
}

}  // namespace

// A value from another interpreter is stored as nil, which clears the field.
LuaTableRef& LuaTableRef::operator=(const LuaVar& value) {
    lua_State* L = table.interpreter();
    if (!L) return *this;
    value.interpreter() == L ? value.pushOn(L) : lua_pushnil(L);
    storeTop(*this);
    return *this;
}

// Copies the current value of other's field, not a link to it.
LuaTableRef& LuaTableRef::operator=(const LuaTableRef& other) {
    if (this == &other) return *this;
    lua_State* L = table.interpreter();
    if (!L) return *this;
    if (other.table.interpreter() == L)
        other.push();
    else
        lua_pushnil(L);
    storeTop(*this);
    return *this;
}

LuaTableRef& LuaTableRef::operator=(const bool& value) {
    if (lua_State* L = table.interpreter()) {
        lua_pushboolean(L, value ? 1 : 0);
        storeTop(*this);
    }
    return *this;
}

// A float is widened to double and stored as a number.
LuaTableRef& LuaTableRef::operator=(const float& value) { return assignNumber(value); }

LuaTableRef& LuaTableRef::operator=(const char* text) {
    if (lua_State* L = table.interpreter()) {
        lua_pushstring(L, text ? text : "");
        storeTop(*this);
    }
    return *this;
}

LuaTableRef& LuaTableRef::operator=(const utf8string& text) { return *this = text.c_str(); }

LuaTableRef& LuaTableRef::assignNumber(double number) {
    if (lua_State* L = table.interpreter()) {
        lua_pushnumber(L, number);
        storeTop(*this);
    }
    return *this;
}

LuaTableRef& LuaTableRef::assignPointer(void* pointer) {
    if (lua_State* L = table.interpreter()) {
        pointer ? lua_pushlightuserdata(L, pointer) : lua_pushnil(L);
        storeTop(*this);
    }
    return *this;
}

void LuaTableRef::setNil() {
    if (lua_State* L = table.interpreter()) {
        lua_pushnil(L);
        storeTop(*this);
    }
}

void LuaTableRef::setNewTable() {
    if (lua_State* L = table.interpreter()) {
        lua_newtable(L);
        storeTop(*this);
    }
}

// Only nil is replaced here, unlike LuaVar::ensureTable, which replaces any non-table value.
void LuaTableRef::ensureTable() {
    if (isNil()) setNewTable();
}

// Precondition: the caller has pushed the value, which is popped.
void LuaTableRef::setFromStackTop() {
    if (table.interpreter()) storeTop(*this);
}

// The field is made a table first, so a["x"]["y"] = 1 creates a.x before writing y into it.
LuaTableRef LuaTableRef::operator[](const LuaVar& k) {
    ensureTable();
    return LuaTableRef(toLuaVar(), k);
}
// An index or a text key is wrapped in a handle of this ref's state.
LuaTableRef LuaTableRef::operator[](int index) { return (*this)[LuaVar(getState(), index)]; }
LuaTableRef LuaTableRef::operator[](const char* k) { return (*this)[LuaVar(getState(), k)]; }
LuaTableRef LuaTableRef::operator[](const utf8string& k) { return (*this)[LuaVar(getState(), k)]; }

LuaVar LuaTableRef::resolveSetup() const {
    LuaVar v = toLuaVar();
    v.resolveSetup();
    return v;
}

LuaVar LuaTableRef::call(const LuaVar& argument) const { return toLuaVar().call(argument); }

// Pushes the field's value, then this ref's table as self, then the arguments, as a Lua t:f(...)
// call does. With onlyIfCallable, only functions and tables pass, tables whether or not they can
// be called, and anything else gives nil without a call. Arguments from another interpreter are
// passed as nil.
LuaVar LuaTableRef::callMethodImpl(const LuaVar* arguments, int count, bool onlyIfCallable) const {
    lua_State* L = table.interpreter();
    if (!L) return LuaVar();
    LuaVar fn = toLuaVar();
    if (onlyIfCallable) {
        int t = fn.type();
        if (t != LuaVar::TFunction && t != LuaVar::TTable) return fn.nilValue();
    }
    int b = lua_gettop(L);
    // One slot for the function, one for self and one per argument; without room, nil comes back
    // and nothing is pushed.
    if (!lua_checkstack(L, count + 2)) return fn.nilValue();
    fn.pushOn(L);
    table.pushOn(L);
    for (int i = 0; i < count; ++i) arguments[i].interpreter() == L ? arguments[i].pushOn(L) : lua_pushnil(L);
    return fn.callWithPushedArgs(count + 1, b);
}

LuaVar LuaTableRef::callMethod() const { return callMethodImpl(nullptr, 0, false); }
LuaVar LuaTableRef::callMethod(const LuaVar& argument) const { return callMethodImpl(&argument, 1, false); }
LuaVar LuaTableRef::callMethodWithString(const utf8string& text) const {
    LuaVar arg(getState(), text);
    return callMethodImpl(&arg, 1, false);
}
LuaVar LuaTableRef::callMethodIfCallable() const { return callMethodImpl(nullptr, 0, true); }
LuaVar LuaTableRef::callMethodIfCallable(const LuaVar& argument) const { return callMethodImpl(&argument, 1, true); }
LuaVar LuaTableRef::callMethodIfCallableWith(std::initializer_list<LuaVar> arguments) const {
    return callMethodImpl(arguments.begin(), static_cast<int>(arguments.size()), true);
}
LuaVar LuaTableRef::callMethodWith(std::initializer_list<LuaVar> arguments) const {
    return callMethodImpl(arguments.begin(), static_cast<int>(arguments.size()), false);
}

}  // namespace Kesh
