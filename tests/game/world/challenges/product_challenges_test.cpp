// The tray and product kinds, driven by the level's real tray: products
// made by the heroine's queue, discarded (removeProduct) or delivered to a
// patient (removeProductsToTarget), the shift's clock ticking, the stock
// and restock news and the level's "challenge" trigger.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/world/challenges/challenge_kinds_fixture.h"
#include "game/world/challenges/products/broken_tray_challenge.h"
#include "game/world/challenges/products/fresh_products_challenge.h"
#include "game/world/challenges/products/tray_products.h"
#include "game/world/stations/tray.h"
#include "sprites/sprite.h"

using namespace Kesh;

namespace {

// Drives the tray and product kinds through the level's own tray. Products are made by the
// heroine's queue, removed singly or in a batch, and read back by name, child count and age.
class ProductChallengesTest : public ChallengeKindsTest {
protected:
    // A shift of that kind whose clock runs for a minute.
    void beginWith(const std::string& setup, const std::string& more = "") {
        // Extra level text, such as the product settings, is appended after a comma only when it
        // is given.
        begin(setup, "values = { closeDelay = 60000 }" + (more.empty() ? "" : ", " + more));
        tray = dynamic_cast<Tray*>(level->findObject("tray", true));
        ASSERT_TRUE(tray);
        ASSERT_EQ(TrayProducts::defaultTray(), tray);
        LuaVar globals = run("return _G");
        globals["theTray"] = tray->getLuaTable();
    }
    Sprite* make(const char* name) {
        Sprite* product = tray->findQueue(level->getHero())->createProductSprite(name, LuaVar());
        EXPECT_TRUE(product) << name;
        return product;
    }
    void makeAll(const std::vector<const char*>& names) {
        for (const char* name : names) make(name);
    }
    // The nth product (from 0) leaves the tray: thrown away, or served.
    void discard(int n) { tray->removeProduct(tray->getProducts()[n].get()); }
    // All the chosen products go to the couch in a single removeProductsToTarget call, which the
    // serving kind treats as one step.
    void deliver(std::initializer_list<int> indices) {
        KeshVector<SmartPtr<Sprite>> served;
        for (int n : indices) served.pushBack(tray->getProducts()[n]);
        tray->removeProductsToTarget(served, station("couch"));
    }
    // Each name is two characters long, so "#a#b" lists two products, and the broken tray test
    // divides the length by 2 to count them.
    std::string names() const {
        std::string text;
        for (const SmartPtr<Sprite>& product : tray->getProducts()) text += product->getName().bytes();
        return text;
    }
    // A blink added over the tray shows up here as one more child node.
    int children() const {
        int count = 0;
        for (GameNode* child = tray->getFirstChild(); child; child = child->getNextSibling()) ++count;
        return count;
    }
    int age(int n) const { return int(tray->getProducts()[n]->getLuaTable().get("freshTimer").toNumber()); }

    Tray* tray = nullptr;
};

TEST_F(ProductChallengesTest, WhatIsPutOnTheTrayCountsOrFails) {
    struct Case {
        const char* setup;
        std::vector<const char*> made;
        int progress;
        bool completes, fails;
    };
    // Only #a counts toward CreateXProducts. Three products fill OnlyProductsOnTray's tray of
    // three and fail it. #a made twice in a row fails DontMakeXSame, while #a, #b, #a does not.
    const std::vector<Case> cases = {
        {"{ class = 'CreateXProductsChallenge', id = '#a', goal = 2 }", {"#a", "#b"}, 1, false, false},
        {"{ class = 'CreateXProductsChallenge', id = '#a', goal = 2, failable = true, bar = false }", {"#a", "#b", "#a"}, 2,
         true, false},
        {"{ class = 'OnlyProductsOnTray', goal = 3 }", {"#a", "#b"}, 0, false, false},
        {"{ class = 'OnlyProductsOnTray', goal = 3 }", {"#a", "#b", "#c"}, 0, false, true},
        {"{ class = 'DontMakeXSameProductsInARowChallenge' }", {"#a", "#b", "#a"}, 0, false, false},
        {"{ class = 'DontMakeXSameProductsInARowChallenge' }", {"#b", "#a", "#a"}, 0, false, true},
    };
    for (const Case& c : cases) {
        std::string made;
        for (const char* name : c.made) made += name;
        SCOPED_TRACE(std::string(c.setup) + " " + made);
        level = nullptr;
        beginWith(c.setup);
        makeAll(c.made);
        EXPECT_EQ(challenge->getProgress(), c.progress);
        EXPECT_EQ(completed(), c.completes);
        EXPECT_EQ(failed(), c.fails);
    }
    // Only a full tray fails: one taken off makes room again.
    level = nullptr;
    beginWith("{ class = 'OnlyProductsOnTray', goal = 3 }");
    makeAll({"#a", "#b"});
    // Discarding one of the two leaves room, so the third product does not fill the tray.
    discard(0);
    make("#c");
    EXPECT_FALSE(failed());
}

TEST_F(ProductChallengesTest, EverySecondProductServedWithoutOneMadeBetweenCounts) {
    beginWith("{ class = 'ServeTwoPatientsFromSingleTrayChallenge', goal = 5 }");
    makeAll({"#a", "#b", "#c"});
    // Serving #a and then #b with nothing made between counts once. #c followed by #d does not
    // count, because #d was made after #c was served.
    deliver({0});
    deliver({0});
    EXPECT_EQ(challenge->getProgress(), 1);
    deliver({0});
    make("#d");
    deliver({0});
    EXPECT_EQ(challenge->getProgress(), 1) << "a product made in between";
    makeAll({"#e", "#f", "#g"});
    // #e is discarded rather than served, and #f and #g are then served together in one call,
    // which counts.
    discard(0);
    deliver({0, 1});
    EXPECT_EQ(challenge->getProgress(), 2) << "two taken by one step; a discard is no serving";
}

TEST_F(ProductChallengesTest, AProductThrownAwayOrLeftOnTheTrayAtTheCloseFails) {
    struct Case {
        const char* kind;
        const char* how;  // "served", "discarded", "left" (on the tray at the close), "empty" (at the close)
        bool fails, completes;
    };
    // NoMistakes fails only on a discard. EmptyTray also fails when a product is still on the tray
    // at the close, and completes when the close finds the tray empty.
    const std::vector<Case> cases = {
        {"NoMistakesChallenge", "served", false, false},   {"NoMistakesChallenge", "discarded", true, false},
        {"EmptyTrayChallenge", "served", false, false},    {"EmptyTrayChallenge", "discarded", true, false},
        {"EmptyTrayChallenge", "left", true, false},       {"EmptyTrayChallenge", "empty", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.how);
        level = nullptr;
        beginWith(std::string("{ class = '") + c.kind + "' }");
        make("#a");
        const std::string how = c.how;
        if (how == "served" || how == "empty") deliver({0});
        if (how == "discarded") discard(0);
        if (how == "left" || how == "empty") challenge->onShiftClosed();
        EXPECT_EQ(failed(), c.fails);
        EXPECT_EQ(completed(), c.completes);
    }
}

TEST_F(ProductChallengesTest, RestocksCountAndOnlyALoweredStockBelowTheGoalFails) {
    beginWith("{ class = 'RestockProductsChallenge', goal = 3 }");
    // Two restocks, one with a name and count and one with no arguments, each add 1.
    run("challengeManager:onRestock('jar', 4) challengeManager:onRestock()");
    EXPECT_EQ(challenge->getProgress(), 2);

    struct Case {
        int stock, change;
        bool fails;
    };
    // Only a lowering that leaves the stock below the goal of 2 fails. Stock 1 after -1 fails;
    // stock 1 after +1, stock 2 after -1, and stock 0 with no change do not.
    for (const Case& c : std::vector<Case>{{1, -1, true}, {1, 1, false}, {2, -1, false}, {0, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.stock) + " " + std::to_string(c.change));
        level = nullptr;
        beginWith("{ class = 'MinimumStockChallenge', goal = 2 }");
        challenge->onStockChanged("jar", c.stock, c.change);
        EXPECT_EQ(failed(), c.fails);
    }
}

TEST_F(ProductChallengesTest, ProductsOfTheWatchedCategoriesSpoilWhileTheClockRuns) {
    const std::string settings = "productSettings = { ['#a'] = { category = 'cold' }, ['#b'] = { category = 'hot' } }";
    beginWith("{ class = 'FreshProductsChallenge', goal = 20 }", settings);
    makeAll({"#a", "#b"});
    EXPECT_EQ(age(0), 0);
    // The 5000 ms with the timer off do not age the products. 10000 + 10000 gives an age of 20000,
    // which is not yet past the limit.
    level->tick(10000);
    level->setTimerActive(false);
    level->tick(5000);
    level->setTimerActive(true);
    level->tick(10000);
    EXPECT_EQ(names(), "#a#b") << "20 s on the tray: still fresh";
    EXPECT_EQ(age(1), 20000);
    EXPECT_EQ(challenge->getProgress(), 0);
    make("#c");
    // One more ms takes #a and #b to 20001 and off the tray. #c is kept.
    level->tick(1);
    EXPECT_EQ(names(), "#c") << "an empty list watches every product";
    EXPECT_FALSE(failed()) << "spoiling alone does not fail";
    level->tick(6000);
    // Progress is the seconds the oldest product has left, rounded up. At an age of 6001 ms, 13999
    // ms are left, shown as 14. At 15001 ms, 4999 ms are left, shown as 5, and the bar warning
    // appears.
    EXPECT_EQ(challenge->getProgress(), 14);
    EXPECT_FALSE(challenge->isBarWarningShown());
    level->tick(9000);
    EXPECT_TRUE(challenge->isBarWarningShown()) << "5 s left of 20";

    // Only the watched categories; the challenge's own flag, read when a
    // product spoils, fails it.
    level = nullptr;
    // With fresh = { 'cold', 'flu' }, only #a, whose category is cold, spoils. #b is hot and #c
    // has no category.
    beginWith("{ class = 'FreshProductsChallenge', goal = 20, fresh = { 'cold', 'flu' } }", settings);
    makeAll({"#a", "#b", "#c"});
    level->tick(20001);
    EXPECT_EQ(names(), "#b#c");
    EXPECT_FALSE(failed());
    make("#a");
    // Although the flag is set after setup, it still fails the challenge when the new #a spoils.
    challenge->getLuaTable()["failOnProductOutOfTime"] = true;
    level->tick(20001);
    EXPECT_TRUE(failed());
}

TEST_F(ProductChallengesTest, SpoilingSurvivesScriptsThatTouchTheTrayAndItsAges) {
    // Ages a script wrote: too large to add to, not a number, negative.
    beginWith("{ class = 'FreshProductsChallenge', goal = 20 }");
    makeAll({"#a", "#b", "#c"});
    // Lua indices start at 1. After 100 ms, #a with an age too large to add to has spoiled, #b
    // with a string age restarts at 100, and #c goes from -50000 to -49900.
    run("local p = theTray.products p[1].freshTimer = 2^40 p[2].freshTimer = 'old' p[3].freshTimer = -50000");
    level->tick(100);
    EXPECT_EQ(names(), "#b#c");
    EXPECT_EQ(age(0), 100);
    EXPECT_EQ(age(1), -49900);
    level->tick(100);
    // The oldest product left is #b at 200 ms, so 19800 ms left rounds up to 20.
    EXPECT_EQ(challenge->getProgress(), 20) << "the oldest left is 200 ms old";

    // A product the level's script takes off while another spoils is not
    // thrown away again.
    level = nullptr;
    beginWith("{ class = 'FreshProductsChallenge', goal = 20 }");
    makeAll({"#a", "#b"});
    // The handler takes a product off from inside the first removal. The single entry "#a" and the
    // empty tray show that the spoil pass neither removes nor reports that product again.
    run("asked = {} function level:onRemoveProductFromTray(t, node)"
        "  asked[#asked + 1] = node.name"
        "  if #asked == 1 then theTray:removeProductsToTarget({ theTray.products[1] }, nil) end end");
    level->tick(20001);
    EXPECT_EQ(names(), "");
    EXPECT_EQ(run("return table.concat(asked, ',')").toString(), "#a");
}

TEST_F(ProductChallengesTest, ABrokenTrayShrinksDropsWhatNoLongerFitsAndBlinks) {
    struct Case {
        const char* size;
        int width;
        const char* left;
    };
    // Each case pairs a size with the tray width expected after the break. 9 gives 6, 0 gives 1,
    // 2.7 gives 2, and nil or the string '4' also give 2.
    for (const Case& c : std::vector<Case>{{"9", 6, "#a#b#c"}, {"0", 1, "#a"}, {"2.7", 2, "#a#b"}, {"nil", 2, "#a#b"},
                                           {"'4'", 2, "#a#b"}}) {
        SCOPED_TRACE(c.size);
        level = nullptr;
        beginWith("{ class = 'BrokenTrayChallenge', goal = 9 }");
        // The goal of 9 is replaced by the tray's size of 3, and progress is the number of
        // products on the tray.
        EXPECT_EQ(challenge->getGoal(), 3) << "the tray's size";
        makeAll({"#a", "#b", "#c"});
        EXPECT_EQ(challenge->getProgress(), 3);
        const int before = children();
        challenge->onEventCreated(run(std::string("return { size = ") + c.size + " }"));
        EXPECT_EQ(tray->getMaxSize(), c.width);
        EXPECT_EQ(challenge->getGoal(), c.width);
        EXPECT_EQ(names(), c.left);
        EXPECT_EQ(challenge->getProgress(), int(std::string(c.left).size() / 2));
        // Products past the new width are dropped from the end, and one child node is added over
        // the tray for the blink.
        EXPECT_EQ(children(), before + 1) << "the blink over the tray";
        // The challenge completes at the close only when the products left fill the new width,
        // which here holds for widths up to 3.
        EXPECT_EQ(manager().checkCompletedAtShiftEnd(), c.width <= 3) << "full";
    }
    // Through the level's trigger, and won by the first star.
    level = nullptr;
    beginWith("{ class = 'BrokenTrayChallenge' }");
    // The "challenge" trigger hands its table on just as onEventCreated receives it, and the first
    // star alone wins this kind.
    level->handleTrigger("challenge", run("return { size = 1 }"));
    EXPECT_EQ(tray->getMaxSize(), 1);
    EXPECT_TRUE(manager().checkScoreGoal(1));

    // Without a default tray nothing breaks and the goal stays.
    level = nullptr;
    beginWith("{ class = 'BrokenTrayChallenge', goal = 4 }");
    // setup runs again with no default tray, and the break then changes neither the goal of 4 nor
    // the tray's width of 3.
    tray->setMainTray(false);
    ASSERT_FALSE(TrayProducts::defaultTray());
    challenge->setup(run("return { class = 'BrokenTrayChallenge', goal = 4 }"));
    challenge->onEventCreated(run("return { size = 1 }"));
    EXPECT_EQ(challenge->getGoal(), 4);
    EXPECT_EQ(tray->getMaxSize(), 3);
}

}  // namespace
