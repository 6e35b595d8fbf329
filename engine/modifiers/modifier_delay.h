#pragma once
// Kesh::ModifierDelay: waits a number of milliseconds, or until another
// modifier is done. Also what a script value that is no modifier becomes.

#include "modifiers/modifier.h"

namespace Kesh {

class ModifierDelay : public Modifier {
public:
    // A wait of duration milliseconds; values below 1 wait 0 ms.
    explicit ModifierDelay(int duration = 0);
    static std::shared_ptr<ModifierDelay> create(int duration);

    // While waiting a time: dt minus the time that was still to wait (so
    // negative until the wait is over). While waiting for a modifier: -1
    // until it is done or gone, then all of dt.
    int update(int dt) override;
    // "duration", else "time" (milliseconds), else "modifier" to wait for.
    void setup(const LuaVar& table) override;

    // Waits for m (instead of a time) to be done.
    void waitFor(const ModifierPtr& m);
    int getRemaining() const { return remaining_; }

    // Registers the Lua class "ModifierDelay" on "Modifier".
    static void registerLuaClass(LuaState* state);

private:
    int remaining_ = 0;
    std::weak_ptr<Modifier> waitFor_;
};

// Kesh::ModifierObsolete: marks its client node obsolete in its first
// update, so the node leaves the scene at the next purge.
class ModifierObsolete : public Modifier {
public:
    ModifierObsolete();

    int update(int dt) override;
    void finish() override;

    // Registers the Lua class "ModifierObsolete" on "Modifier".
    static void registerLuaClass(LuaState* state);
};

// A modifier that marks node obsolete when it finishes.
std::shared_ptr<ModifierObsolete> makeModifierObsolete(GameNode* node);

}  // namespace Kesh
