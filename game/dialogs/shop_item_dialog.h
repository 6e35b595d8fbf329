#pragma once
// ShopItemDialog: the shop's offer of one upgrade group before a shift
// (Lua class "ShopItemDialog" on "DialogEx", the blueprint "shop_item").
// The level sets the group before the scene shows the dialog. On show it
// offers the group's next choice: the label "buy_text" shows its price,
// "header_text" and "desc_text" the texts "SHOP_<item>_TITLE" and
// "SHOP_<item>_DESCRIPTION" (the item is the group, with "_" and the
// offer's selection when it has one); "button_buy" is enabled while the
// player's money covers the price (and only when the shop offers the
// group), and buys; "button_close" and a click outside close. A missing
// child is passed over.
//
// The item's pictures: the dialog's own table "contents"[item] lists node
// descriptions, made under the child "contents"; a sprite with a true
// "shopItem" shows the image "<item>:shop", else "<group>:shop"; with the
// dialog's "centerItem" each stands at (475, 398), a sprite by its centre.
// The item's "sparkles" list of points: a "shop_sparkle" of the particles
// "effects:particles" at one of them at the first tick, then every 1000 to
// 3999 ms.
//
// Buying takes the price from the money, records the choice in the
// player's record of the group (owned, selected, flagged), tells the
// current shift level, saves the profiles and closes the dialog; it buys
// once, and only while the money still covers the price.

#include "game/dialogs/dialog_ex.h"
#include "game/world/level/level_scene.h"
#include "script/object_factory.h"
#include "sprites/sprite.h"

class ShopItemDialog : public DialogEx, public LevelShopItemDialog {
public:
    ShopItemDialog();
    static void registerLuaClass(Kesh::LuaState* state);

    void setUpgradeGroup(const Kesh::utf8string& group) override { upgradeGroup_ = group; }
    const Kesh::utf8string& getUpgradeGroup() const { return upgradeGroup_; }
    // The offer of the group: its choice, price and texts; the buttons bound.
    void onShow() override;
    void buy();
    // The sparkles.
    void tick(int dt) override;

    const Kesh::utf8string& getChoice() const { return choice_; }
    int getPrice() const { return price_; }
    bool isOffered() const { return offered_; }
    int getSparkleTimer() const { return sparkleTimer_; }
    Kesh::Sprite* getContentsNode() const { return contentsNode_.get(); }

private:
    // The shop's entry of the group that fits its selected choice: sets the
    // choice and the price; answers the item's key (the group, with "_" and
    // the entry's selection when it has one).
    Kesh::utf8string findOffer();
    void buildContents(const Kesh::utf8string& item);

    Kesh::utf8string upgradeGroup_;
    Kesh::utf8string itemName_;
    Kesh::utf8string choice_{"upgrade"};
    Kesh::SmartPtr<Kesh::Sprite> contentsNode_;
    int price_ = 0;
    int sparkleTimer_ = 0;
    bool offered_ = false;
    bool bought_ = false;
};
