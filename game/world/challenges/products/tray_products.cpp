/*
 * Helpers for finding the level's trays and the products on them that count, shared by the product
 * challenges.
 */
#include "game/world/challenges/products/tray_products.h"

#include "game/world/level/game_level.h"
#include "game/world/stations/tray.h"
#include "sprites/sprite.h"

using namespace Kesh;

namespace TrayProducts {

Tray* defaultTray() {
    GameLevel* level = GameLevel::getCurrentGameLevel();
    // Passing nullptr asks the level for the tray that serves no particular object.
    return level ? level->findTrayFor(nullptr) : nullptr;
}

Tray* heroTray() {
    GameLevel* level = GameLevel::getCurrentGameLevel();
    return level ? level->findTrayFor(level->getHero()) : nullptr;
}

// Returns copies of the SmartPtrs, so a caller can remove products from the tray while it iterates
// the result.
KeshVector<SmartPtr<Sprite>> counted(const Tray* tray) {
    KeshVector<SmartPtr<Sprite>> products;
    if (tray)
        for (const SmartPtr<Sprite>& product : tray->getProducts())
            if (product && product->getTag() == Tray::kRemovableTag) products.pushBack(product);
    return products;
}

int count(const Tray* tray) { return counted(tray).size(); }

// Compares pointers against every product on the tray, tagged or not.
bool holds(const Tray* tray, const Sprite* node) {
    if (tray)
        for (const SmartPtr<Sprite>& product : tray->getProducts())
            if (product.get() == node) return true;
    return false;
}

}  // namespace TrayProducts
