// The shop before a shift: which variation of a room's object the shop
// offers (by priority, locked groups, "createItem"), where the price tag
// goes (the preview or the room's object), prices and the tag's frame, the
// shop bar in shop layer 1 (none without the layer), the item dialog by
// blueprint (none without it), a purchase turning the preview into the
// room's object, and clearing the items with and without fading.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/sprites/sprite_ext.h"
#include "shift_fixture.h"
#include "sound_ear.h"
#include "sprites/label.h"
#include "widgets/button.h"

using namespace Kesh;

namespace {

// The bed of a room in three choices: the default, blue and gold; a plant
// that the shop sells as a whole ("upgrade").
const char* const kShopRoom =
    "{ objects = {"
    "  { name = 'bed', variations = {"
    "      { class = 'Object', upgradeGroup = 'bed', look = 'plain', tagPosition = { 5, 6 } },"
    "      { class = 'Object', upgradeGroup = 'bed', upgradeChoice = 'blue', look = 'blue', tagPosition = { 7, 8 } },"
    "      { class = 'Object', upgradeGroup = 'bed', upgradeChoice = 'gold', look = 'gold', tagPosition = { 9, 9 } },"
    "  } },"
    "  { name = 'plant', variations = {"
    "      { class = 'Object', upgradeGroup = 'plant', upgradeChoice = 'upgrade', look = 'plant',"
    "        tagPosition = { 1, 2 }, tagRotation = 0.5 } } } } }";

class GameLevelShopTest : public ShiftFixture::Test {
protected:
    void SetUp() override {
        ShiftFixture::Test::SetUp();
        registerRoomClasses();
        profile->episode = 1;
        profile->shift = 2;
        profile->shop = run(
            "return { { upgradeGroup = 'bed', selection = 'blue', price = 150 },"
            "  { upgradeGroup = 'bed', selection = 'gold', price = 300 },"
            "  { upgradeGroup = 'plant', price = 80, levelUnlock = 2 } }");
    }
    // The game layer's own children named so, each as its "look", display
    // state, alpha and (when it has one) price tag's position ("blue 1 1
    // @7,8"), sorted (the layer keeps its children in depth order).
    static std::string items(GameLevel& level, const char* name) {
        std::vector<std::string> all;
        for (GameNode* child = level.getGameLayer()->getFirstChild(); child; child = child->getNextSibling()) {
            auto* sprite = dynamic_cast<SpriteExt*>(child);
            if (!sprite || child->isObsolete() || child->getName() != name) continue;
            std::string item = LuaVar((*sprite)["look"]).toString().bytes() + " " +
                               std::to_string(sprite->getDisplayState()) + " " + std::to_string(int(sprite->color.a));
            if (GameNode* tag = child->findChildByTag(GameLevel::kShopPriceTagTag, true))
                item += " @" + std::to_string(int(tag->getX())) + "," + std::to_string(int(tag->getY()));
            all.push_back(item);
        }
        std::sort(all.begin(), all.end());
        std::string out;
        for (const std::string& item : all) out += (out.empty() ? "" : "; ") + item;
        return out;
    }
    // The game layer's own child of that name and look.
    static SpriteExt* item(GameLevel& level, const char* name, const char* look) {
        for (GameNode* child = level.getGameLayer()->getFirstChild(); child; child = child->getNextSibling()) {
            auto* sprite = dynamic_cast<SpriteExt*>(child);
            if (sprite && !child->isObsolete() && child->getName() == name &&
                LuaVar((*sprite)["look"]).toString() == look)
                return sprite;
        }
        return nullptr;
    }
    static int childCount(GameNode* node) {
        int count = 0;
        for (GameNode* child = node->getFirstChild(); child; child = child->getNextSibling()) ++count;
        return count;
    }
    int pass = 0;
};

TEST_F(GameLevelShopTest, TheOfferedVariationFollowsThePlayersChoiceOfItsGroup) {
    struct Case {
        const char* what;
        const char* selection;  // the player's choice of the bed's group
        bool flagged;
        const char* made;  // the preview's look, display state and choice appearance; "" for none
    };
    const Case cases[] = {
        {"nothing chosen: the first choice on sale, shown through the preview", "", false, "blue 2 blue"},
        {"blue chosen: the next one on sale", "blue", true, "gold 2 gold"},
        {"the last one chosen: nothing more to sell", "gold", true, ""},
    };
    SmartPtr<GameLevel> level = create("{}");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        profile->upgradeSelections["bed"] = c.selection;
        if (c.flagged) profile->flagged.insert("bed");
        SpriteExt* made = level->createShopItem(run("return (" + std::string(kShopRoom) + ").objects[1]"));
        if (!*c.made) {
            EXPECT_EQ(made, nullptr);
            continue;
        }
        ASSERT_TRUE(made);
        EXPECT_EQ(made->getName(), "bed");
        EXPECT_EQ(made->getParent(), level->getGameLayer());
        EXPECT_EQ(LuaVar((*made)["look"]).toString().bytes() + " " + std::to_string(made->getDisplayState()) + " " +
                      made->getAppearance("choice").bytes(),
                  c.made);
    }

    struct Single {
        const char* what;
        const char* description;
        const char* selection;
        int state;  // -1: nothing made
    };
    const Single singles[] = {
        {"a whole item not yet bought", "{ class = 'Object', upgradeGroup = 'plant', upgradeChoice = 'upgrade' }", "",
         1},
        {"a whole item bought", "{ class = 'Object', upgradeGroup = 'plant', upgradeChoice = 'upgrade' }", "upgrade",
         -1},
        {"a locked group", "{ class = 'Object', upgradeGroup = 'lamp', upgradeChoice = 'upgrade' }", "", -1},
        {"createItem false", "{ class = 'Object', upgradeGroup = 'plant', upgradeChoice = 'upgrade', createItem = false }",
         "", -1},
        {"a variation without its class", "{ upgradeGroup = 'plant', upgradeChoice = 'upgrade' }", "", -1},
    };
    profile->shop = run("return { { upgradeGroup = 'plant', price = 80 }, { upgradeGroup = 'lamp', levelUnlock = 3 } }");
    for (const Single& c : singles) {
        SCOPED_TRACE(c.what);
        profile->upgradeSelections["plant"] = c.selection;
        const int before = childCount(level->getGameLayer());
        SpriteExt* made = level->createShopItem(run(std::string("return { name = 'item', variations = { ") +
                                                    c.description + " } }"));
        EXPECT_EQ(made ? made->getDisplayState() : -1, c.state);
        if (!made) {
            EXPECT_EQ(childCount(level->getGameLayer()), before) << "nothing is added";
        }
    }
    EXPECT_EQ(level->createShopItem(run("return { variations = {} }")), nullptr) << "no name";

    // The first grouped variation decides: a locked group offers nothing,
    // whatever the others say.
    profile->shop = run("return { { upgradeGroup = 'lamp', levelUnlock = 3 }, { upgradeGroup = 'plant' } }");
    EXPECT_EQ(level->createShopItem(run("return { name = 'x', variations = {"
                                        "  { class = 'Object', upgradeGroup = 'lamp', upgradeChoice = 'upgrade' },"
                                        "  { class = 'Object', upgradeGroup = 'plant', upgradeChoice = 'upgrade' } } }")),
              nullptr);
}

TEST_F(GameLevelShopTest, ThePriceTagStandsOnTheObjectTheShopShows) {
    // The room has a plain bed and no plant until the shop makes one.
    run("shop = " + std::string(kShopRoom));
    run("room = { objects = { { name = 'bed', class = 'Object', upgradeGroup = 'bed', look = 'room bed',"
        "  tagPosition = { 3, 4 } } } }");
    SmartPtr<GameLevel> level = create("room");
    level->clearShopItems(false);
    level->createShopItems(run("return shop.objects"));
    // Blue is on sale: the room's bed goes transparent and the preview is
    // shown with the tag; the plant is new and shown.
    EXPECT_EQ(items(*level, "bed"), "blue 1 1 @7,8; room bed 0 0");
    EXPECT_EQ(items(*level, "plant"), "plant 1 1 @1,2");

    // The room's plant, bought before: the preview of the whole item stays
    // transparent only while nothing is chosen.
    struct Case {
        const char* selection;
        const char* shown;
    };
    for (const Case& c : {Case{"", "plant 1 0; room plant 0 1 @3,4"}, Case{"old", "plant 1 1; room plant 0 1 @3,4"}}) {
        profile->upgradeSelections["plant"] = c.selection;
        SmartPtr<GameLevel> withPlant =
            create("{ objects = { { name = 'plant', class = 'Object', upgradeGroup = 'plant', look = 'room plant',"
                   "  tagPosition = { 3, 4 } } } }");
        withPlant->createShopItems(run("return { shop.objects[2] }"));
        EXPECT_EQ(items(*withPlant, "plant"), c.shown) << "selection '" << c.selection << "'";
    }

    // The tag shows the price, in its second frame while the money is short.
    for (int money : {149, 150}) {
        profile->money = money;
        level->clearShopItems(false);
        level->createShopItems(run("return shop.objects"));
        auto* tag = dynamic_cast<Sprite*>(level->getGameLayer()->findChildByTag(GameLevel::kShopPriceTagTag, true));
        ASSERT_TRUE(tag);
        EXPECT_EQ(tag->getName(), "bed");
        EXPECT_EQ(tag->getFrame(), money < 150 ? 1 : 0) << money;
        auto* label = dynamic_cast<Label*>(tag->getFirstChild());
        ASSERT_TRUE(label);
        EXPECT_EQ(label->getText(), "150");
    }
}

TEST_F(GameLevelShopTest, PricesComeFromTheFirstOfferThatFitsTheChoice) {
    SmartPtr<GameLevel> level = create("{}");
    profile->shop = run("return { { upgradeGroup = 'bed', selection = 'blue', price = 150 },"
                        "  { upgradeGroup = 'bed', price = 90 }, { upgradeGroup = 'bed', selection = 'gold', price = 300 },"
                        "  { upgradeGroup = 'rug' }, 'not an offer' }");
    struct Case {
        const char* group;
        const char* choice;
        int price;
    };
    for (const Case& c : {Case{"bed", "blue", 150}, Case{"bed", "gold", 90}, Case{"bed", "", 150},
                          Case{"rug", "red", 0}, Case{"lamp", "", 0}})
        EXPECT_EQ(level->getUpgradePrice(c.group, c.choice), c.price) << c.group << " " << c.choice;
    profile->shop = LuaVar();
    EXPECT_EQ(level->getUpgradePrice("bed", "blue"), 0) << "no shop";
}

TEST_F(GameLevelShopTest, TheBarGoesIntoTheShopLayerWithTheShiftsNumberAndTheMoney) {
    profile->money = 2500;
    scene->getLuaTable()["shopBar"] = run(
        "return { class = 'Sprite', name = 'shop_bar', children = {"
        "  { class = 'Label', name = 'episode_shop_text' }, { class = 'Label', name = 'episode_shop_value' },"
        "  { class = 'Label', name = 'shop_money' } } }");
    run("texts = texts or {}; texts.EPISODE = 'EPISODE'");
    SmartPtr<GameLevel> level = create(kShopRoom);
    ASSERT_TRUE(level->getShopBar());
    EXPECT_EQ(level->getShopBar()->getParent(), level->getShopLayer1());
    EXPECT_EQ(level->getPhase(), GameLevel::kPhaseShop);
    EXPECT_EQ(dynamic_cast<Label*>(level->findChild("episode_shop_value", true))->getText(), "2");
    ASSERT_TRUE(level->getShopMoneyLabel());
    EXPECT_EQ(level->getShopMoneyLabel()->getText(), "2500") << "no grouping yet";
    EXPECT_EQ(items(*level, "bed"), "blue 1 1 @7,8; plain 0 0") << "the shop's items are up";

    // A guest room has no shop layer, so no bar.
    profile->roomException = "beach";
    SmartPtr<GameLevel> guest = create(kShopRoom);
    EXPECT_FALSE(guest->getShopBar());
}

TEST_F(GameLevelShopTest, ABuyMakesThePreviewTheRoomsObjectAndTheShopIsRebuilt) {
    LevelFixture::SoundEar ear(app, {"buy_an_upgrade"});
    profile->money = 2500;
    scene->getLuaTable()["shopBar"] = run("return { class = 'Label', name = 'shop_money' }");
    run("room = " + std::string(kShopRoom) + "; room.levelAppearance = 'night'");
    SmartPtr<GameLevel> level = create("room");
    // The shop's bed preview and the marker of the group in shop layer 2.
    SmartPtr<Sprite> marker(new Sprite(0, 0, nullptr));
    marker->setName("bed");
    level->getShopLayer2()->addChild(marker.get());
    ASSERT_EQ(items(*level, "bed"), "blue 1 1 @7,8; plain 0 0");
    SmartPtr<GameNode> oldBed(item(*level, "bed", "plain"));

    // The item dialog records the purchase, then tells the level.
    profile->money -= 150;
    profile->upgradeSelections["bed"] = "blue";
    profile->flagged.insert("bed");
    profile->states["bed/blue"] = 2;
    EXPECT_EQ(ear.heard(), "");
    level->onShopItemBought("bed", "bed", "blue");
    EXPECT_EQ(ear.heard(), "buy_an_upgrade;") << "the player hears the purchase";

    EXPECT_TRUE(oldBed->isObsolete());
    EXPECT_TRUE(marker->isObsolete());
    SpriteExt* bought = item(*level, "bed", "blue");
    ASSERT_TRUE(bought);
    EXPECT_EQ(bought->getDisplayState(), 0) << "the room's object now";
    EXPECT_EQ(LuaVar((*bought)["showBoughtEffect"]).toInt(), 2);
    EXPECT_EQ(bought->getAppearance("night"), "night");
    // Gold is on sale now, over the blue bed.
    EXPECT_EQ(items(*level, "bed"), "blue 0 0; gold 1 1 @9,9");
    EXPECT_EQ(level->getShopMoneyLabel()->getText(), utf8string::fromIntGrouped(2350, getDigitGroupingSymbol()));
    EXPECT_EQ(profile->trophiesChecked, "4;");
}

TEST_F(GameLevelShopTest, ClearingRemovesPreviewsAndFadesTheShownOnesWhenAnimated) {
    SmartPtr<GameLevel> level = create(kShopRoom);
    ASSERT_EQ(items(*level, "bed"), "blue 1 1 @7,8; plain 0 0");
    SmartPtr<GameNode> preview(item(*level, "bed", "blue"));
    auto* shown = dynamic_cast<Object*>(preview.get());
    shown->mirrorHighlightState(1);

    level->clearShopItems(true);
    EXPECT_EQ(shown->getHighlightState(), 0);
    EXPECT_FALSE(preview->isObsolete()) << "the shown preview fades first";
    EXPECT_FALSE(preview->findChildByTag(GameLevel::kShopPriceTagTag, true)) << "its tag is no longer tagged";
    scene->getModifierRoot()->tickChildren(500, ++pass);
    scene->getModifierRoot()->tickChildren(16, ++pass);
    EXPECT_TRUE(preview->isObsolete());
    // The room's own bed stays, seen again.
    EXPECT_EQ(items(*level, "bed"), "plain 0 1");

    // Without animation, previews in either display state go at once.
    level->createShopItems(run("return (" + std::string(kShopRoom) + ").objects"));
    ASSERT_EQ(items(*level, "plant"), "plant 1 1 @1,2");
    level->clearShopItems(false);
    EXPECT_EQ(items(*level, "bed"), "plain 0 1");
    EXPECT_EQ(items(*level, "plant"), "");
}

TEST_F(GameLevelShopTest, TheItemDialogOpensOnlyFromItsBlueprint) {
    SmartPtr<GameLevel> level = create("{}");
    const int before = scene->getDialogs().size();
    ASSERT_TRUE(run("return dialogs.shop_item == nil").toBool());
    level->openShopItemDialog("bed");
    EXPECT_EQ(scene->getDialogs().size(), before) << "no blueprint, no dialog";
    run("dialogs.shop_item = { class = 'Dialog', name = 'item' }");
    level->openShopItemDialog("bed");
    EXPECT_EQ(scene->getDialogs().size(), before + 1);
}

}  // namespace
