#pragma once
// ScriptStamp: a counter that moves whenever what the scripts see may have
// changed. The Lua values change only while a script runs or when native
// code writes through this layer (LuaVar, LuaSafe::setTable, the class
// binder); every call into Lua moves the stamp as it begins and as it ends,
// and every such write moves it. A number worked out from Lua tables may
// therefore be kept while the stamp stands where it stood when the number
// was worked out, as long as no script was running either time (a script's
// own writes are seen only once its call ends).
//
// One stamp serves every interpreter of the process: the scripts run on
// the main thread.

#include <cstdint>

namespace Kesh {

class ScriptStamp {
public:
    static uint64_t now() { return stamp_; }
    // True while no call into Lua is under way.
    static bool idle() { return depth_ == 0; }
    // A write through the script layer.
    static void move() { ++stamp_; }
    // The stamp, for a number worked out just now to be kept against it;
    // counts the numbers kept.
    static uint64_t keep() {
        ++keeps_;
        return stamp_;
    }
    // How many numbers were kept so far: none kept since a table was made
    // can have been worked out from it, so that changes to it until the
    // next one need not move the stamp.
    static uint64_t keeps() { return keeps_; }

    // Held around a call into Lua.
    class Call {
    public:
        Call() {
            ++stamp_;
            ++depth_;
        }
        ~Call() {
            ++stamp_;
            --depth_;
        }
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;
    };

    // Held around work that changes nothing a kept number can have been
    // worked out from: a calculation that only reads the scripts' values,
    // the functions it calls included (the level's "getDifficultyValue"),
    // or the filling of a table made just now. What it does leaves the
    // stamp where it was.
    class Still {
    public:
        Still() : saved_(stamp_) {}
        ~Still() { stamp_ = saved_; }
        Still(const Still&) = delete;
        Still& operator=(const Still&) = delete;

    private:
        uint64_t saved_;
    };

private:
    static inline uint64_t stamp_ = 0;
    static inline uint64_t keeps_ = 0;
    static inline int depth_ = 0;
};

}  // namespace Kesh
