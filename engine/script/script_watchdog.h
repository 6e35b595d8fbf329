#pragma once
// ScriptWatchdog: stops a script that runs away (a loop that never ends in
// a callback) instead of letting it freeze the game. Every call from native
// code into Lua (LuaSafe::pcall) runs against a limit of real time, counted
// from the start of the outermost such call; the time a message box waits
// for the player is left out. A count hook on the interpreter (which its
// coroutines inherit) looks at the clock every kCheckEvery instructions;
// past the limit it raises the error "ran for more than N seconds and was
// stopped", at the line running then, and every Lua instruction after it
// raises the same error until the outermost call has returned, so that no
// pcall in the script can catch it and go on. The function of that
// outermost call (a level's "onUpdate", say) is not called again: a
// callback that ran away once would freeze the game for the limit on
// every call. The scripts' "debug.sethook" sets no hook: a script cannot
// take the watchdog's away.
//
// The limit is a hang guard, not game logic: it is wall time whatever the
// game's clock is (--fixed-step), and long enough that no real script
// comes near it. The environment variable KESH_SCRIPT_TIME_LIMIT (seconds)
// sets it; tests set it with setLimit. One watchdog serves every
// interpreter of the process: the scripts run on the main thread.

#include <chrono>
#include <string>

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

    // Sets the hook on a new interpreter's main thread, and gives its
    // scripts the watched "xpcall" and a "debug.sethook" that keeps it.
    static void install(lua_State* L);
    // Sets the hook on the thread again (after native code set one of its
    // own for a while).
    static void reinstall(lua_State* L);

    // lua_pcall, watched: an outermost call starts the clock, and one whose
    // function was stopped before fails at once (nil as its error, nothing
    // written). Same stack contract as lua_pcall.
    static int call(lua_State* L, int argCount, int resultCount, int handler);

    // Whether the running outermost call was stopped: its Lua code is being
    // unwound.
    static bool stopping() { return stopping_; }

    // Held while native code called from a script waits for the player:
    // that time does not count.
    class Pause {
    public:
        Pause();
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        std::chrono::steady_clock::time_point start_;
    };

private:
    static void hook(lua_State* L, lua_Debug* ar);

    static inline int depth_ = 0;
    static inline bool stopping_ = false;
    static inline bool anyStopped_ = false;
    static inline std::chrono::steady_clock::time_point deadline_{};
    static inline std::string stopMessage_;
};

}  // namespace Kesh
