/*
 * ModifierDelay uses remaining_ in two ways: a value of 0 or more is milliseconds still to wait,
 * and -1 means it is waiting on the modifier in waitFor_. ModifierObsolete removes its client node
 * in finish, which its first update calls.
 */
#include "modifiers/modifier_delay.h"

#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "nodes/game_node.h"

namespace Kesh {

// Negative durations are clamped to 0, so remaining_ only turns -1 through waitFor.
ModifierDelay::ModifierDelay(int duration) : remaining_(duration < 1 ? 0 : duration) { setLuaClass("ModifierDelay"); }

std::shared_ptr<ModifierDelay> ModifierDelay::create(int duration) { return std::make_shared<ModifierDelay>(duration); }

int ModifierDelay::update(int dt) {
    if (remaining_ >= 0) {
        const int before = remaining_;
        remaining_ -= dt;
        if (remaining_ <= 0) finish();
        // Example: with 30 ms left, a dt of 50 leaves -20, finishes and returns 20. With a dt of
        // 10 it returns -20, meaning still waiting.
        return dt - before;
    }
    ModifierPtr awaited = waitFor_.lock();
    // A modifier that has been freed counts the same as one that is done.
    if (!awaited || (awaited->getStatus() & kDone)) {
        finish();
        return dt;
    }
    return -1;
}

void ModifierDelay::waitFor(const ModifierPtr& m) {
    waitFor_ = m;
    remaining_ = -1;
}

void ModifierDelay::setup(const LuaVar& table) {
    Modifier::setup(table);
    int ms = 0;
    // "duration" takes priority over "time". Either one makes this a timed wait, and "modifier" is
    // then ignored.
    if (table.getInt("duration", ms) || table.getInt("time", ms)) {
        remaining_ = ms < 1 ? 0 : ms;
        return;
    }
    Modifier* awaited = nullptr;
    LuaVar value = table.get("modifier");
    // Waits on the found modifier through its own shared pointer from self().
    if (value.toCppObject() && value.getCppObject(awaited) && awaited) waitFor(awaited->self());
}

ModifierObsolete::ModifierObsolete() { setLuaClass("ModifierObsolete"); }

int ModifierObsolete::update(int dt) {
    finish();
    return dt;
}

void ModifierObsolete::finish() {
    status_ |= kDone;
    removeClientNode();
}

std::shared_ptr<ModifierObsolete> makeModifierObsolete(GameNode* node) {
    auto m = std::make_shared<ModifierObsolete>();
    m->setClient(node);
    return m;
}

}  // namespace Kesh
