#include "game/world/challenges/products/only_products_on_tray.h"

#include "game/world/challenges/products/tray_products.h"
#include "game/world/stations/tray.h"
#include "script/lua_binding.h"

using namespace Kesh;

OnlyProductsOnTray::OnlyProductsOnTray() { setLuaClass("OnlyProductsOnTray"); }

void OnlyProductsOnTray::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "OnlyProductsOnTray", "Challenge");
}

void OnlyProductsOnTray::onProductAddedToTray(GameNode* product) {
    const Tray* tray = TrayProducts::defaultTray();
    if (!tray) return;
    // The tray tells of a product before it takes it: the new one counts
    // (once) whether or not it is in the tray's list yet.
    auto* node = dynamic_cast<Sprite*>(product);
    const bool pending = node && node->getTag() == Tray::kRemovableTag && !TrayProducts::holds(tray, node);
    if (TrayProducts::count(tray) + (pending ? 1 : 0) >= goal_) fail();
}
