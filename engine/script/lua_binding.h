#pragma once
// Native functions as Lua functions. Each bound function is a C closure of
// its signature's trampoline over one full userdata that holds a wrapper
// (and the string "__cpp"): the wrapper reads the call's arguments straight
// off the calling thread's stack, converts them to the native parameter
// types, calls, and pushes the converted result. No handle is made for an
// argument unless its parameter is a LuaVar. Lua collects the userdata (and
// so the wrapper) with the closure.
//
// A class binds its members in one line each:
//     LuaClassBinder<Sprite>(state, classTable)
//         .method("remove", &Sprite::remove)
//         .property("x", &Sprite::getX, &Sprite::setX)   // "getX", "setX", __getters.x, __setters.x
//         .readOnly("width", &Sprite::getWidth);         // "getWidth", __getters.width

#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "script/lua_object.h"
#include "script/lua_state.h"
#include "script/lua_var.h"
#include "core/utf8string.h"

struct lua_State;

namespace Kesh {

// --- argument conversions ---------------------------------------------------
// A bound call reads its arguments straight from the calling thread's
// stack: parameter i takes argument i (see LuaWrapper for the one case that
// packs arguments). LuaArg<T>::fromStack turns the argument at an index into
// a native parameter value; an index past the last argument reads as nil.
// Other engine value types add their own specialisations beside their
// class, either with fromStack or with from(const LuaVar&), which is given
// a handle on the argument.

// The stack of a bound call.
struct LuaStackArgs {
    LuaState* state;  // the state the bound function lives in
    lua_State* L;     // the calling thread (the main thread or a coroutine)
    int count;        // number of arguments
    int cppKey;       // index of the string "__cpp" (an upvalue), 0 when none is at hand
};

// The readers behind the conversions; each leaves the stack unchanged.
namespace LuaStackRead {
// Numbers and numeric strings as numbers, anything else 0.
double number(const LuaStackArgs& a, int index);
// A number truncated toward zero and clamped to the int range.
int integer(const LuaStackArgs& a, int index);
// Lua truth: only nil and false (and a missing argument) are false.
bool truth(const LuaStackArgs& a, int index);
// Strings and numbers as text (up to the first zero byte), anything else empty.
utf8string text(const LuaStackArgs& a, int index);
// A light userdata's pointer, anything else null.
void* pointer(const LuaStackArgs& a, int index);
// A handle on the value (nil for a missing argument).
LuaVar value(const LuaStackArgs& a, int index);
// The live native object behind a table's "__cpp" or a light userdata,
// else null (see cppObjectAt).
Interface* object(const LuaStackArgs& a, int index);
}  // namespace LuaStackRead

// A bound function or property given a value it cannot use, named once for
// each place, function and value: "FILE:LINE: the property "anchor" was
// given the string "middle" where it takes WANTED; OUTCOME." (the running
// script's position, the property whose setter runs or else the function's
// name as the script called it).
void reportWrongValue(const LuaVar& value, const std::string& wanted, const std::string& outcome);

template <typename T, typename Enable = void>
struct LuaArg;

template <>
struct LuaArg<LuaVar> {
    static LuaVar fromStack(const LuaStackArgs& a, int i) { return LuaStackRead::value(a, i); }
};
template <>
struct LuaArg<utf8string> {
    static utf8string fromStack(const LuaStackArgs& a, int i) { return LuaStackRead::text(a, i); }
};
template <>
struct LuaArg<bool> {
    static bool fromStack(const LuaStackArgs& a, int i) { return LuaStackRead::truth(a, i); }
};
template <typename T>
struct LuaArg<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static T fromStack(const LuaStackArgs& a, int i) { return static_cast<T>(LuaStackRead::integer(a, i)); }
};
template <typename T>
struct LuaArg<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static T fromStack(const LuaStackArgs& a, int i) { return static_cast<T>(LuaStackRead::number(a, i)); }
};
template <typename T>
struct LuaArg<T, std::enable_if_t<std::is_enum_v<T>>> {
    static T fromStack(const LuaStackArgs& a, int i) { return static_cast<T>(LuaStackRead::integer(a, i)); }
};
// An engine object: the live object behind the value, if it is of the class.
template <typename T>
struct LuaArg<T*, std::enable_if_t<std::is_base_of_v<Interface, T>>> {
    static T* fromStack(const LuaStackArgs& a, int i) {
        Interface* object = LuaStackRead::object(a, i);
        return object ? dynamic_cast<T*>(object) : nullptr;
    }
};
// Another engine pointer, handed to scripts as a light userdata.
template <typename T>
struct LuaArg<T*, std::enable_if_t<!std::is_base_of_v<Interface, T>>> {
    static T* fromStack(const LuaStackArgs& a, int i) { return static_cast<T*>(LuaStackRead::pointer(a, i)); }
};

// The conversion of one argument, through a handle for types that only
// convert from one.
template <typename T>
T luaArgFromStack(const LuaStackArgs& a, int index) {
    if constexpr (requires { LuaArg<T>::fromStack(a, index); })
        return LuaArg<T>::fromStack(a, index);
    else
        return LuaArg<T>::from(LuaStackRead::value(a, index));
}

// --- result conversions -------------------------------------------------------

struct LuaPush {
    static void value(lua_State* L, LuaState* state, bool b);
    static void number(lua_State* L, double n);
    static void text(lua_State* L, const char* s);
    static void value(lua_State* L, LuaState* state, const LuaVar& v);
    static void value(lua_State* L, LuaState* state, const LuaTableRef& field);
    static void object(lua_State* L, LuaState* state, LuaObject* object);
    static void pointer(lua_State* L, void* pointer);
};

template <typename R, typename Enable = void>
struct LuaResult;

template <>
struct LuaResult<bool> {
    static void push(lua_State* L, LuaState* s, bool v) { LuaPush::value(L, s, v); }
};
template <typename R>
struct LuaResult<R, std::enable_if_t<(std::is_arithmetic_v<R> && !std::is_same_v<R, bool>) || std::is_enum_v<R>>> {
    static void push(lua_State* L, LuaState*, R v) { LuaPush::number(L, static_cast<double>(v)); }
};
template <>
struct LuaResult<utf8string> {
    static void push(lua_State* L, LuaState*, const utf8string& v) { LuaPush::text(L, v.c_str()); }
};
template <>
struct LuaResult<const char*> {
    static void push(lua_State* L, LuaState*, const char* v) { LuaPush::text(L, v); }
};
template <>
struct LuaResult<LuaVar> {
    static void push(lua_State* L, LuaState* s, const LuaVar& v) { LuaPush::value(L, s, v); }
};
template <>
struct LuaResult<LuaTableRef> {
    static void push(lua_State* L, LuaState* s, const LuaTableRef& v) { LuaPush::value(L, s, v); }
};
template <typename T>
struct LuaResult<T*, std::enable_if_t<std::is_base_of_v<LuaObject, T>>> {
    static void push(lua_State* L, LuaState* s, T* v) { LuaPush::object(L, s, v); }
};
template <typename T>
struct LuaResult<T*, std::enable_if_t<!std::is_base_of_v<LuaObject, T>>> {
    static void push(lua_State* L, LuaState*, T* v) { LuaPush::pointer(L, const_cast<std::remove_const_t<T>*>(v)); }
};

// --- wrappers -------------------------------------------------------------------

class LuaWrapperBase : public Interface {
public:
    explicit LuaWrapperBase(LuaState* s) : state(s) {}
    // Runs the bound function for a call made on thread L; returns the
    // number of results left on L's stack (0 or 1).
    virtual int call(lua_State* L) = 0;
    virtual bool isBound() const = 0;

    // The pseudo-indexes of a trampoline's upvalues: the wrapper's userdata
    // and the string "__cpp" (checked against Lua's own in the source).
    static constexpr int WrapperUpvalue = -10003;
    static constexpr int CppKeyUpvalue = -10004;
    // The wrapper of the running closure (upvalue 1), null when it has none.
    static void* wrapperOfCall(lua_State* L);
    // Gets the arguments ready for a function of paramCount parameters and
    // gives their number: with two parameters, a table followed by more
    // than one further argument has those packed into one array table that
    // becomes argument 2.
    static int prepareArgs(lua_State* L, int paramCount);
    // Called in the handler of a native exception that a bound call
    // stopped: writes one line on the debug output with the function's name
    // as the calling script wrote it, when Lua knows it, and the
    // exception's what() ("unknown exception" for one that is no
    // std::exception).
    static void reportException(lua_State* L) noexcept;

    LuaState* state;
};

template <typename Signature>
class LuaWrapper;

// The wrapper of one signature. Parameter i takes argument i; missing
// arguments read as nil and extra ones are ignored, except that a function
// of two parameters called with a table followed by several arguments
// receives those as one array table. A method wrapper does nothing and
// answers nil when its receiver (first parameter) is not a live object of
// its class: nil, a destroyed object's table or another class's object.
// A native exception stops at the wrapper: it is reported on the debug
// output and the call answers nil. Its trampoline is the Lua function's C function: it reaches the wrapper
// (upvalue 1) without a virtual call and reads the arguments straight off
// the stack, with the interned key "__cpp" in upvalue 2.
template <typename R, typename... Args>
class LuaWrapper<R(Args...)> final : public LuaWrapperBase {
public:
    LuaWrapper(LuaState* s, std::function<R(Args...)> f, bool isMethod)
        : LuaWrapperBase(s), function(std::move(f)), method(isMethod) {}

    bool isBound() const override { return static_cast<bool>(function); }

    int call(lua_State* L) override { return run(L, 0); }

    static int trampoline(lua_State* L) {
        auto* self = static_cast<LuaWrapper*>(wrapperOfCall(L));
        if (!self || !self->function) return 0;
        return self->run(L, CppKeyUpvalue);
    }

    std::function<R(Args...)> function;
    bool method;

private:
    int run(lua_State* L, int cppKey) {
        try {
            LuaStackArgs args{state, L, prepareArgs(L, static_cast<int>(sizeof...(Args))), cppKey};
            return invoke(args, std::index_sequence_for<Args...>{});
        } catch (...) {
            reportException(L);
            return 0;  // a native exception must not unwind through Lua
        }
    }

    template <size_t... I>
    int invoke(const LuaStackArgs& args, std::index_sequence<I...>) {
        // Braces: the arguments are converted in order. They stay on the
        // stack below the result, which Lua takes from the top.
        std::tuple<std::decay_t<Args>...> values{luaArgFromStack<std::decay_t<Args>>(args, static_cast<int>(I) + 1)...};
        if constexpr (sizeof...(Args) > 0) {
            if (method && !receiverOf(values)) return 0;
        }
        if constexpr (std::is_void_v<R>) {
            std::apply(function, values);
            return 0;
        } else {
            decltype(auto) result = std::apply(function, values);
            LuaResult<std::remove_cv_t<std::remove_reference_t<R>>>::push(args.L, state, result);
            return 1;
        }
    }

    template <typename Tuple>
    static bool receiverOf(const Tuple& values) {
        using First = std::tuple_element_t<0, Tuple>;
        if constexpr (std::is_pointer_v<First>)
            return std::get<0>(values) != nullptr;
        else
            return true;
    }
};

// Pushes a Lua function for a wrapper made in place (nil for an empty one):
// the C closure of the wrapper's trampoline over the wrapper's userdata and
// the key "__cpp".
void pushWrapperClosure(LuaState* state, LuaWrapperBase* (*make)(void* memory, void* arg), size_t size, void* arg,
                        bool bound, int (*trampoline)(lua_State*));

template <typename R, typename... Args>
void pushLuaFunction(LuaState* state, std::function<R(Args...)> fn, bool isMethod = false) {
    using W = LuaWrapper<R(Args...)>;
    struct Parts {
        LuaState* state;
        std::function<R(Args...)>* fn;
        bool isMethod;
    } parts{state, &fn, isMethod};
    bool bound = static_cast<bool>(fn);
    pushWrapperClosure(
        state,
        [](void* memory, void* arg) -> LuaWrapperBase* {
            auto* p = static_cast<Parts*>(arg);
            return new (memory) W(p->state, std::move(*p->fn), p->isMethod);
        },
        sizeof(W), &parts, bound, &W::trampoline);
}

template <typename R, typename... Args>
void pushLuaFunction(LuaState* state, R (*fn)(Args...)) {
    pushLuaFunction(state, fn ? std::function<R(Args...)>(fn) : std::function<R(Args...)>());
}

template <typename R, typename C, typename... Args>
void pushLuaFunction(LuaState* state, R (C::*fn)(Args...)) {
    using Out = std::remove_cv_t<std::remove_reference_t<R>>;
    std::function<Out(C*, Args...)> f;
    if (fn) f = [fn](C* self, Args... args) -> Out { return (self->*fn)(std::forward<Args>(args)...); };
    pushLuaFunction(state, std::move(f), true);
}

template <typename R, typename C, typename... Args>
void pushLuaFunction(LuaState* state, R (C::*fn)(Args...) const) {
    using Out = std::remove_cv_t<std::remove_reference_t<R>>;
    std::function<Out(C*, Args...)> f;
    if (fn) f = [fn](C* self, Args... args) -> Out { return (self->*fn)(std::forward<Args>(args)...); };
    pushLuaFunction(state, std::move(f), true);
}

// Any other callable (a lambda): its signature is deduced.
template <typename F, typename = decltype(std::function{std::declval<F>()})>
void pushLuaFunction(LuaState* state, F&& callable) {
    pushLuaFunction(state, std::function{std::forward<F>(callable)});
}

// Stores a bound function into a table field.
template <typename F>
void setLuaFunction(LuaTableRef field, F&& fn) {
    pushLuaFunction(field.getState(), std::forward<F>(fn));
    field.setFromStackTop();
}

// A member of a class: a member function, or any callable whose first
// parameter is the receiver. A call whose receiver is not a live object of
// the class reaches nothing and answers nil, so the callable never sees a
// null receiver.
template <typename F>
void pushLuaMethod(LuaState* state, F&& fn) {
    if constexpr (std::is_member_function_pointer_v<std::decay_t<F>>)
        pushLuaFunction(state, fn);
    else
        pushLuaFunction(state, std::function{std::forward<F>(fn)}, true);
}

// Stores a bound member into a table field (a class table, or its
// "__getters" or "__setters").
template <typename F>
void setLuaMethod(LuaTableRef field, F&& fn) {
    pushLuaMethod(field.getState(), std::forward<F>(fn));
    field.setFromStackTop();
}

// --- class registration -------------------------------------------------------------

// Whether the boot scripts' getClass knows the class.
bool luaClassExists(LuaState* state, const utf8string& className);
// Makes sure classes[className] is a table, sets it up through the boot
// scripts' setupMetatable (with the base, when one is given) and returns
// the class table (nil when that fails).
LuaVar registerLuaClass(LuaState* state, const utf8string& className, const utf8string& baseName);

// A native registration is marked on the interpreter it was made on, by a
// tag of its C++ class: a class registered first as the base another class
// needs is not bound a second time when its own factory is registered.
// Marks the tag; false when it was marked before.
bool markNativeRegistration(LuaState* state, const void* tag);
template <typename T>
const void* nativeRegistrationTag() {
    static const char tag = 0;
    return &tag;
}

// T's registration unless it was made on this interpreter already (through
// registerLuaClassOnce or registerLuaClassIfMissing).
template <typename T>
void registerLuaClassOnce(LuaState* state) {
    if (markNativeRegistration(state, nativeRegistrationTag<T>())) T::registerLuaClass(state);
}

// T's registration (marked) when getClass does not know className.
template <typename T>
void registerLuaClassIfMissing(LuaState* state, const utf8string& className) {
    if (luaClassExists(state, className)) return;
    markNativeRegistration(state, nativeRegistrationTag<T>());
    T::registerLuaClass(state);
}

// The registration of a class X with native base B: registers B first when
// its class is missing, then X.
template <typename Base>
LuaVar registerDerivedLuaClass(LuaState* state, const utf8string& className, const utf8string& baseName) {
    registerLuaClassIfMissing<Base>(state, baseName);
    return registerLuaClass(state, className, baseName);
}

// "x" -> "X": the property part of the accessor names "getX" and "setX".
utf8string capitalizeFirst(const utf8string& name);

// Binds the members of class C into its class table. Every member is bound
// as a method (see pushLuaMethod): it is only ever called with a live
// object of its class.
template <typename C>
class LuaClassBinder {
public:
    LuaClassBinder(LuaState* state, const LuaVar& classTable) : state_(state), table_(classTable) {}

    template <typename F>
    LuaClassBinder& method(const char* name, F fn) {
        pushLuaMethod(state_, fn);
        table_.setFieldFromStackTop(name);
        return *this;
    }

    // The getter or the setter of property name alone, with no method of
    // its own in the class table.
    template <typename F>
    LuaClassBinder& getter(const char* name, F fn) {
        pushLuaMethod(state_, fn);
        getters().setFieldFromStackTop(name);
        return *this;
    }
    template <typename F>
    LuaClassBinder& setter(const char* name, F fn) {
        pushLuaMethod(state_, fn);
        setters().setFieldFromStackTop(name);
        return *this;
    }

    // "getX" and "setX" become methods and the getter and setter of "x".
    template <typename G, typename S>
    LuaClassBinder& property(const char* name, G getter, S setter) {
        utf8string cap = capitalizeFirst(name);
        return property(name, ("get" + cap).c_str(), getter, ("set" + cap).c_str(), setter);
    }

    template <typename G, typename S>
    LuaClassBinder& property(const char* name, const char* getterName, G getter, const char* setterName, S setter) {
        method(getterName, getter);
        method(setterName, setter);
        table_.rawCopyField(getterName, getters(), name);
        table_.rawCopyField(setterName, setters(), name);
        return *this;
    }

    // A property that scripts can read but not write: assigning it calls
    // the engine table's "errorFunction", which does nothing.
    template <typename G>
    LuaClassBinder& readOnly(const char* name, G getter) {
        return readOnly(name, ("get" + capitalizeFirst(name)).c_str(), getter);
    }

    template <typename G>
    LuaClassBinder& readOnly(const char* name, const char* getterName, G getter) {
        method(getterName, getter);
        table_.rawCopyField(getterName, getters(), name);
        if (errorFunction_.isEmpty()) errorFunction_ = state_->getEngineTable().get("errorFunction");
        setters().rawSetField(name, errorFunction_);
        return *this;
    }

    const LuaVar& table() const { return table_; }

private:
    // The class's "__getters" and "__setters", made when missing; asked for
    // once a binder, since binding a member never replaces them.
    const LuaVar& getters() {
        if (getters_.isEmpty()) getters_ = table_.getGetters();
        return getters_;
    }
    const LuaVar& setters() {
        if (setters_.isEmpty()) setters_ = table_.getSetters();
        return setters_;
    }

    LuaState* state_;
    LuaVar table_;
    LuaVar getters_, setters_, errorFunction_;
};

}  // namespace Kesh
