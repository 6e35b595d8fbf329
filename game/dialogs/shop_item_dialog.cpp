#include "game/dialogs/shop_item_dialog.h"

#include "application/player_manager.h"
#include "files/data_manager.h"
#include "game/progress/player.h"
#include "game/world/level/game_level.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "sprites/label.h"
#include "widgets/button.h"

using namespace Kesh;

namespace {

utf8string shopItemText(const utf8string& id) {
    Application* app = Application::instance;
    return app && app->getDataManager() ? app->getDataManager()->getText(id) : utf8string();
}

}  // namespace

ShopItemDialog::ShopItemDialog() { setLuaClass("ShopItemDialog"); }

void ShopItemDialog::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<DialogEx>(state, "ShopItemDialog", "DialogEx");
}

void ShopItemDialog::onShow() {
    DialogEx::onShow();
    itemName_ = upgradeGroup_;
    WeakRef<ShopItemDialog> self(this);
    if (auto* close = dynamic_cast<Button*>(findChild("button_close", true)))
        setLuaFunction(close->getOnClick(), [self]() {
            if (SmartPtr<ShopItemDialog> dialog = self.lock()) dialog->close();
        });
    auto* buyButton = dynamic_cast<Button*>(findChild("button_buy", true));
    if (buyButton)
        setLuaFunction(buyButton->getOnClick(), [self]() {
            if (SmartPtr<ShopItemDialog> dialog = self.lock()) dialog->buy();
        });

    utf8string item = itemName_;
    Player* player = getCurrentPlayer();
    GameLevel* level = GameLevel::getCurrentGameLevel();
    const LuaVar offers = player ? player->getCurrentShopDesc() : LuaVar();
    if (offers.isTable()) {
        for (auto it = offers.begin(); !it.atEnd(); ++it) {
            const LuaVar offer = it.value;
            if (!offer.isTable() || !(offer.get("upgradeGroup") == itemName_.c_str())) continue;
            if (level) choice_ = level->upgrades().getNextSelection(itemName_);
            const LuaVar selection = offer.get("selection");
            const utf8string chosen = selection.isString() ? selection.toString() : utf8string();
            if (!chosen.empty() && chosen != choice_) continue;
            price_ = level ? level->getUpgradePrice(upgradeGroup_, choice_) : 0;
            if (offer.get("price").isNumber()) price_ = offer.get("price").toInt();
            if (auto* label = dynamic_cast<Label*>(findChild("buy_text", true)))
                label->setText(utf8string::fromInt(price_));
            if (!chosen.empty()) item = itemName_ + "_" + chosen;
            break;
        }
    }
    if (auto* header = dynamic_cast<Label*>(findChild("header_text", true)))
        header->setText(shopItemText("SHOP_" + item + "_TITLE"));
    if (auto* description = dynamic_cast<Label*>(findChild("desc_text", true)))
        description->setText(shopItemText("SHOP_" + item + "_DESCRIPTION"));
    if (buyButton) buyButton->setEnabled(player && player->getMoney() >= price_);
}

void ShopItemDialog::buy() {
    SmartPtr<ShopItemDialog> hold(this);
    if (Player* player = getCurrentPlayer()) {
        player->addMoney(-int64_t(price_));
        player->selectUpgradeVariation(upgradeGroup_, choice_, true);
    }
    if (GameLevel* level = GameLevel::getCurrentGameLevel()) level->onShopItemBought(upgradeGroup_, itemName_, choice_);
    Application* app = Application::instance;
    if (app && app->getPlayerManager()) app->getPlayerManager()->save();
    close();
}
