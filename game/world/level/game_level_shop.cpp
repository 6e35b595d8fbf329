// GameLevel's shop before the shift: the shop bar, the items that stand for
// the room's upgrades (each a preview of the variation on offer, or the
// room's own object, with a clickable focus overlay and a price tag), the
// item dialog they open, and what a purchase changes in the room.
//
// A room's "objects" describe its objects with variations, one a choice of
// an upgrade group; the player's record of the group holds the chosen
// choice. Display states of the previews: 1 shown, 2 made transparent; the
// room's own objects are at 0.

#include "files/data_manager.h"
#include "game/world/level/game_level.h"
#include "game/world/level/level_profile.h"
#include "game/world/level/level_scene.h"
#include "game/world/objects/object.h"
#include "game/world/objects/object_button.h"
#include "media/particles/modifier_particles.h"
#include "media/particles/particle_effect.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_blink.h"
#include "modifiers/modifier_delay.h"
#include "modifiers/anim_tree.h"
#include "resources/resource_manager.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_geometry.h"
#include "script/lua_state.h"
#include "script/object_factory.h"
#include "script/script_globals.h"
#include "sprites/label.h"
#include "widgets/button.h"

using namespace Kesh;

namespace {

// The trophy kind of the shop's purchases.
constexpr int kShoppingTrophy = 4;
// How long overlays, tags and previews fade out when the shop closes.
constexpr int kShopFadeMs = 500;

// Returns the current scene of the application's scene manager, or nullptr when there is no
// application or no scene manager. Callers check for null before they connect the bar's commands
// or open a dialog.
Scene* shopScene() {
    Application* app = Application::instance;
    return app && app->getSceneManager() ? app->getSceneManager()->getCurrentScene() : nullptr;
}

// The cast gives nullptr when the found node has another type. Each caller therefore handles a
// node of the wrong type the same way as a missing one.
template <typename T>
T* shopFind(const GameLevel& level, const char* name) {
    return dynamic_cast<T*>(level.findChild(name, true));
}

// Any value that is not a string reads as empty. A nil or numeric group or choice therefore
// compares equal to an empty one.
utf8string shopString(const LuaVar& value) { return value.isString() ? value.toString() : utf8string(); }

// The first child with the tag that is not obsolete: the direct children
// first, then each child's subtree in turn.
GameNode* shopTagged(GameNode* node, int tag) {
    // Only the match test skips obsolete nodes. The second loop still searches an obsolete child's
    // subtree. Because clearShopItems also resets the tag to 0, an overlay already being removed
    // is not found again.
    for (GameNode* child = node->getFirstChild(); child; child = child->getNextSibling())
        if (!child->isObsolete() && child->getTag() == tag) return child;
    for (GameNode* child = node->getFirstChild(); child; child = child->getNextSibling())
        if (GameNode* found = shopTagged(child, tag)) return found;
    return nullptr;
}

// The node goes at once, or fades out first (in a new animation of the
// current scene; at once without one).
void shopRemove(GameNode* node, bool animated) {
    if (animated)
        if (const ModifierPtr animation = newSceneAnimation(utf8string())) {
            // The fade to alpha 0 and the marking as obsolete are chained on one animation, so the
            // node disappears only after it has faded.
            animation->add(ModifierAlpha::create(node, 0.0f, kShopFadeMs))->add(makeModifierObsolete(node));
            return;
        }
    node->setObsolete(true);
}

// A numbered choice: shown as itself in the shop.
bool isNumberedChoice(const utf8string& choice) {
    return choice == "upgrade" || choice == "1" || choice == "2" || choice == "3" || choice == "4";
}

}  // namespace

// --- the bar ------------------------------------------------------------------------------------

void GameLevel::createShopBar(const LuaVar& description) {
    // The old bar is dropped and all three cached pointers are reset before anything else. An
    // early return therefore leaves no stale continue button or money label.
    if (shopBar_) shopBar_->setObsolete(true);
    shopBar_ = nullptr;
    shopContinue_ = nullptr;
    shopMoney_ = nullptr;
    // A level without the shop's layer has nowhere to show a bar.
    if (!shopLayer1_) return;
    Application* app = Application::instance;
    // The bar is built by the object factory from the Lua table. Without a factory, or when the
    // description is not a table, there is no bar and the method stops.
    if (app && app->getObjectFactory() && description.isTable())
        shopBar_ = app->getObjectFactory()->createFromTable<GameNode>(description);
    if (!shopBar_) return;
    shopLayer1_->addChild(shopBar_.get());
    if (Scene* scene = shopScene()) scene->connectCommands(shopBar_.get());

    LevelProfile* profile = LevelProfile::current();
    // story starts as true and is read after shiftNumberShown to choose between the "EPISODE" and
    // "CHALLENGE" texts.
    bool story = true;
    const int number = shiftNumberShown(story);
    if (Label* text = shopFind<Label>(*this, "episode_shop_text")) text->setText(appText(story ? "EPISODE" : "CHALLENGE"));
    if (Label* value = shopFind<Label>(*this, "episode_shop_value")) value->setText(utf8string::format("%d", number));

    // The bar and title images are looked up per room. For room "attic" the bar image is
    // "attic_bar:shop". When no such image is listed, the sprite keeps the image it has.
    const utf8string room = profile ? profile->getRoom() : utf8string();
    if (Sprite* gui = shopFind<Sprite>(*this, "shop_gui"))
        if (std::shared_ptr<Image> image = SpriteExt::imageIfListed(room + "_bar:shop")) gui->setImage(image);
    if (Sprite* title = shopFind<Sprite>(*this, "shop_text"))
        if (std::shared_ptr<Image> image = SpriteExt::imageIfListed(room + "_title:shop")) title->setImage(image);

    shopContinue_ = shopFind<Button>(*this, "shop_continue");
    shopMoney_ = shopFind<Label>(*this, "shop_money");
    // The money is shown here as a plain integer, and as 0 without a profile. After a purchase it
    // is shown with digit grouping.
    if (shopMoney_) shopMoney_->setText(utf8string::format("%d", profile ? profile->getMoney() : 0));
}

// --- entering the shop ------------------------------------------------------------------------

void GameLevel::enterShopMode() {
    // The previous items are removed at once, without a fade, before the new ones are built.
    clearShopItems(false);
    Application* app = Application::instance;
    Sprite* mode = shopFind<Sprite>(*this, "shop_mode");
    GameNode* money = findChild("shop_money", true);
    // Animation modifiers on the mode sprite and the money label are removed, so no running
    // animation changes them after they are reset here.
    for (GameNode* node : {static_cast<GameNode*>(mode), money})
        if (node && app && app->getAnimTree()) app->getAnimTree()->removeModifiersOf(node);
    if (mode) {
        if (std::shared_ptr<Image> image = SpriteExt::imageIfListed("shop_mode:shop")) mode->setImage(image);
        mode->setTag(1);
    }
    if (money) money->setVisible(true);
    // The items come from the level's "objects" member. layout() runs afterwards because the items
    // have just been added.
    createShopItems((*this)["objects"]);
    layout();
}

// --- the items ----------------------------------------------------------------------------------

void GameLevel::clearShopItems(bool animated) {
    // Without a game layer there are no items to clear, so only the list of hidden room objects is
    // dropped.
    if (!gameLayer_) {
        shopHidden_.clear();
        return;
    }
    // The children are gathered into strong references first. The walk is then not affected by
    // what the loop does to each child.
    std::vector<SmartPtr<GameNode>> children;
    for (GameNode* child = gameLayer_->getFirstChild(); child; child = child->getNextSibling())
        children.emplace_back(child);
    for (const SmartPtr<GameNode>& child : children) {
        // An object whose highlight state is 1 is set back to 0.
        if (auto* object = dynamic_cast<Object*>(child.get()); object && object->getHighlightState() == 1)
            object->mirrorHighlightState(0);
        // The overlay's input is switched off so it cannot be clicked while it fades. Its tag is
        // cleared so a later search does not find it again.
        if (GameNode* overlay = shopTagged(child.get(), kShopOverlayTag)) {
            if (auto* listener = dynamic_cast<iInputListener*>(overlay)) listener->setInputActive(false);
            overlay->setTag(0);
            shopRemove(overlay, animated);
        }
        if (GameNode* tag = shopTagged(child.get(), kShopPriceTagTag)) {
            tag->setTag(0);
            shopRemove(tag, animated);
        }
        // Display state 0 marks the room's own objects, which stay. A shown preview (state 1)
        // fades when animated. A transparent preview (state 2), or any preview when not animated,
        // goes at once.
        auto* sprite = dynamic_cast<SpriteExt*>(child.get());
        const int state = sprite ? sprite->getDisplayState() : 0;
        if (state == 0) continue;
        if (state == 1 && animated) {
            // Clearing IgnoreParentsAlpha on the preview's children lets them follow the preview's
            // alpha while it fades.
            for (GameNode* c = child->getFirstChild(); c; c = c->getNextSibling())
                if (auto* s = dynamic_cast<Sprite*>(c)) s->setFlag(IgnoreParentsAlpha, false);
            shopRemove(child.get(), true);
        } else {
            child->setObsolete(true);
        }
    }
    // Hidden room objects are restored only if they are still alive, not obsolete and still at
    // display state 0. They fade back to alpha 1, or are set to 1 at once when there is no
    // animation.
    for (const WeakRef<SpriteExt>& hidden : shopHidden_) {
        SmartPtr<SpriteExt> object = hidden.lock();
        if (!object || object->isObsolete() || object->getDisplayState() != 0) continue;
        const ModifierPtr animation = animated ? newSceneAnimation(utf8string()) : nullptr;
        if (animation)
            animation->add(ModifierAlpha::create(object.get(), 1.0f, kShopFadeMs));
        else
            object->setAlpha(1);
    }
    shopHidden_.clear();
}

void GameLevel::createShopItems(const LuaVar& objects) {
    if (!objects.isTable()) return;
    LevelProfile* profile = LevelProfile::current();
    for (auto it = objects.begin(); !it.atEnd(); ++it) {
        const LuaVar entry = it.value;
        // Entries without a non-empty string name are skipped.
        if (!entry.isTable() || !entry.get("name").isString() || entry.get("name").toString().empty()) continue;
        const utf8string name = entry.get("name").toString();
        // The room's node of the same name is held before createShopItem builds the preview under
        // that name.
        SmartPtr<GameNode> existing(findNode(name, false));
        // createShopItem gives nullptr for a locked group, for no fitting variation, or when
        // "createItem" is false.
        SmartPtr<SpriteExt> item(createShopItem(entry));
        if (!item) continue;
        const utf8string group = shopString((*item)["upgradeGroup"]);
        // selection is the player's recorded choice for the group. It is empty when there is no
        // group or no profile.
        const utf8string selection = !group.empty() && profile ? profile->getUpgradeSelection(group) : utf8string();
        const utf8string choice = shopString((*item)["upgradeChoice"]);

        auto* room = dynamic_cast<SpriteExt*>(existing.get());
        SpriteExt* target = item.get();
        // When the room has a separate object: if the choice matches the selection, the room
        // object already shows the choice and takes the overlay and tag. For "upgrade", the room
        // object takes them and the preview turns transparent while nothing is selected. Otherwise
        // the room object is hidden and remembered for restoring. For example, selection "2" with
        // choice "3" hides the room object and shows the preview of "3".
        if (room && room != item.get()) {
            if (choice == selection) {
                target = room;
            } else if (choice == "upgrade") {
                target = room;
                if (selection.empty()) item->setAlpha(0);
            } else {
                room->setAlpha(0);
                shopHidden_.pushBack(WeakRef<SpriteExt>(room));
                item->setDisplayState(1);
            }
        } else {
            item->setDisplayState(1);
        }
        target->setFlag(ColorChildren, true);

        // The focus overlay: a button standing for the target.
        if (std::shared_ptr<Image> focus = SpriteExt::imageIfListed(target->getBase() + "_focus:" + target->getSection())) {
            auto* object = dynamic_cast<Object*>(target);
            SmartPtr<ObjectButton> overlay(new ObjectButton(object));
            // The overlay's centre anchor sits at half the target's width and height, so it is
            // centred on the target.
            overlay->setPosition(PointF(target->getWidth() * 0.5f, target->getHeight() * 0.5f));
            overlay->setImage(focus);
            overlay->setFlag(IgnoreParentsAlpha, true);
            overlay->setSoundId("click", "button:sound");
            overlay->setAnchorMode(AnchorCenter);
            overlay->setTag(kShopOverlayTag);
            overlay->setName(group);
            // The weak reference makes a click after the level is gone do nothing.
            WeakRef<GameLevel> self(this);
            setLuaFunction(overlay->getOnClick(), [self, group]() {
                if (SmartPtr<GameLevel> level = self.lock()) level->openShopItemDialog(group);
            });
            target->addChild(overlay.get());
        }

        // The price tag.
        const LuaVar tagPosition = (*target)["tagPosition"];
        // A target without a "tagPosition" table gets no price tag, and the rest of the loop body
        // is skipped.
        if (!tagPosition.isTable()) continue;
        const int price = getUpgradePrice(group, choice);
        SmartPtr<Sprite> tag(new Sprite(0, 0, SpriteExt::imageIfListed("label:shop")));
        tag->setPosition(pointFromLua(tagPosition));
        tag->setTag(kShopPriceTagTag);
        tag->setName(group);
        tag->setAnchorMode(AnchorLeft);
        tag->setFlag(IgnoreParentsAlpha, true);
        const LuaVar rotation = (*target)["tagRotation"];
        tag->setRotation(rotation.isNumber() ? float(rotation.toNumber()) : 0.0f);
        target->addChild(tag.get());
        SmartPtr<Label> label(new Label(0, 0));
        Application* app = Application::instance;
        if (app && app->getResourceManager()) label->setFont(app->getResourceManager()->getFont("corbel_small:default"));
        if (const LuaVar setup = scriptGlobal("setups").get("txt_price_label"); setup.isTable())
            label->setup(setup.clone());
        label->setText(utf8string::format("%d", price));
        tag->addChild(label.get());
        // The tag uses frame 1 when the player cannot afford the price, for example money 40
        // against price 50. It uses frame 0 otherwise, or when there is no profile.
        tag->setFrame(profile && profile->getMoney() < price ? 1 : 0);
    }
}

SpriteExt* GameLevel::createShopItem(const LuaVar& description) {
    if (!description.isTable() || !description.get("name").isString()) return nullptr;
    LevelProfile* profile = LevelProfile::current();
    // useDefault stays true until a group record says otherwise. haveRecord is set by the first
    // passing variation that names a group. bestState defaults to 2.
    bool useDefault = true, haveRecord = false;
    utf8string group, selection;
    bool flag = false;
    LuaVar best;
    int bestPriority = 0, bestState = 2;
    utf8string bestKey;

    const LuaVar variations = description.get("variations");
    int count = 0;
    // The count is taken before the main loop because "single" depends on there being exactly one
    // variation.
    if (variations.isTable())
        for (auto it = variations.begin(); !it.atEnd(); ++it) ++count;
    if (variations.isTable()) {
        for (auto it = variations.begin(); !it.atEnd(); ++it) {
            const LuaVar v = it.value;
            if (!v.isTable() || !v.get("class").isString() || !upgrades().passesShowRules(v)) continue;
            // The group and the player's record come from the first passing variation that names a
            // group. Groups named by later variations are not read.
            if (!haveRecord) {
                const utf8string g = shopString(v.get("upgradeGroup"));
                if (!g.empty()) {
                    // A locked group offers nothing of the object.
                    if (!upgrades().isGroupUnlocked(g)) return nullptr;
                    group = g;
                    haveRecord = true;
                    selection = profile ? profile->getUpgradeSelection(g) : utf8string();
                    flag = profile && profile->getUpgradeFlag(g);
                    useDefault = selection.empty() || selection == "default";
                }
            }
            // key is the group's next selection; group may still be empty here. A variation with
            // an empty key is skipped.
            const utf8string key = upgrades().getNextSelection(group);
            if (key.empty()) continue;
            const utf8string choice = shopString(v.get("upgradeChoice"));
            const bool single = (choice.empty() || choice == "upgrade" || choice == "default") && count == 1;
            bool numbered = isNumberedChoice(choice);
            // Priorities are: 8 for a single variation while the default is in use, 4 when the
            // choice equals the next selection, 2 when it equals the player's selection, and 1 for
            // a single variation with the group's flag set. Before a group record exists, only
            // priority 8 qualifies.
            int priority = 0;
            if (useDefault && single) {
                priority = 8;
            } else if (!haveRecord) {
                continue;
            } else if (!choice.empty() && choice == key) {
                priority = 4;
            } else if (selection == choice) {
                priority = 2;
                numbered = false;
            } else if (single && flag) {
                priority = 1;
                numbered = false;
            } else {
                continue;
            }
            // Only a strictly higher priority replaces the best, so ties keep the earlier
            // variation. Once something is selected, only a variation whose choice is the next key
            // can win. With selection "1" and key "2", variation "2" (priority 4) is taken and
            // variation "1" (priority 2) is rejected.
            if ((best.isNil() || priority > bestPriority) && (selection.empty() || choice == key)) {
                best = v;
                bestPriority = priority;
                bestKey = key;
                // State 1 applies only to numbered choices that kept their flag, which means
                // priority 8 or 4. Every other winner gets state 2.
                bestState = numbered ? 1 : 2;
            }
        }
    }
    // Only an explicit false "createItem" suppresses the item; a missing value allows it.
    if (!best.isTable() || (best.get("createItem").isBoolean() && !best.get("createItem").toBool())) return nullptr;

    SmartPtr<SpriteExt> object = createObject(best, description.get("name").toString());
    if (!object) return nullptr;
    object->setDisplayState(bestState);
    object->setAppearance("choice", bestKey, 1024);
    upgrades().place(object, best);
    return object.get();
}

int GameLevel::getUpgradePrice(const utf8string& group, const utf8string& choice) {
    LevelProfile* profile = LevelProfile::current();
    const LuaVar offers = profile ? profile->getCurrentShopDesc() : LuaVar();
    if (!offers.isTable()) return 0;
    for (auto it = offers.begin(); !it.atEnd(); ++it) {
        const LuaVar offer = it.value;
        if (!offer.isTable() || shopString(offer.get("upgradeGroup")) != group) continue;
        const utf8string selection = shopString(offer.get("selection"));
        // The first offer for the group wins if its selection is empty, matches the choice, or the
        // choice itself is empty. The price is 0 when no offer fits, there is no profile, or the
        // price is not a number. An offer for selection "2" does not price choice "3".
        if (choice.empty() || selection.empty() || selection == choice) {
            const LuaVar price = offer.get("price");
            return price.isNumber() ? price.toInt() : 0;
        }
    }
    return 0;
}

void GameLevel::openShopItemDialog(const utf8string& group) {
    Scene* scene = shopScene();
    Dialog* dialog = scene ? scene->createDialogByName("shop_item") : nullptr;
    // A scene without the blueprint has no item dialog to show.
    if (!dialog) return;
    // A strong reference holds the dialog while its group is set and the scene adds it.
    SmartPtr<Dialog> held(dialog);
    // The group is set only when the dialog is a LevelShopItemDialog.
    if (auto* item = dynamic_cast<LevelShopItemDialog*>(dialog)) item->setUpgradeGroup(group);
    scene->addDialog(held);
}

// --- the purchase ------------------------------------------------------------------------------

void GameLevel::onShopItemBought(const utf8string& group, const utf8string& itemText, const utf8string& choice) {
    (void)itemText;
    (void)choice;
    LevelProfile* profile = LevelProfile::current();
    const utf8string appearance = shopString((*this)["levelAppearance"]);
    if (gameLayer_) {
        // The group's sprites are gathered first, so the loop below can change and remove them
        // without disturbing the walk.
        std::vector<SmartPtr<SpriteExt>> members;
        for (GameNode* child = gameLayer_->getFirstChild(); child; child = child->getNextSibling())
            if (auto* sprite = dynamic_cast<SpriteExt*>(child); sprite && shopString((*sprite)["upgradeGroup"]) == group)
                members.emplace_back(sprite);
        // bought is the upgrade state of the newly recorded selection. It is written into each
        // member's "showBoughtEffect".
        const int bought = profile ? profile->getUpgradeState(group, profile->getUpgradeSelection(group)) : 0;
        for (const SmartPtr<SpriteExt>& sprite : members) {
            (*sprite)["showBoughtEffect"].assignNumber(bought);
            // Previews (states 1 and 2) become room objects at state 0 and take the level's
            // appearance when one is set. The group's existing room objects at state 0 are marked
            // obsolete, so the bought preview replaces them.
            if (sprite->getDisplayState() == 1 || sprite->getDisplayState() == 2) {
                sprite->setDisplayState(0);
                if (!appearance.empty()) sprite->setAppearance(appearance, appearance, 0);
            } else {
                sprite->setObsolete(true);
            }
        }
    }
    if (shopLayer2_)
        if (GameNode* node = shopLayer2_->findChild(group, true)) node->setObsolete(true);
    if (shopMoney_)
        shopMoney_->setText(utf8string::fromIntGrouped(profile ? profile->getMoney() : 0, getDigitGroupingSymbol()));
    refreshShop(group);
    if (profile) profile->checkTrophyProgress(kShoppingTrophy, true);
}

void GameLevel::refreshShop(const utf8string& group) {
    // The items are rebuilt at once from "objects", so the prices, tags and previews reflect the
    // new selection.
    clearShopItems(false);
    createShopItems((*this)["objects"]);
    ::playSound("buy_an_upgrade:sound", 1.0f, 0.0f, 1.0f);
    if (!gameLayer_) return;
    for (GameNode* child = gameLayer_->getFirstChild(); child; child = child->getNextSibling()) {
        auto* sprite = dynamic_cast<Sprite*>(child);
        if (!sprite || child->isObsolete() || shopString((*sprite)["upgradeGroup"]) != group) continue;
        // Each remaining sprite of the group gets a copy of itself as a child. The copy sits at
        // the child's origin with scale 1 and starts invisible.
        SmartPtr<Sprite> copy(new Sprite(*sprite));
        copy->blendMode = 1;
        copy->setPosition(PointF(0, 0));
        copy->setScale(1.0f);
        copy->setAlpha(0);
        child->addChild(copy.get());
        const ModifierPtr animation = newSceneAnimation(utf8string());
        // Without an animation the copy is removed at once.
        if (!animation) {
            copy->setObsolete(true);
            continue;
        }
        // The chain is: a blink of the copy, then the "bought_level_item" particle effect at the
        // sprite's centre, then a second blink, then removal of the copy.
        ModifierPtr step = animation->add(ModifierBlink::create(copy.get(), 0.0f, 1.0f, 100, 100, 0, 0, 4));
        step = step->add(makeModifierParticles(child, ParticleEffect::findLibrary("effects:particles"),
                                               "bought_level_item", sprite->getWidth() * 0.5f,
                                               sprite->getHeight() * 0.5f, 2.0f));
        step = step->add(ModifierBlink::create(copy.get(), 0.0f, 1.0f, 100, 100, 0, 0, 1));
        step->add(makeModifierObsolete(copy.get()));
    }
}
