/*
 * Turns a room object into a buyable present. setupOffer records the present's number and, while
 * it is unbought, builds a price tag carrying a label. updateAffordability then gates clicks and
 * tints the tag by the player's diamond count. onClick passes the present to the current scene
 * when that scene is a present shop, and isInside widens hit tests to include the tag.
 */
#include "game/scenes/diamond_object.h"

#include "game/progress/player.h"
#include "game/progress/presents.h"
#include "game/scenes/scene_ex.h"
#include "resources/resource_manager.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "script/script_globals.h"
#include "sprites/label.h"

namespace {

constexpr const char* kTagImage = "tag:diamond_scene";
constexpr const char* kPriceFont = "corbel_small:default";
// The price stands on the tag's label, right of the hole at its left end,
// small enough that four digits fit on it.
constexpr float kPriceHoleWidth = 22;
constexpr float kPriceSize = 26;

}  // namespace

DiamondObject::DiamondObject() {
    setLuaClass("DiamondObject");
    setClickable(false);
}

DiamondObject::~DiamondObject() = default;

void DiamondObject::setupOffer(int index) {
    presentIndex_ = index;
    // Once the label exists, a later call only updates the number, so the tag is built at most
    // once.
    if (priceLabel_) return;
    Player* player = getCurrentPlayer();
    // A bought present gets no tag and stays unclickable, as the constructor left it.
    if (player && player->hasUpgrade(Presents::presentName(index))) return;

    Kesh::ResourceManager* manager = SceneEx::resourceManager();
    const Kesh::PointF tagPos(luaMember("tagPos"));
    // A tag that exists without a label is marked obsolete before the new one replaces it.
    if (tag_) tag_->setObsolete(true);
    tag_ = new Kesh::Sprite(tagPos.x, tagPos.y, manager ? manager->getImage(kTagImage) : nullptr);
    tag_->setAnchorMode(Kesh::AnchorCenter);
    addChild(tag_.get());

    // Placed from the tag's middle, where it is anchored.
    priceLabel_ = new Kesh::Label(kPriceHoleWidth / 2, 0, manager ? manager->getFont(kPriceFont) : nullptr);
    const Kesh::LuaVar setups = Kesh::scriptGlobal("setups");
    // The shared "outline" setup is cloned onto the label only when the global setups table has
    // one; otherwise the label keeps its defaults.
    if (setups.isTable() && setups.get("outline").isTable()) priceLabel_->setup(setups.get("outline").clone());
    priceLabel_->setAnchorMode(Kesh::AnchorCenter);
    priceLabel_->setFontSize(kPriceSize);
    priceLabel_->setText(Kesh::utf8string::format("%d", Presents::priceOf(index)));
    tag_->addChild(priceLabel_.get());
    updateAffordability();
}

void DiamondObject::updateAffordability() {
    // An offer never set up (index -1) or numbered below 1 is left untouched.
    if (presentIndex_ < 1) return;
    Player* player = getCurrentPlayer();
    if (player && player->hasUpgrade(Presents::presentName(presentIndex_))) return;
    // Without a profile the count is 0, so only a price of 0 or less is affordable.
    const int tokens = player ? player->getCount(Presents::kCurrency) : 0;
    const bool affordable = tokens >= Presents::priceOf(presentIndex_);
    setClickable(affordable);
    if (tag_) tag_->setColor(affordable ? Kesh::Color(1, 1, 1, 1) : Kesh::Color(1, 1, 0, 0));
}

bool DiamondObject::onClick() {
    Kesh::Application* app = Kesh::Application::instance;
    Kesh::SceneManager* scenes = app ? app->getSceneManager().get() : nullptr;
    if (auto* shop = dynamic_cast<iPresentShop*>(scenes ? scenes->getCurrentScene() : nullptr))
        shop->selectPresent(this);
    // Answers false, so the click counts as unhandled whether or not a shop took it.
    return false;
}

bool DiamondObject::isInside(float x, float y) { return Object::isInside(x, y) || (tag_ && tag_->isInside(x, y)); }

void DiamondObject::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Object>(state, "DiamondObject", "Object");
}
