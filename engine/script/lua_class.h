#pragma once
// The class model of the boot scripts, in native code: a class is the table
// classes[name]; objects take it as their metatable. Reading a field an
// object does not hold walks the class and its bases ("__base"), each
// class's own fields first, then its "__getters"; writing one walks the
// "__setters" the same way, else stores the field raw in the object. The
// boot script makes these its globals "getClass" and "setupMetatable";
// the engine's class registration calls whatever those globals hold, so a
// script may still wrap or replace them.

#include <deque>
#include <initializer_list>
#include <set>
#include <string>

struct lua_State;

namespace Kesh {

// Stores the engine table's "getClass" and "setupMetatable":
//
// getClass(name): classes[name] when it is a table, else nil.
//
// setupMetatable(name [, baseName]): makes classes[name] a class that
// inherits from the class getClass(baseName) (a root class without one)
// and returns it; an existing table keeps its contents. Sets "__name",
// "__base", "__index" and "__newindex" (closures over the class). A
// derived class takes the metamethods of its base it has none of its own
// for ("__tostring", "__eq", the arithmetic ones ...: Lua looks them up in
// the metatable itself) and gets the metatable {__index = base, __newindex
// = a raw store that counts the change (classModelVersion)}; a root
// class gets the global copySetupTable as its method "copySetupTable"
// (unless it has one) and no metatable.
void installClassModel(lua_State* L);
// The property whose setter the class model's "__newindex" is calling: its
// name while the function at index on L is that setter, else null (a
// setter called by its own name).
const char* propertyBeingSet(lua_State* L, int index);

// While a pause lives, a field new to an object is stored without a look at
// its name; otherwise a name one slip from a property of the object's class
// (ball.vsible = false) is named on stderr, once for each class and name.
// Copying a setup table pauses it: its keys are named by the setup's own
// check, and those that the class reads from the table alone are kept
// beside the object (see addSetupOnlyKeys).
class NewFieldCheckPause {
public:
    NewFieldCheckPause();
    ~NewFieldCheckPause();
    NewFieldCheckPause(const NewFieldCheckPause&) = delete;
    NewFieldCheckPause& operator=(const NewFieldCheckPause&) = delete;

private:
    bool was_;
};

// The callbacks that objects of a class raise by name ("onClick", "handleCommand"),
// kept for the class's name whatever the interpreter. A function stored under
// a name one slip from one of them, in a setup table or on a live object,
// is named: it would never be called.
void addRaisedCallbacks(const char* className, std::initializer_list<const char*> names);
// The callbacks the class in the stack slot and its bases raise.
std::set<std::string> raisedCallbacks(lua_State* L, int classIndex);

// The keys that the setup of an object of the class reads from its setup
// table and that no property of it takes ("textScale" of a "Label"), and
// (readLive) those of its bases' that it reads on the live object as well.
// A class that declares them takes the words of its bases that declared
// theirs, nearest first. Copying a setup table keeps the values of these
// keys beside the object, where reading the object finds them; a value
// assigned under one of them on the live object (of a class that declared
// them, not of one derived in a script, whose methods may read it) is
// kept as a field and does nothing, and is named so.
void addSetupOnlyKeys(const char* className, std::initializer_list<const char*> keys,
                      std::initializer_list<const char*> readLive = {});

// Whether the value at index is the engine's own getClass, which only reads.
bool isNativeGetClass(lua_State* L, int index);

// Counts the changes to the class model: every class set up, every field a
// derived class gains by assignment (its metatable's "__newindex" stores it
// raw and counts it), every getter or setter added to the tables the engine
// makes for them (countNewFields). A root class has no metatable, so its
// new fields are not counted, nor is a rawset. What was found absent from
// the derived classes of a chain stays absent while the count stays the
// same.
unsigned long classModelVersion();

// Gives the table at index (a class's "__getters" or "__setters" that the
// engine makes) a metatable whose "__newindex" stores a new field raw and
// counts the change, unless it has a metatable.
void countNewFields(lua_State* L, int index);

// How a new field is stored into the table at index: raw (it has no
// "__newindex"), raw and counted (the class model's "__newindex" of a
// derived class or a "__getters" table: the change is counted here, the
// caller stores the field raw), or through another "__newindex".
enum class NewFieldStore { Raw, Counted, Other };
NewFieldStore newFieldStore(lua_State* L, int index);

// Whether the value at index is a class table: its "__index" is the class
// model's own.
bool isClass(lua_State* L, int index);

// What readClassField did.
enum class ClassRead {
    Read,     // the value read is pushed
    NoIndex,  // the table has no "__index" to ask: nothing pushed
    Other,    // the read needs a call (a getter, another "__index", a broken
              // chain, which raises its error there): nothing pushed
};

// A read of the key on the stack top from the table at the absolute index
// t, which does not hold it, done as the class's "__index" closure does it
// (the nearest class's field, or nil when no class has the field or a
// getter) but without calling it, when that is the table's "__index".
ClassRead readClassField(lua_State* L, int t);
// The same for count keys at once, in one walk of the class chain: the
// keys stand in the stack slots from firstKey up, their values in the
// slots from firstResult up, where each nil one becomes the key's class
// field (staying nil when no class has one). Read: every value is what
// Lua reads; NoIndex: Lua reads nil for the nil ones; Other: the nil ones
// still need the read through Lua. The stack's top stays where it was.
ClassRead readClassFields(lua_State* L, int t, int firstKey, int firstResult, int count);

// What the chains of classes lack of one fixed list of keys (at most
// kMostKeys, given in the same order at every read), kept per class while
// the class model stays the same (classModelVersion): a key that a read
// through a class's chain found in no class, nor a getter of it, is then
// looked for in the chain's root alone, whose own new fields are not
// counted as changes. The owner of the list of keys keeps one.
class ClassChainAbsences {
public:
    static constexpr int kMostKeys = 32;

    // What is known of one class's chain, bit i for the list's key i.
    struct Entry {
        lua_State* L;
        const void* cls;
        unsigned long version;
        unsigned known;   // the keys looked for through the whole chain
        unsigned absent;  // of them, those that no class had
    };

    // What readClassFields reads, with what is known of the table's class.
    ClassRead read(lua_State* L, int t, int firstKey, int firstResult, int count);

    // The class's entry, emptied when the class model changed since it was
    // made. Entries stay where they are until forgetIfFull, so a reader of
    // one key at a time may hold several.
    Entry& entry(lua_State* L, const void* cls);
    // Drops every entry once there are many (classes of interpreters long
    // gone); only where no entry is held.
    void forgetIfFull();

private:
    // The keys of the mask read from the root alone of the chain of the
    // class at cls (the names of "__getters" and "__base" at names and
    // above); false when that needs more (a getter, a broken chain).
    static bool readFromRoot(lua_State* L, int cls, int names, int firstKey, int firstResult, int count,
                             unsigned keys);

    std::deque<Entry> entries_;
};

}  // namespace Kesh
