#pragma once
// The application's one Lua 5.1 interpreter: standard libraries, the
// engine's base globals and engine table "Kesh", running script files and
// code text, the registry of script files that a level runs again, and the
// table serializer of the boot scripts.
//
// A script file that fails to load or run yields nil and writes one line to
// the debugger output (stderr): "Lua error: ", the file, the line and Lua's
// message. Every other protected call (a callback, a modifier step ...)
// uses luaErrorHandler, which returns nothing: a failed call yields nil, and
// its error is written as one line, "Lua error: " and Lua's message (which
// names the file and line), the first time that message occurs. Setting the
// environment variable KESH_LUA_ERRORS=1 adds the stack trace to the line
// of a file and writes every error of the other calls with its own, for
// script authors.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/kesh_vector.h"
#include "script/lua_var.h"
#include "core/object_model.h"
#include "core/utf8string.h"
#include "geometry/point.h"

struct lua_State;

namespace Kesh {

class Application;
class LuaTableRef;

struct LuaScriptEntry {
    utf8string name;
    int mode = 0;           // how the entry is run again: 0 = file
    float priority = 0.0f;  // order of reruns, ascending
    bool mustExist = true;  // a missing file is reported
};

// The message handler of every protected call: returns no values.
int luaErrorHandler(lua_State* L);
// Writes a script's error as luaErrorHandler does (once for each text,
// unless KESH_LUA_ERRORS asks for every one), from anywhere a script runs.
void reportErrorOnce(lua_State* L, const char* message);

// Whether the value at index is the engine table's "errorFunction", the
// setter of every read-only property, which does nothing.
bool isReadOnlySetter(lua_State* L, int index);

class LuaState : public BaseObject {
public:
    explicit LuaState(Application* application);
    ~LuaState() override;
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    lua_State* getInterpreter() const { return interpreter_; }
    Application* getApplication() const { return application_; }

    // Runs a file and returns its first result (nil on any failure; a
    // failed load or run is reported, a missing file only when it must
    // exist; a failure is said once, a run again that meets it again is
    // quiet). A priority other than -1 registers the file for rerunScripts.
    LuaVar runFile(const utf8string& fileName, bool mustExist, float priority);
    LuaVar runString(const utf8string& code, float priority = -1.0f);
    void rerunScripts();
    // Whether the file loads as a chunk (nothing runs); with report, a file
    // that is missing or does not load is reported as a failed run is.
    bool isValidScriptFile(const utf8string& path, bool report = false);
    bool isValidScriptBuffer(utf8string& buffer);
    // Has the boot scripts' "serializeTable" write the table to the file as
    // Lua text stored under name; the file is replaced only once complete.
    // A file that already holds the same bytes is left in place: one this
    // state wrote and synced last, still that file, as it is; any other is
    // synced as it is (and its folder, with syncFolder).
    // Without syncFolder the replaced file's bytes still reach the disk
    // before the rename, so the file is old or new but always whole; only
    // the rename may be undone by a power cut, until the next save in the
    // folder that syncs it. Without syncFolder a file that replaces none is
    // not synced at all: a power cut may leave it missing, empty or cut
    // short, which the game's readers set aside and start from their
    // defaults, as they did before it was written: nothing saved is lost.
    // What the script says it left out is named on the debug output. A
    // table that runDataFile would not read back (larger than
    // kSavedDataLimit) is not written. Nil when nothing was written, with
    // the reason in *reason when given.
    LuaVar serializeTable(const LuaVar& table, const utf8string& name, const utf8string& path, bool scramble,
                          utf8string* reason = nullptr, bool syncFolder = true);
    // The most data a saved file may hold, in bytes counted about as the
    // text written: 8 a value, table or key, plus a string's length.
    static constexpr size_t kSavedDataLimit = size_t(16) << 20;
    // Runs a saved file (scrambled or not) as data: its code sees a fresh,
    // empty set of globals (no libraries), and what it stores there comes
    // back as a table copied down to strings, numbers, booleans and tables
    // (cycles left out). Nil when the file cannot be read, is not Lua text
    // (a precompiled chunk), does not load or run, runs too long, needs more
    // memory than saved data can, or would be too large to write back; then
    // *failure, when given, says why: "too large: ..." for the last two,
    // "damaged or cut short" otherwise.
    LuaVar runDataFile(const utf8string& path, utf8string* failure = nullptr);

    LuaVar getGlobals();
    LuaVar getEngineTable();
    LuaTableRef getGlobal(const utf8string& name);
    LuaVar getClass(const utf8string& className);
    LuaVar newTable();
    int collectGarbage();

    const KeshVector<LuaScriptEntry>& getScripts() const { return scripts_; }
    const KeshVector<utf8string>& getExecutedFiles() const { return executedFiles_; }

    // What the game does without the file, said after the error when the
    // file fails to load or run ("Lua error: ERROR; NOTE").
    void setFailureNote(const utf8string& fileName, const utf8string& note);
    // Kesh.loadfile: runs the file as runFile does, without registering it;
    // a missing file (unless !mustExist) is named once with caller, the
    // script's line that asked.
    LuaVar loadFileFor(const std::string& caller, const utf8string& fileName, bool mustExist);
    // Whether the file's last run failed to load or run.
    bool hasFailed(const utf8string& fileName) const { return failedFiles_.count(fileName.bytes()) > 0; }

    // Pushing native values onto the interpreter's stack.
    void push(const char* text);
    void push(const utf8string& text);
    void push(int number);
    void push(float number);
    void push(double number);
    void push(const LuaVar& value);
    void push(const Point_t<float>& point);  // a new table {x, y}
    void pushBool(bool value);
    void pushPointer(void* pointer);

    // The engine table's "messageBox": a text, or a table {msg|[1], head|[2], style}.
    // Its line on stderr names origin, the script's line that asked, once.
    static int messageBoxFromLua(const LuaVar& argument, const std::string& origin);

    // Closes the interpreter (finalizers run while the registry exists);
    // handles released afterwards do nothing.
    void close();
    // For a process that ends next: the interpreter is left to the system,
    // which takes its memory back at once, where closing it would free
    // every script object and run their finalizers one by one. Files the
    // scripts left open are flushed when the process exits. Afterwards the
    // state reads as closed, as after close().
    void leaveToProcessEnd();
    // The collector's pause (a cycle starts once the heap has grown to this
    // percentage of what the last cycle left); gives the one before, 0
    // without an interpreter.
    int setCollectionPause(int percent);
    // How many files and folders serializeTable has synced to the disk.
    int syncsMade() const { return syncs_; }

    // The registry slots that keep the values of native handles (LuaVar).
    // takeReference pops the top of L's stack (any thread of this state)
    // into a slot and gives its number, LUA_REFNIL for nil; releaseReference
    // gives the slot back. A released slot holds false, so the registry's
    // integer keys never have holes, and the next reference takes the slot
    // released last: a reference costs a store, where luaL_ref reads and
    // writes the free list kept in the registry besides.
    int takeReference(lua_State* L);
    void releaseReference(lua_State* L, int ref);

private:
    LuaVar execute(const utf8string& text, int mode, bool mustExist = false);
    LuaVar executeFile(const utf8string& fileName, bool mustExist);
    // The value at base + 1 as the result (nil when there is none); the
    // stack goes back to base.
    LuaVar firstResult(int base);
    // Says the file's failure (with its note), unless said already.
    void reportFailure(const utf8string& fileName, const char* error);
    void defineGlobals();
    LuaVar writeSerializedTable(const LuaVar& table, const utf8string& name, const utf8string& path, bool scramble,
                                bool syncFolder, utf8string& reason);

    Application* application_ = nullptr;
    lua_State* interpreter_ = nullptr;
    KeshVector<LuaScriptEntry> scripts_;
    KeshVector<utf8string> executedFiles_;
    // The files serializeTable replaced and synced: their bytes, device and
    // inode.
    struct WrittenFile {
        std::string bytes;
        uint64_t device = 0, inode = 0;
    };
    std::unordered_map<std::string, WrittenFile> writtenFiles_;
    int syncs_ = 0;
    std::vector<int> freeReferences_;
    std::unordered_map<std::string, std::string> failureNotes_;
    std::unordered_set<std::string> failedFiles_;
    std::unordered_set<std::string> failuresSaid_;
};

}  // namespace Kesh
