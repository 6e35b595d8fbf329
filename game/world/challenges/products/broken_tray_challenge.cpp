#include "game/world/challenges/products/broken_tray_challenge.h"

#include <algorithm>

#include "game/world/challenges/products/tray_products.h"
#include "game/world/level/whole_numbers.h"
#include "game/world/stations/tray.h"
#include "script/lua_binding.h"
#include "sprites/sprite.h"

using namespace Kesh;

BrokenTrayChallenge::BrokenTrayChallenge() { setLuaClass("BrokenTrayChallenge"); }

void BrokenTrayChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "BrokenTrayChallenge", "Challenge");
}

void BrokenTrayChallenge::setup(const LuaVar& table) {
    Challenge::setup(table);
    if (const Tray* tray = TrayProducts::defaultTray()) goal_ = tray->getMaxSize();
}

void BrokenTrayChallenge::onEventCreated(const LuaVar& trigger) {
    Tray* tray = TrayProducts::defaultTray();
    if (!tray) return;
    const SmartPtr<Tray> keep(tray);
    const LuaVar given = trigger.isTable() ? trigger.get("size") : LuaVar();
    const int wanted = given.isNumber() ? WholeNumbers::fromNumber(given.toNumber())
                                        : WholeNumbers::saturated(int64_t(tray->getMaxSize()) - 1);
    const int size = std::clamp(wanted, kSmallest, kLargest);
    // The products beyond the new size fall off, one after the other from
    // the first beyond it; as many times at most as there were products, so
    // that a script putting products back cannot keep it going.
    const int held = TrayProducts::count(tray);
    for (int removed = 0; removed < held; ++removed) {
        const KeshVector<SmartPtr<Sprite>> products = TrayProducts::counted(tray);
        if (products.size() <= size) break;
        tray->removeProduct(products[size].get());
    }
    tray->setMaxSize(size);
    tray->updateImage();
    tray->doBlink(true);
    goal_ = size;
}

void BrokenTrayChallenge::onTrayCountChanged(int, int after, int, bool) { setProgress(after); }
