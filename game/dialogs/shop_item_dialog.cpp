/*
 * Shows one shop upgrade. onShow wires close and buy, and findOffer matches the item against the
 * current profile's shop offers and sets the price. The title and description are then looked up
 * by the resulting name, and buildContents creates the pictures from the dialog's "contents"
 * table. buy spends the money once and saves, and tick spawns sparkles at points from the item's
 * "sparkles" entry.
 */
#include "game/dialogs/shop_item_dialog.h"

#include "application/player_manager.h"
#include "files/data_manager.h"
#include "game/progress/player.h"
#include "game/world/level/game_level.h"
#include "geometry/random.h"
#include "media/particles/particle_effect.h"
#include "resources/resource_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_geometry.h"
#include "sprites/label.h"
#include "widgets/button.h"

using namespace Kesh;

namespace {

// Where "centerItem" puts each of the item's pictures.
constexpr float kCenterX = 475, kCenterY = 398;
// A sparkle follows the last one after kSparkleEvery ms plus a random extra from nextInt(0,
// kSparkleSpread).
constexpr int kSparkleEvery = 1000, kSparkleSpread = 3000;

// Null when there is no application or no resource manager.
std::shared_ptr<Image> shopImage(const utf8string& name) {
    Application* app = Application::instance;
    return app && app->getResourceManager() ? app->getResourceManager()->getImage(name) : nullptr;
}

}  // namespace

ShopItemDialog::ShopItemDialog() { setLuaClass("ShopItemDialog"); }

void ShopItemDialog::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<DialogEx>(state, "ShopItemDialog", "DialogEx");
}

void ShopItemDialog::onShow() {
    DialogEx::onShow();
    // itemName_ is reset from upgradeGroup_ on each show, before findOffer uses it.
    itemName_ = upgradeGroup_;
    contentsNode_ = dynamic_cast<Sprite*>(findChild("contents", true));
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

    // findOffer runs before the texts because it may add the selection to the name: an offer for
    // "lamp" with selection "b" gives the keys "SHOP_lamp_b_TITLE" and "SHOP_lamp_b_DESCRIPTION".
    const utf8string item = findOffer();
    if (auto* header = dynamic_cast<Label*>(findChild("header_text", true)))
        header->setText(appText("SHOP_" + item + "_TITLE"));
    if (auto* description = dynamic_cast<Label*>(findChild("desc_text", true)))
        description->setText(appText("SHOP_" + item + "_DESCRIPTION"));
    buildContents(item);
    // Nothing on offer is nothing to buy.
    Player* player = getCurrentPlayer();
    if (buyButton) buyButton->setEnabled(offered_ && player && player->getMoney() >= price_);
    setCloseOnClickOutside(true);
}

// The first table offer wins if its "upgradeGroup" equals the item and its "selection" is empty or
// matches the level's next selection. Its price is the level's, or the offer's own "price" when
// that is a number, and it is written on "buy_text". Without a profile, an offers table or a
// match, the plain item name is returned and offered_ is left as it was.
utf8string ShopItemDialog::findOffer() {
    Player* player = getCurrentPlayer();
    GameLevel* level = GameLevel::getCurrentGameLevel();
    const LuaVar offers = player ? player->getCurrentShopDesc() : LuaVar();
    if (!offers.isTable()) return itemName_;
    for (auto it = offers.begin(); !it.atEnd(); ++it) {
        const LuaVar offer = it.value;
        if (!offer.isTable() || !(offer.get("upgradeGroup") == itemName_.c_str())) continue;
        if (level) choice_ = level->upgrades().getNextSelection(itemName_);
        const LuaVar selection = offer.get("selection");
        const utf8string chosen = selection.isString() ? selection.toString() : utf8string();
        if (!chosen.empty() && chosen != choice_) continue;
        offered_ = true;
        price_ = level ? level->getUpgradePrice(upgradeGroup_, choice_) : 0;
        if (offer.get("price").isNumber()) price_ = offer.get("price").toInt();
        if (auto* label = dynamic_cast<Label*>(findChild("buy_text", true))) label->setText(utf8string::fromInt(price_));
        return chosen.empty() ? itemName_ : itemName_ + "_" + chosen;
    }
    return itemName_;
}

void ShopItemDialog::buildContents(const utf8string& item) {
    const LuaVar contents = luaMember("contents");
    const LuaVar pictures = contents.isTable() ? contents.get(item.c_str()) : LuaVar();
    // The item's "sparkles" entry is stored for tick before any check below can return; when there
    // are no pictures it is cleared.
    luaMember("sparkles") = pictures.isTable() ? pictures.get("sparkles") : LuaVar();
    Application* app = Application::instance;
    if (!pictures.isTable() || !contentsNode_ || !app || !app->getObjectFactory()) return;
    const bool centred = luaMember("centerItem").isTrue();
    for (auto it = pictures.begin(); !it.atEnd(); ++it) {
        // Only entries under non-string keys whose value is a table become nodes.
        if (it.key.isString() || !it.value.isTable()) continue;
        SmartPtr<GameNode> node = app->getObjectFactory()->createFromTable(it.value);
        if (!node) continue;
        contentsNode_->addChildShared(node);
        auto* sprite = dynamic_cast<Sprite*>(node.get());
        if (sprite && sprite->luaMember("shopItem").isTrue()) {
            // A "shopItem" sprite takes "<item>:shop", falling back to "<upgradeGroup>:shop".
            sprite->setImage(shopImage(item + ":shop"));
            if (!sprite->getImage()) sprite->setImage(shopImage(upgradeGroup_ + ":shop"));
        }
        if (centred) {
            node->setPosition(PointF{kCenterX, kCenterY});
            if (sprite) sprite->setAnchorMode(4);
        }
    }
}

void ShopItemDialog::buy() {
    Player* player = getCurrentPlayer();
    // Once, while it is on offer and the money (spent elsewhere since the
    // dialog opened, perhaps) still covers it.
    if (bought_ || !offered_ || !player || player->getMoney() < price_) return;
    // bought_ is set before anything else, so a second click cannot pay twice.
    bought_ = true;
    // hold keeps a reference to the dialog until buy returns, across the level's callback and
    // close.
    SmartPtr<ShopItemDialog> hold(this);
    player->addMoney(-int64_t(price_));
    player->selectUpgradeVariation(upgradeGroup_, choice_, true);
    if (GameLevel* level = GameLevel::getCurrentGameLevel()) level->onShopItemBought(upgradeGroup_, itemName_, choice_);
    Application* app = Application::instance;
    if (app && app->getPlayerManager()) app->getPlayerManager()->save();
    close();
}

void ShopItemDialog::tick(int dt) {
    DialogEx::tick(dt);
    // A negative timer turns sparkles off; otherwise the timer counts down by dt.
    if (sparkleTimer_ < 0) return;
    sparkleTimer_ -= dt;
    if (sparkleTimer_ > 0) return;
    const LuaVar sparkles = luaMember("sparkles");
    if (!sparkles.isTrue()) return;
    Random& random = Random::game();
    // The timer is raised by the interval, not reset, so an overshoot shortens the next wait: -30
    // + 1000 + 500 gives 1470.
    sparkleTimer_ += kSparkleEvery + random.nextInt(0, kSparkleSpread);
    const int count = sparkles.isTable() ? int(sparkles.length()) : 0;
    // The point is a random entry of the list, whose indices start at 1; a true value that is not
    // a table puts it at 0, 0.
    const PointF at = count > 0 ? pointFromLua(sparkles.get(1 + random.nextInt(0, count))) : PointF{0, 0};
    if (!contentsNode_) return;
    SmartPtr<ParticleEffect> sparkle(
        new ParticleEffect(ParticleEffect::findLibrary("effects:particles"), utf8string("shop_sparkle")));
    sparkle->setPosition(at);
    sparkle->setBlendMode(1);
    sparkle->setScale(2.0f);
    // The effect removes itself when finished, so sparkles do not pile up in contentsNode_.
    sparkle->setRemoveWhenFinished(true);
    sparkle->play();
    contentsNode_->addChildShared(sparkle);
}
