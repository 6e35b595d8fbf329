#pragma once
// ScriptWatchdog: stops a script that runs away (a loop that never ends in
// a callback) instead of letting it freeze the game. Every call from native
// code into Lua (LuaSafe::pcall) runs against a limit of processor time:
// the time the script's own thread spends running, counted from the start
// of the outermost such call, so that a machine busy with other work does
// not stop honest scripts; the time a message box waits for the player is
// left out. A count hook, set on the interpreter and on every coroutine
// its scripts make, looks at the thread's clock every kCheckEvery
// instructions; past the limit it names the stop once on the debug output
// ("file:line: ran for more than N seconds and was stopped", at the line
// running then), raises that error there, and every Lua instruction after
// it raises the same error until the outermost call has returned, so that
// no pcall in the script can catch it and go on. The function of that
// outermost call (a level's "onUpdate", say) is not called again: a
// callback that ran away once would freeze the game for the limit on
// every call. So is a callback stopped inside a coroutine it resumed: one
// that made a fresh coroutine on every call would otherwise cost the limit
// on every call.
//
// A script calls a function as a callback of its own with
// Kesh.callAsCallback(fn, ...) (a list of handlers that one callback runs,
// say): each has a clock of its own, counted from its first look within it.
// Once the outermost call's time is up, the stop lands on the outermost of
// these callbacks whose own time is up too (while none is, the script runs
// on until one is, or until the outermost call has run for twice the limit,
// which then is the one stopped), not on whatever callback the script was
// running then: a handler that loops calling the room's short ones is the
// one stopped, and theirs go on being called. The callbacks running within
// it end first (within the limit; past it they are left at once), and the
// stop is made as the last of them returns into it. That function, not the
// callback around it, is marked as the one not called again (it answers
// nothing from then on), and with it every function of the same code (a
// closure made anew on every call would otherwise cost the limit on every
// call); the stop is named at the line that function was running, where it
// called into the callbacks within it (at the innermost running line when
// none was running). The first such stop within an outermost call ends
// there, and the caller goes on with a fresh limit (the handlers after the
// stopped one still run); a later one unwinds the whole outermost call.
//
// Lua runs no hook where a script could escape it, so those doors are
// closed: "debug.sethook" sets no hook; "package.loadlib" and the loading
// of native modules by "require" refuse (a native library could give the
// real debug library back); "newproxy" refuses, "debug.setmetatable"
// refuses a userdata, and a userdata's metatable reads as nil ("__gc" runs
// without hooks, and is the only metamethod that runs on a userdata Lua
// code did not ask for), a file handle's "__index" included, which is not
// its metatable; "debug.getfenv" and "debug.setfenv" leave userdata and
// native functions alone (the io library calls what their environments
// hold as native code).
//
// The limit is a hang guard, not game logic: it is processor time whatever
// the game's clock is (--fixed-step), and long enough that no real script
// comes near it. The environment variable KESH_SCRIPT_TIME_LIMIT (seconds)
// sets it; tests set it with setLimit. One watchdog serves every
// interpreter of the process: the scripts run on the main thread.

#include <cstdint>
#include <string>
#include <vector>

struct lua_State;
struct lua_Debug;

namespace Kesh {

class ScriptWatchdog {
public:
    static constexpr double kDefaultLimitSeconds = 5.0;
    // Lua instructions between two looks at the clock.
    static constexpr int kCheckEvery = 10000;

    // The limit in seconds: KESH_SCRIPT_TIME_LIMIT when it holds a positive
    // number, else kDefaultLimitSeconds, until setLimit changes it.
    static double limit();
    static void setLimit(double seconds);

    // Sets the hook on a new interpreter's main thread, gives its scripts
    // the watched "xpcall" and "coroutine" functions, and closes the doors
    // around the hook (see above).
    static void install(lua_State* L);
    // Sets the hook on the thread again (after native code set one of its
    // own for a while).
    static void reinstall(lua_State* L);

    // lua_pcall, watched: an outermost call starts the clock, and one whose
    // function was stopped before fails at once (nil as its error, nothing
    // written). Same stack contract as lua_pcall.
    static int call(lua_State* L, int argCount, int resultCount, int handler);

    // Kesh.callAsCallback(fn, ...): fn(...) as a callback of its own (see
    // above); its results, or nothing when it was stopped. An error of fn
    // goes on to the caller as a plain call's would.
    static int callAsCallback(lua_State* L);

    // Whether the running outermost call was stopped: its Lua code is being
    // unwound.
    static bool stopping() { return stopping_; }
    // Whether an error's text is (or passes on) a stop, which the watchdog
    // named when it stopped the script: its reporters leave it out.
    static bool isStop(const char* message);

    // The processor time the calling thread has run, in nanoseconds.
    static int64_t threadTime();

    // Held while native code called from a script waits for the player:
    // that time does not count.
    class Pause {
    public:
        Pause();
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        int64_t start_;
    };

private:
    static void hook(lua_State* L, lua_Debug* ar);

    static inline int depth_ = 0;
    static inline bool stopping_ = false;
    static inline bool anyStopped_ = false;
    // The outermost call's thread, and the frames it held below the call.
    static inline lua_State* callThread_ = nullptr;
    static inline int callBase_ = 0;
    // Kesh.callAsCallback's nesting now, and the level the running stop
    // landed on (0: the outermost call's).
    static inline int ownLevel_ = 0;
    static inline int stopLevel_ = 0;
    // Each level's thread, and its start in the thread's processor time
    // (0 until the first look at the clock within it).
    struct OwnCallback {
        lua_State* thread;
        int64_t start;
    };
    static inline std::vector<OwnCallback> ownCallbacks_;
    // The level of Kesh.callAsCallback the stop lands on, now that the
    // outermost call's time is up; -1 while it waits for one whose own
    // time is up.
    static int levelToStop(int64_t now);
    // Pushes "FILE:LINE: " of the line the function of a level below the
    // innermost is running (where it called into the callbacks within).
    static void pushWhereLevelRuns(lua_State* L, int level);
    // Makes the stop of that level, named at where ("FILE:LINE: ").
    static void beginStop(lua_State* L, int level, const std::string& where);
    // A stop waiting for the callbacks within its level to return (-1:
    // none), since when, and where it is named.
    static inline int pendingLevel_ = -1;
    static inline int64_t pendingSince_ = 0;
    static inline std::string pendingWhere_;
    // Whether a stop within the outermost call ended at its own callback.
    static inline bool stopContained_ = false;
    // The deadline in the thread's processor time, set at the first look
    // at the clock within the outermost call (0: not yet).
    static inline int64_t deadline_ = 0;
    static inline std::string stopMessage_;
};

}  // namespace Kesh
