#pragma once
// Handles on Lua values. A LuaVar keeps one value alive through a reference
// in the Lua registry, so it can outlive any stack frame; a LuaTableRef is a
// table plus a key and reads or writes that one field on every use.
//
// No operation here raises a native exception or a Lua error: reads of
// values that cannot be indexed give nil, failed calls give nil, and every
// operation leaves the Lua stack as it found it.

#include <cstdint>
#include <initializer_list>

#include "core/utf8string.h"
#include "geometry/point.h"

struct lua_State;

namespace Kesh {

class ClassChainAbsences;
class LuaState;
class LuaTableRef;
class LuaVarIterator;
class LuaObject;
class Interface;

// Brings the Lua stack back to the height it had at construction: surplus
// values are popped, missing ones are filled with nil.
class LuaStackGuard {
public:
    explicit LuaStackGuard(lua_State* L);
    ~LuaStackGuard();
    LuaStackGuard(const LuaStackGuard&) = delete;
    LuaStackGuard& operator=(const LuaStackGuard&) = delete;
    void disarm() { armed_ = false; }
    int savedTop() const { return top_; }

private:
    lua_State* L_;
    int top_;
    bool armed_;
};

class LuaVar {
public:
    static constexpr int RefNil = -1;
    static constexpr int RefNone = -2;

    // Lua type tags.
    enum Type { TNil = 0, TBoolean = 1, TLightUserdata = 2, TNumber = 3, TString = 4, TTable = 5, TFunction = 6,
                TUserdata = 7, TThread = 8 };

    LuaVar() = default;
    LuaVar(const LuaVar& other);
    LuaVar(LuaVar&& other) noexcept;
    LuaVar(const LuaTableRef& field);  // NOLINT: a field converts to its current value
    LuaVar(LuaState* state, const int& number);
    LuaVar(LuaState* state, const utf8string& text);
    LuaVar(LuaState* state, const char* text);
    ~LuaVar();

    static LuaVar fromNumber(LuaState* state, double number);
    static LuaVar fromBool(LuaState* state, bool value);
    static LuaVar fromPointer(LuaState* state, void* pointer);  // light userdata, nil for null
    static LuaVar none(LuaState* state);
    // The value at a stack index of a thread of the state (the stack is
    // left unchanged).
    static LuaVar fromStack(LuaState* state, lua_State* L, int index);

    LuaVar& operator=(const LuaVar& other);
    LuaVar& operator=(LuaVar&& other) noexcept;
    LuaVar& operator=(const LuaTableRef& field);
    LuaVar& operator=(const char* text);

    LuaState* getState() const { return state_; }
    int getRef() const { return ref_; }
    lua_State* interpreter() const;  // null without state or interpreter

    void reset(LuaState* state);
    void setNil();
    LuaVar nilValue() const;
    bool isNil() const { return ref_ < 0; }
    bool isEmpty() const { return state_ == nullptr; }
    void push() const;                 // onto the state's own stack
    void pushOn(lua_State* L) const;   // onto the given thread of the same state
    void popFromStack(int index = -1);
    LuaVar getGlobals() const;
    LuaVar newTable() const;
    LuaVar& setNewTable();
    LuaVar& ensureTable();

    // Type tests.
    int type() const;
    bool isNumber() const;
    bool isString() const;
    bool isBoolean() const;
    bool isTable() const;
    bool isFunction() const;
    bool isLightUserdata() const;
    bool isCallable() const;
    bool isTrue() const;
    explicit operator bool() const { return isTrue(); }

    // Conversions.
    double toNumber() const;
    int toInt() const;
    utf8string toString() const;
    const char* toCString() const;
    utf8string asString() const;
    bool toBool() const;
    double toDouble() const;
    void* toPointer() const;  // a light userdata's pointer, else null
    // Which table, function, userdata or thread the value is (two values
    // answer the same address exactly when they are the same object); null
    // for any other value.
    const void* identity() const;
    int toEnumIndex(const char* const* names) const;

    // Comparisons.
    bool equals(const LuaVar& other) const;
    bool operator==(const char* text) const;
    bool operator==(const utf8string& text) const;
    bool operator==(const bool& value) const;
    bool operator==(const int& number) const;

    // Indexing. The non-const forms turn a nil value into a new table first.
    LuaTableRef operator[](const char* key);
    LuaTableRef operator[](const utf8string& key);
    LuaTableRef operator[](int index);
    LuaTableRef operator[](const LuaVar& key);
    LuaTableRef operator[](const char* key) const;
    LuaTableRef operator[](const utf8string& key) const;
    LuaTableRef operator[](int index) const;
    LuaTableRef operator[](const LuaVar& key) const;
    LuaVar get(const utf8string& key) const;
    LuaVar get(const char* key) const;
    LuaVar get(int index) const;
    // out[i] = get(keys[i]) for count keys; an object's missing fields are
    // looked for in one walk of its class chain, or with what absences
    // knows of its class (kept by the owner of this list of keys).
    void getFields(const char* const* keys, int count, LuaVar* out, ClassChainAbsences* absences = nullptr) const;
    LuaVar rawGet(const LuaVar& key) const;
    LuaVar rawGetField(const char* key) const;
    // Whether this is a table whose own field key (no metatable asked)
    // holds a table: the question of rawGetField(key).isTable() without
    // keeping the value. A key held as a value is pushed without hashing
    // its text again.
    bool rawFieldIsTable(const LuaVar& key) const;
    // The same for a field that is neither nil nor false.
    bool rawFieldIsTrue(const LuaVar& key) const;
    // The table's own field key (no metatable asked) when it holds a
    // number: true with the number in out; false, out untouched, for
    // anything else.
    bool rawNumberField(const char* key, double& out) const;
    void rawSetField(const char* key, const LuaVar& value) const;
    // Copies this table's own field from into the own field to of target
    // (no metatable asked on either side; nothing when either is no table).
    void rawCopyField(const char* from, const LuaVar& target, const char* to) const;
    // Pops the top of the state's stack into table[key], stored as a
    // LuaTableRef stores it (a "__newindex" is asked), without handles on
    // the key or the table.
    void setFieldFromStackTop(const char* key) const;
    // The type of table[key] read as get reads it, and whether it is true
    // (neither nil nor false), without a handle on the value.
    int fieldType(const char* key) const;
    bool fieldIsTrue(const char* key) const;
    int getEnumField(const char* key, const char* const* names) const;

    // Typed readers: true when a value of the accepted type was stored.
    bool getString(const char* key, utf8string& out) const;
    bool getString(int index, utf8string& out) const;
    bool getString(utf8string& out) const;
    bool getInt(const char* key, int& out) const;
    bool getInt(int index, int& out) const;
    bool getFloat(const char* key, float& out) const;
    bool getFloat(int index, float& out) const;
    bool getBool(const char* key, bool& out) const;
    bool getBool(int index, bool& out) const;

    // Tables.
    int length() const;
    int countPairs() const;
    LuaVar getMetatable() const;
    void setMetatable(const LuaVar& metatable) const;
    LuaVar getGetters() const;
    LuaVar getSetters() const;
    LuaVar append(const LuaVar& value) const;
    LuaVar append(const utf8string& text) const;
    LuaVar appendNewTable();

    using iterator = LuaVarIterator;
    iterator begin() const;
    iterator end() const;

    // Calls. Results: none gives nil, one gives the value, several a new
    // array table of them. A failed call gives nil.
    LuaVar callWithPushedArgs(int argCount, int baseHeight) const;
    LuaVar call() const;
    LuaVar call(const LuaVar& argument) const;
    LuaVar callWithObject(LuaObject* object) const;
    LuaVar callWithNumbers(const LuaVar& value, float a, float b) const;

    // Operations built on the boot scripts' table functions and on code text.
    bool isArray() const;
    LuaVar& copyInto(const LuaVar& source, int depth, bool flag);
    LuaVar& assignCopy(const LuaVar& source);
    LuaVar clone() const;
    LuaVar& resolveSetup();
    void adoptCallback(const LuaVar& source, const char* key) const;
    LuaVar runCodeWithSelf(const utf8string& code) const;
    LuaVar serialize(const utf8string& name, const utf8string& path, bool scramble) const;

    // The native object of a value: a table's "__cpp" field, a light
    // userdata's pointer. Anything else (also a full userdata, which is
    // never one of ours) gives null.
    Interface* toCppObject() const;
    template <typename T>
    bool getCppObject(T*& out) const;

private:
    friend class LuaTableRef;
    friend class LuaState;
    friend class LuaVarIterator;
    void takeTop(LuaState* state);  // references the stack top (popping it) into this handle
    void release();
    // test asked of the table's own field key, pushed on the stack top;
    // false when this is no table or key belongs to another interpreter.
    bool testRawField(const LuaVar& key, bool (*test)(lua_State* L)) const;

    LuaState* state_ = nullptr;
    int ref_ = RefNone;
};

// Walks the pairs of a table in Lua's next order. A finished iterator has
// table, key and value nil. A table must not get new keys while it is being
// walked; assigning existing keys is allowed.
class LuaVarIterator {
public:
    LuaVarIterator() = default;
    explicit LuaVarIterator(const LuaVar& table);
    LuaVarIterator& operator++();
    bool operator==(const LuaVarIterator& other) const;
    bool operator!=(const LuaVarIterator& other) const { return !(*this == other); }
    const LuaVarIterator& operator*() const { return *this; }
    bool atEnd() const { return table.isNil() && key.isNil(); }
    LuaVar table;
    LuaVar key;
    LuaVar value;
};

inline LuaVar::iterator LuaVar::begin() const { return LuaVarIterator(*this); }
inline LuaVar::iterator LuaVar::end() const { return LuaVarIterator(); }

// A field of a table: every read fetches it again, every write stores at once.
class LuaTableRef {
public:
    LuaTableRef(const LuaVar& table, const LuaVar& key);

    LuaState* getState() const { return table.getState(); }
    void push() const;
    LuaVar toLuaVar() const { return LuaVar(*this); }

    LuaTableRef& operator=(const LuaVar& value);
    LuaTableRef& operator=(const LuaTableRef& other);
    LuaTableRef& operator=(const bool& value);
    LuaTableRef& operator=(const float& value);
    LuaTableRef& operator=(const char* text);
    LuaTableRef& operator=(const utf8string& text);
    LuaTableRef& assignNumber(double number);
    LuaTableRef& assignObject(LuaObject* object);
    LuaTableRef& assignPointer(void* pointer);
    void setNil();
    void setNewTable();
    void ensureTable();
    void setFromStackTop();

    LuaTableRef operator[](const LuaVar& key);
    LuaTableRef operator[](int index);
    LuaTableRef operator[](const char* key);
    LuaTableRef operator[](const utf8string& key);

    int type() const { return toLuaVar().type(); }
    bool isString() const { return toLuaVar().isString(); }
    bool isNumber() const { return toLuaVar().isNumber(); }
    bool isTable() const { return toLuaVar().isTable(); }
    bool isCallable() const { return toLuaVar().isCallable(); }
    bool isNil() const { return toLuaVar().isNil(); }
    bool isTrue() const { return toLuaVar().isTrue(); }
    bool operator!() const { return !isTrue(); }
    explicit operator int() const { return toLuaVar().toInt(); }
    explicit operator float() const { return static_cast<float>(toLuaVar().toNumber()); }
    double toDouble() const { return toLuaVar().toDouble(); }
    double toNumber() const { return toLuaVar().toNumber(); }
    int toInt() const { return toLuaVar().toInt(); }
    bool toBool() const { return toLuaVar().toBool(); }
    utf8string toString() const { return toLuaVar().toString(); }
    operator utf8string() const { return toString(); }  // NOLINT
    utf8string asString() const { return toLuaVar().asString(); }
    // A point from the value: "x" else element 1, "y" else element 2,
    // (0, 0) where neither is a number.
    explicit operator Point_t<float>() const;
    bool operator==(const utf8string& text) const { return toLuaVar() == text; }
    bool equals(bool value) const { return toLuaVar() == value; }
    bool operator!=(const bool& value) const { return !equals(value); }

    LuaVar::iterator begin() const { return toLuaVar().begin(); }
    LuaVar::iterator end() const { return LuaVar::iterator(); }
    LuaVar resolveSetup() const;
    LuaVar clone() const { return toLuaVar().clone(); }

    LuaVar call(const LuaVar& argument) const;
    LuaVar callMethod() const;
    LuaVar callMethod(const LuaVar& argument) const;
    LuaVar callMethodWithString(const utf8string& text) const;
    LuaVar callMethodWithObject(LuaObject* object) const;
    LuaVar callMethodIfCallable() const;
    LuaVar callMethodIfCallable(const LuaVar& argument) const;
    // The same with several arguments after the table (nil for one of
    // another state).
    LuaVar callMethodIfCallableWith(std::initializer_list<LuaVar> arguments) const;
    // Several arguments after the table, called whatever the field holds (a
    // field that is not callable is reported as the call's error).
    LuaVar callMethodWith(std::initializer_list<LuaVar> arguments) const;

    LuaVar table;
    LuaVar key;

private:
    LuaVar callMethodImpl(const LuaVar* arguments, int count, bool onlyIfCallable) const;
};

// Pops the stack top and gives the native object it stands for: see
// LuaVar::toCppObject.
Interface* popCppObject(lua_State* L);
// The native object of the value at a (positive) stack index, which stays
// on the stack: see LuaVar::toCppObject. keyIndex is the index of the
// string "__cpp" when the caller holds it (an upvalue), else 0. Used by the
// function wrappers.
Interface* cppObjectAt(lua_State* L, int index, int keyIndex);

}  // namespace Kesh
