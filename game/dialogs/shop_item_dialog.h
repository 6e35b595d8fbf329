#pragma once
// ShopItemDialog: the shop's offer of one upgrade group before a shift
// (Lua class "ShopItemDialog" on "DialogEx", the blueprint "shop_item").
// The level sets the group before the scene shows the dialog. On show it
// offers the group's next choice: the label "buy_text" shows its price,
// "header_text" and "desc_text" the texts "SHOP_<item>_TITLE" and
// "SHOP_<item>_DESCRIPTION" (the item is the group, with "_" and the
// offer's selection when it has one); "button_buy" is enabled while the
// player's money covers the price, and buys; "button_close" closes. A
// missing child is passed over.
//
// Buying takes the price from the money, records the choice in the
// player's record of the group (owned, selected, flagged), tells the
// current shift level, saves the profiles and closes the dialog.

#include "game/dialogs/dialog_ex.h"
#include "game/world/level/level_scene.h"
#include "script/object_factory.h"

class ShopItemDialog : public DialogEx, public LevelShopItemDialog {
public:
    ShopItemDialog();
    static void registerLuaClass(Kesh::LuaState* state);

    void setUpgradeGroup(const Kesh::utf8string& group) override { upgradeGroup_ = group; }
    const Kesh::utf8string& getUpgradeGroup() const { return upgradeGroup_; }
    // The offer of the group: its choice, price and texts; the buttons bound.
    void onShow() override;
    void buy();

    const Kesh::utf8string& getChoice() const { return choice_; }
    int getPrice() const { return price_; }

private:
    Kesh::utf8string upgradeGroup_;
    Kesh::utf8string itemName_;
    Kesh::utf8string choice_{"upgrade"};
    int price_ = 0;
};
