/*
 * Runs a freshness clock for products on the level's default tray. onProductAddedToTray sets a
 * product's Lua "freshTimer" to 0. Each update while the level timer runs adds dt to it for
 * watched, removable products and removes any product older than the goal. Removing a product can
 * fail the challenge, depending on the challenge's own Lua table. Progress is the goal minus the
 * oldest age in whole seconds.
 */
#include "game/world/challenges/products/fresh_products_challenge.h"

#include <algorithm>
#include <cstdint>

#include "game/world/challenges/products/tray_products.h"
#include "game/world/level/game_level.h"
#include "game/world/level/whole_numbers.h"
#include "game/world/stations/tray.h"
#include "script/lua_binding.h"
#include "sprites/sprite.h"

using namespace Kesh;

namespace {

constexpr const char* kFreshTimer = "freshTimer";

}  // namespace

FreshProductsChallenge::FreshProductsChallenge() { setLuaClass("FreshProductsChallenge"); }

void FreshProductsChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "FreshProductsChallenge", "Challenge");
}

void FreshProductsChallenge::setup(const LuaVar& table) {
    Challenge::setup(table);
    // An empty list from readNames makes watches() accept every product.
    categories_ = readNames(table, "fresh");
}

void FreshProductsChallenge::onProductAddedToTray(GameNode* product) {
    // The timer is only written on products that carry a Lua table, the same check update() makes
    // before it reads the timer back.
    if (product && product->getLuaTable().isTable()) product->luaMember(kFreshTimer).assignNumber(0);
}

bool FreshProductsChallenge::watches(const utf8string& product) const {
    // When a level exists, its product category is looked up and must match one of categories_
    // exactly; without a level the looked-up category is empty.
    if (categories_.empty()) return true;
    GameLevel* level = GameLevel::getCurrentGameLevel();
    const utf8string category = level ? level->getProductCategory(product) : utf8string();
    return std::find(categories_.begin(), categories_.end(), category) != categories_.end();
}

void FreshProductsChallenge::update(int dt) {
    GameLevel* level = GameLevel::getCurrentGameLevel();
    Tray* tray = TrayProducts::defaultTray();
    if (!level || !level->isTimerActive() || !tray) return;
    // Keeps a SmartPtr to the tray for the whole pass, because the loop removes products and can
    // run fail().
    const SmartPtr<Tray> held(tray);
    const int limit = secondsToMs(goal_);
    int oldest = 0;
    // A product thrown off during the pass (or by the scripts it calls) is
    // not aged or thrown off again.
    for (const SmartPtr<Sprite>& product : TrayProducts::counted(tray)) {
        // counted() returns a copied list, so the holds() check skips products that left the tray
        // earlier in this same pass.
        if (!TrayProducts::holds(tray, product.get()) || product->getTag() != Tray::kRemovableTag ||
            !watches(product->getName()) || !product->getLuaTable().isTable())
            continue;
        // A script may have stored anything there.
        const int age = WholeNumbers::saturated(
            int64_t(WholeNumbers::fromNumber(product->getLuaTable().get(kFreshTimer).toNumber())) + dt);
        oldest = std::max(oldest, age);
        if (age > limit) {
            tray->removeProduct(product.get());
            // The flag is read at each removal, so a script can switch it on or off between
            // removals.
            if (getLuaTable().isTable() && getLuaTable().get("failOnProductOutOfTime") == true) fail();
        }
        // The age is written back even for a product that was just removed.
        product->luaMember(kFreshTimer).assignNumber(age);
    }
    // Integer division drops partial seconds: a goal of 30 with an oldest age of 12500 ms gives 30
    // - 12 = 18.
    setProgress(WholeNumbers::saturated(int64_t(goal_) - oldest / 1000));
}
