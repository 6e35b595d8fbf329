// The tray in a shift: its products in their slots (in the side and the
// row layout), clicked off and taken off with a puff while the rest slide
// up, served to a target, its blink, and its ingredient queues: one per
// carrier at a stable address, the carrier's queued work cut into product
// groups, the auto close and the Lua face.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/world/challenges/challenge.h"
#include "game/world/challenges/challenge_manager.h"
#include "game/world/level/shift_fixture.h"
#include "game/world/stations/tray.h"
#include "game/world/tasks/task_system.h"
#include "game/world/tasks/work_task.h"
#include "graphics/image.h"
#include "modifiers/anim_tree.h"
#include "resources/resource_factories.h"
#include "resources/resource_manager.h"
#include "game/world/characters/request_balloon.h"
#include "game/world/level/sound_ear.h"

using namespace Kesh;

namespace {

GameNode* lastChildOf(GameNode* node) {
    GameNode* last = nullptr;
    for (GameNode* child = node->getFirstChild(); child; child = child->getNextSibling()) last = child;
    return last;
}

// A challenge that notes what the tray tells it.
class TrayNotingChallenge : public Challenge {
public:
    void onTrayCountChanged(int before, int after, int capacity, bool served) override {
        told += "count " + std::to_string(before) + ">" + std::to_string(after) + "/" + std::to_string(capacity) +
                (served ? " served;" : ";");
    }
    void onProductAddedToTray(GameNode* product) override { told += "added " + product->getName().bytes() + ";"; }
    void onProductRemovedFromTray(GameNode* product, bool served, bool) override {
        told += (served ? "served " : "removed ") + product->getName().bytes() + ";";
    }
    static inline std::string told;
};

class TrayTest : public ShiftFixture::Test {
protected:
    void SetUp() override {
        ShiftFixture::Test::SetUp();
        registerRoomClasses();
        Tray::registerLuaClass(&app.lua());
        app.registry().registerShared<TrayNotingChallenge>("TrayNotingChallenge");
        TrayNotingChallenge::told.clear();
        run("storyChallenges = { { { class = 'TrayNotingChallenge' } } }");
        level = create(
            "{ noShop = true, getDifficultyValue = function(self, v) return v end, values = { closeDelay = 1000 },"
            "  objects = { { class = 'Character', name = 'hero' }, { class = 'Character', name = 'porter' },"
            "    { class = 'Tray', name = 'tray' },"
            "    { class = 'Object', name = 'jar', ingredient = '#a' }, { class = 'Object', name = 'jug', ingredient = '#b' },"
            "    { class = 'Object', name = 'pot', ingredient = '#c' } } }");
        tray = dynamic_cast<Tray*>(level->findObject("tray", true));
        hero = level->getHero();
        LuaVar globals = run("return _G");
        globals["theTray"] = tray ? tray->getLuaTable() : LuaVar();
        run("function ingredientOf(self) return self.ingredient end");
        for (const char* name : {"jar", "jug", "pot"})
            run(std::string("level:getObject('") + name + "').getIngredientNameForLogic = ingredientOf");
    }
    Object* object(const char* name) { return level->findObject(name, true); }
    // Runs the level's animations for dt.
    void animate(int dt) { level->getAnimationRoot()->tickChildren(dt, ++pass); }
    // The hero's work at each object, queued in order.
    void queueWork(std::initializer_list<const char*> names, Object* actor = nullptr) {
        for (const char* name : names)
            (actor ? actor : hero)->addTask(std::make_shared<WorkTask>(object(name), Target()));
    }
    static std::string groupsText(const KeshVector<IngredientGroup>& groups) {
        std::string text;
        for (const IngredientGroup& group : groups) {
            text += "[";
            for (const IngredientEntry& entry : group) text += entry.name.bytes();
            text += "]";
        }
        return text;
    }
    SmartPtr<GameLevel> level;
    Tray* tray = nullptr;
    Object* hero = nullptr;
    int pass = 0;
};

TEST_F(TrayTest, ProductsTakeTheSlotsInTheirOrderUntilTheTrayIsFull) {
    ASSERT_TRUE(tray && hero);
    EXPECT_TRUE(run("return theTray.maxSize == 3 and theTray.full == false and #theTray.products == 0").toBool());
    run("level.productSettings = { ['#fixed'] = { canBeRemovedFromTray = false }, ['#c'] = { canBeRemovedFromTray = true } }");
    TrayQueue* queue = tray->findQueue(hero);
    // The side layout, a new tray's, stacks the slots up from its bottom;
    // the row layout runs them to the right.
    EXPECT_TRUE(SmartPtr<Tray>(new Tray())->isSideLayout());
    struct Layout {
        bool side;
        PointF first, step;
    } layouts[] = {{true, PointF(66, tray->getHeight() - 91), PointF(0, -105)}, {false, PointF(66, 66), PointF(105, 0)}};
    for (const Layout& l : layouts) {
        const char* what = l.side ? "side" : "row";
        tray->setSideLayout(l.side);
        EXPECT_EQ(tray->getFirstSlot(), l.first) << what;
        EXPECT_EQ(tray->getSlotStep(), l.step) << what;
        TrayNotingChallenge::told.clear();
        level->setTreatmentChain(4);
        const char* names[] = {"#a", "#fixed", "#c"};
        for (int i = 0; i < 3; ++i) {
            const PointF slot(l.first.x + l.step.x * float(i), l.first.y + l.step.y * float(i));
            EXPECT_EQ(tray->nextSlotPosition(), slot) << what << " " << i;
            Sprite* product = queue->createProductSprite(names[i], LuaVar());
            ASSERT_TRUE(product);
            EXPECT_EQ(product->getPosition(), slot) << what << " " << i;
            EXPECT_EQ(product->getTag(), i == 1 ? Tray::kFixedTag : Tray::kRemovableTag);
            auto* icon = dynamic_cast<Object*>(product->getFirstChild());
            ASSERT_TRUE(icon);
            EXPECT_EQ(icon->getName(), "icon");
            EXPECT_EQ(icon->getClickableFlag(), i != 1);
            EXPECT_EQ(icon->getDoHighlight(), i != 1);
        }
        EXPECT_EQ(level->getTreatmentChain(), 0) << "a product breaks the treatment chain";
        EXPECT_FALSE(queue->createProductSprite("#d", LuaVar())) << "full";
        EXPECT_TRUE(run("return theTray.full and #theTray.products == 3 and theTray.products[2].name == '#fixed'").toBool());
        EXPECT_EQ(TrayNotingChallenge::told, "count 0>1/3;added #a;count 1>2/3;added #fixed;count 2>3/3;added #c;");
        // In their slots they stay where they are.
        tray->tick(100);
        EXPECT_EQ(tray->getProducts()[2]->getPosition(), PointF(l.first.x + 2 * l.step.x, l.first.y + 2 * l.step.y))
            << what;

        // Served to nowhere, they leave the tray empty for the next layout.
        const KeshVector<SmartPtr<Sprite>> served = tray->getProducts();
        tray->removeProductsToTarget(served, nullptr);
        animate(300);
    }
}

// Each product's icon is a 40-unit square around the product's place.
TEST_F(TrayTest, AClickTakesOffTheRemovableProductUnderTheMouse) {
    ASSERT_TRUE(tray && hero);
    run("level.productSettings = { ['#fixed'] = { canBeRemovedFromTray = false }, ['#c'] = { canBeRemovedFromTray = true } }");
    TrayQueue* queue = tray->findQueue(hero);
    auto square = std::make_shared<Image>();
    square->createFrames(1);
    square->frames[0]->setGeometry(Rectangle_t<int>(0, 0, 40, 40), Point_t<int>(), Point_t<int>(), Point_t<int>());
    Sprite* products[3];
    const char* names[] = {"#a", "#fixed", "#c"};
    for (int i = 0; i < 3; ++i) {
        products[i] = queue->createProductSprite(names[i], LuaVar());
        ASSERT_TRUE(products[i]);
        static_cast<Sprite*>(products[i]->getFirstChild())->setImage(square);
    }
    struct Case {
        const char* what;
        int under;  // the product under the mouse, -1 for none
        bool displayed;
        int removed;  // -1 for none
    } cases[] = {
        {"nothing under the mouse", -1, true, -1},
        {"a product that stays on the tray", 1, true, -1},
        {"a tray that is not shown", 2, false, -1},
        {"the last product", 2, true, 2},
        {"the first product", 0, true, 0},
    };
    for (const Case& c : cases) {
        tray->setShowsImage(c.displayed);
        const PointF at = c.under >= 0 ? products[c.under]->getFirstChild()->screenCenter() : PointF(-500, -500);
        app.moveMouseTo(at.x, at.y);
        const int before = tray->getProducts().size();
        TrayNotingChallenge::told.clear();
        EXPECT_TRUE(tray->onClick()) << c.what;
        EXPECT_EQ(tray->getProducts().size(), before - (c.removed >= 0 ? 1 : 0)) << c.what;
        if (c.removed < 0) continue;
        EXPECT_EQ(products[c.removed]->getTag(), Tray::kRemovingTag) << c.what;
        EXPECT_EQ(TrayNotingChallenge::told, std::string("removed ") + names[c.removed] + ";count " +
                                                 std::to_string(before) + ">" + std::to_string(before - 1) + "/3;")
            << c.what;
    }
}

TEST_F(TrayTest, AProductClickedOffPuffsAwayAndTheOnesAfterItSlideUp) {
    ASSERT_TRUE(tray);
    tray->setSideLayout(false);
    TrayQueue* queue = tray->findQueue(hero);
    queue->createProductSprite("#a", LuaVar());
    Sprite* middle = queue->createProductSprite("#b", LuaVar());
    Sprite* last = queue->createProductSprite("#c", LuaVar());
    TrayNotingChallenge::told.clear();
    tray->removeProduct(middle);
    EXPECT_FALSE(tray->isFull()) << "at once";
    EXPECT_EQ(TrayNotingChallenge::told, "removed #b;count 3>2/3;");
    EXPECT_EQ(middle->getTag(), Tray::kRemovingTag);
    EXPECT_EQ(middle->getParent(), tray->getProductLayer());
    tray->tick(100);
    EXPECT_EQ(last->getX(), 276) << "the puffing product keeps its slot";
    animate(100);
    EXPECT_TRUE(middle->isObsolete()) << "gone once the puff is over";
    tray->tick(100);
    EXPECT_FLOAT_EQ(last->getX(), 206) << "0.7 units a millisecond";
    tray->tick(100);
    EXPECT_FLOAT_EQ(last->getX(), 171) << "and no further than its slot";

    // The level's callback may keep the product from its puff.
    run("level.onRemoveProductFromTray = function(self, t, node) kept = node.name return true end");
    tray->removeProduct(last);
    EXPECT_EQ(run("return kept").toString(), "#c");
    EXPECT_EQ(tray->getProducts().size(), 1);
    EXPECT_EQ(last->getTag(), Tray::kRemovableTag);
    animate(1000);
    EXPECT_EQ(last->getParent(), tray->getProductLayer());
}

TEST_F(TrayTest, ServedProductsFlyToTheirTargetAndIconsWithoutOneShrink) {
    ASSERT_TRUE(tray);
    TrayQueue* queue = tray->findQueue(hero);
    Sprite* first = queue->createProductSprite("#a", LuaVar());
    TrayNotingChallenge::told.clear();
    run("theTray:removeProductsToTarget({}, nil)");
    EXPECT_EQ(TrayNotingChallenge::told, "count 1>1/3 served;");
    TrayNotingChallenge::told.clear();
    run("globalThrowDuration = 240; theTray:removeProductsToTarget({ theTray.products[1], 'x' }, level:getObject('jar'))");
    EXPECT_EQ(TrayNotingChallenge::told, "served #a;count 1>0/3 served;");
    EXPECT_TRUE(tray->getProducts().empty());
    animate(300);
    EXPECT_TRUE(first->isObsolete()) << "removed when its icon landed";

    // A hostile throw time saturates (NaN as none at all).
    struct Throw {
        const char* duration;
        bool goneAfterASecond;
    };
    for (const Throw& t : {Throw{"0/0", true}, Throw{"1e12", false}, Throw{"-1e12", true}}) {
        SmartPtr<Sprite> thrown(new Sprite(0, 0, nullptr));
        tray->addChild(thrown.get());
        run(std::string("globalThrowDuration = ") + t.duration);
        ASSERT_TRUE(Tray::removeIconToTarget(thrown.get(), object("jar")));
        animate(1000);
        EXPECT_EQ(thrown->isObsolete(), t.goneAfterASecond) << t.duration;
    }

    // Called without a tray, the script's call throws the listed sprites
    // themselves and touches no tray.
    SmartPtr<Sprite> pill(new Sprite(0, 0, nullptr)), cup(new Sprite(0, 0, nullptr));
    tray->addChild(pill.get());
    tray->addChild(cup.get());
    setGlobal("pill", pill->getLuaTable());
    setGlobal("cup", cup->getLuaTable());
    TrayNotingChallenge::told.clear();
    run("globalThrowDuration = 240; getClass('Tray').removeProductsToTarget(nil, { pill, 'x', cup }, "
        "level:getObject('jar'))");
    EXPECT_EQ(TrayNotingChallenge::told, "");
    animate(300);
    EXPECT_TRUE(pill->isObsolete());
    EXPECT_TRUE(cup->isObsolete());

    SmartPtr<Sprite> icon(new Sprite(0, 0, nullptr));
    tray->addChild(icon.get());
    EXPECT_TRUE(Tray::removeIconToTarget(icon.get(), nullptr));
    EXPECT_TRUE(run("return type(getClass('Tray').removeIconToTarget) == 'function'").toBool());
    animate(240);
    EXPECT_FLOAT_EQ(icon->scaleX, 0.0f);
    EXPECT_EQ(icon->getParent(), tray) << "shrunk, not removed";
}

TEST_F(TrayTest, ABlinkPulsesACopyOfTheTrayRedWhenFull) {
    ASSERT_TRUE(tray);
    struct Case {
        bool displayed, full, overlay;
        float green;
    };
    for (const Case& c : {Case{true, false, true, 1.0f}, Case{true, true, true, 0.4f}, Case{false, true, false, 0}}) {
        tray->setShowsImage(c.displayed);
        GameNode* before = lastChildOf(tray);
        tray->doBlink(c.full);
        auto* overlay = dynamic_cast<Sprite*>(lastChildOf(tray));
        EXPECT_EQ(overlay != before, c.overlay);
        if (!c.overlay || !overlay) continue;
        EXPECT_EQ(overlay->blendMode, 1);
        EXPECT_FLOAT_EQ(overlay->color.g, c.green);
        animate(600);
        EXPECT_TRUE(overlay->isObsolete()) << "three pulses, then gone";
    }
}

TEST_F(TrayTest, EachCarrierHasOneQueueThatStaysWhereItIs) {
    ASSERT_TRUE(tray && hero);
    Object* porter = object("porter");
    TrayQueue* heros = tray->findQueue(hero);
    EXPECT_EQ(tray->findQueue(hero), heros);
    EXPECT_NE(tray->findQueue(porter), heros);
    // A script that makes queues from inside a queue's own work (here the
    // hero's ingredient callback asks about forty new carriers) leaves the
    // queue it runs in where it was.
    run("level:getObject('jar').getIngredientNameForTrayIcon = function(self)"
        "  for i = 1, 40 do theTray:getCurrentIngredientCount(level.gameLayer:addChild({ class = 'Object' })) end"
        "  return '#a' end");
    queueWork({"jar"});
    PointF next(0, 0);
    heros->update(16, next);
    EXPECT_EQ(tray->findQueue(hero), heros);
    EXPECT_EQ(tray->getQueues().size(), 42);

    tray->setQueuePerSource(false);
    Tray shared;
    shared.setQueuePerSource(false);
    EXPECT_EQ(shared.findQueue(hero), shared.findQueue(porter)) << "one queue for every carrier";
}

TEST_F(TrayTest, QueuedWorkIsCutIntoGroupsWhereTheNextIngredientEndsAProduct) {
    ASSERT_TRUE(tray && hero);
    level->addPossibleProduct("#a#b");
    level->addPossibleProduct("#c");
    struct Case {
        std::initializer_list<const char*> work;
        std::string groups;
    };
    const Case cases[] = {
        {{}, ""},
        {{"jar", "jug", "pot"}, "[#a#b][#c]"},
        {{"jar", "pot"}, "[#a][#c]"},
        {{"jug", "pot"}, "[#c]"},
        {{"pot", "jar", "jug"}, "[#c][#a#b]"},
    };
    TrayQueue* queue = tray->findQueue(hero);
    for (const Case& c : cases) {
        level->getTaskSystem()->cancelTasksFor(hero, false);
        queueWork(c.work);
        queueWork({"pot"}, object("porter"));
        EXPECT_EQ(groupsText(queue->collectIngredientGroups("getIngredientNameForLogic")), c.groups)
            << "the porter's work is not the hero's";
    }
    // A group that is no product may still be kept by its last source.
    run("level:getObject('jug').isValidProductForCommit = function(self, task, names) return names == '#b' end");
    level->getTaskSystem()->cancelTasksFor(hero, false);
    queueWork({"jug", "pot"});
    EXPECT_EQ(groupsText(queue->collectIngredientGroups("getIngredientNameForLogic")), "[#b][#c]");
}

TEST_F(TrayTest, TheCurrentIngredientsAreGatheredReadAndDroppedByTime) {
    ASSERT_TRUE(tray && hero);
    level->addPossibleProduct("#a#b");
    queueWork({"jar", "jug"});
    TrayQueue* queue = tray->findQueue(hero);
    // A source that takes no part in the first group is no refusal; it
    // changes nothing.
    EXPECT_TRUE(queue->commitIngredient(object("pot")));
    EXPECT_TRUE(queue->getCurrent().empty());
    EXPECT_TRUE(run("return theTray:commitIngredient(hero, level:getObject('jar'))").toBool());
    // The jar's work is done once its ingredient is gathered.
    level->getTaskSystem()->abortWorkTasksFor(hero, object("jar"));
    EXPECT_TRUE(run("return theTray:commitIngredient(hero, level:getObject('jug'))").toBool());
    EXPECT_FALSE(queue->commitIngredient(object("jug"))) << "the group is gathered";
    EXPECT_EQ(run("return theTray:getCurrentIngredients(hero) .. theTray:getCurrentIngredientCount(hero)").toString(),
              "#a#b2");
    EXPECT_TRUE(run("local l = theTray:getCurrentIngredientList(hero) return l[2] == level:getObject('jug') and #l == 2")
                    .toBool());
    EXPECT_TRUE(run("return theTray:getIngredientSource(hero, 1) == level:getObject('jar')").toBool());
    for (const char* index : {"0", "3", "0/0", "1e12"})
        EXPECT_TRUE(run(std::string("return theTray:getIngredientSource(hero, ") + index + ") == nil").toBool()) << index;
    EXPECT_EQ(run("return theTray:getCurrentIngredientCount(level:getObject('porter'))").toInt(), 0) << "its own queue";

    struct Case {
        const char* duration;
        int dropsAt;  // the frame (of 500 ms) that drops them; 0 never
    };
    for (const Case& c : {Case{"2000", 4}, Case{"-1", 0}, Case{"0", 0}, Case{"0/0", 0}}) {
        run(std::string("theTray:setCompoundBallonAutoCloseDuration(hero, ") + c.duration + ")");
        // Restarted by any start, also one of no source.
        run("theTray:startIngredient({ hero, 1, { x = 5, y = 6 }, 'bubble', true })");
        if (queue->getCurrent().empty()) {
            queueWork({"jar"});
            ASSERT_TRUE(queue->commitIngredient(object("jar")));
            level->getTaskSystem()->abortWorkTasksFor(hero, object("jar"));
        }
        for (int frame = 1; frame <= 6; ++frame) {
            PointF next;
            queue->update(500, next);
            EXPECT_EQ(queue->getCurrent().empty(), c.dropsAt && frame >= c.dropsAt) << c.duration << " " << frame;
        }
    }
}

// Committed ingredients that are the whole first group and no product are
// checked against what is queued next.
TEST_F(TrayTest, ACompoundThatNothingQueuedCanFinishIsDropped) {
    ASSERT_TRUE(tray && hero);
    for (const char* product : {"#a#b", "#c", "#d#e#f", "#g"}) level->addPossibleProduct(product);
    struct Case {
        const char* committed;
        const char* queued;  // nullptr for nothing queued
        bool kept;
    } cases[] = {
        {"#g", nullptr, true},   // a product already
        {"#a", nullptr, false},  // nothing can finish it
        {"#a", "#b", true},      // the next one continues it
        {"#a", "#a", true},      // the same again, and a longer product begins with it
        {"#a", "#c", false},     // the next one begins a product of its own
        {"#d", "#f", true},      // a product holds both
        {"#a", "#f", false},     // none does
    };
    TrayQueue* queue = tray->findQueue(hero);
    for (const Case& c : cases) {
        const std::string what = std::string(c.committed) + " then " + (c.queued ? c.queued : "nothing");
        level->getTaskSystem()->cancelTasksFor(hero, false);
        queue->clearCurrentIngredients();
        run(std::string("level:getObject('jar').ingredient = '") + c.committed + "'");
        queueWork({"jar"});
        ASSERT_TRUE(queue->commitIngredient(object("jar"))) << what;
        ASSERT_EQ(queue->getCurrent().size(), 1) << what;
        level->getTaskSystem()->abortWorkTasksFor(hero, object("jar"));
        if (c.queued) {
            run(std::string("level:getObject('jug').ingredient = '") + c.queued + "'");
            queueWork({"jug"});
        }
        run("theTray:checkCompoundIngredients(hero)");
        EXPECT_EQ(queue->getCurrent().size(), c.kept ? 1 : 0) << what;
    }
}

TEST_F(TrayTest, TheTrayIsFullWithTheProductsItsQueuedWorkWillMake) {
    ASSERT_TRUE(tray && hero);
    for (const char* product : {"#a#b", "#c"}) level->addPossibleProduct(product);
    for (const char* name : {"jar", "jug", "pot"})
        run(std::string("level:getObject('") + name + "').getIngredientNameForTrayIcon = ingredientOf");
    TrayQueue* queue = tray->findQueue(hero);
    struct Case {
        int onTray;
        std::initializer_list<const char*> work;
        bool full;
    } cases[] = {
        {0, {"jar", "jug", "pot"}, false},  // two products coming
        {1, {"jar", "jug", "pot"}, true},
        {2, {"jar"}, true},   // a product start counts as the last
        {1, {"jar", "pot"}, false},  // but not before another
        {2, {}, false},
        {3, {}, true},
    };
    for (const Case& c : cases) {
        level->getTaskSystem()->cancelTasksFor(hero, false);
        for (const SmartPtr<Sprite>& product : KeshVector<SmartPtr<Sprite>>(tray->getProducts())) tray->removeProduct(product.get());
        for (int i = 0; i < c.onTray; ++i) queue->createProductSprite("#c", LuaVar());
        queueWork(c.work);
        EXPECT_EQ(queue->isTrayFull(), c.full) << c.onTray << " on the tray, " << c.work.size() << " queued";
    }
}
TEST_F(TrayTest, ACommittedProductIsThrownOntoTheTrayAndLandsWithABounce) {
    ASSERT_TRUE(tray && hero);
    // Thrown in no time, it lands at once.
    run("globalThrowDuration = 0; theTray:commitProduct(hero, '#z', {}, nil)");
    ASSERT_EQ(tray->getProducts().size(), 1);
    animate(16);
    animate(16);
    EXPECT_FLOAT_EQ(static_cast<Sprite*>(tray->getProducts()[0]->getFirstChild())->color.a, 1.0f) << "no throw time";
    tray->removeProduct(tray->getProducts()[0].get());
    animate(1000);

    run("globalThrowDuration = 300");
    tray->setY(200);
    run("theTray.originalY = 200");
    TrayNotingChallenge::told.clear();
    run("theTray:commitProduct(hero, '#a', { 10, 20 }, level:getObject('jar'))");
    ASSERT_EQ(tray->getProducts().size(), 1);
    Sprite* product = tray->getProducts()[0].get();
    EXPECT_EQ(TrayNotingChallenge::told, "count 0>1/3;added #a;") << "on the tray from the throw's start";
    EXPECT_TRUE(run("return theTray.products[1].source == level:getObject('jar')").toBool());
    auto* icon = dynamic_cast<Sprite*>(product->getFirstChild());
    ASSERT_TRUE(icon);
    auto* fly = dynamic_cast<Sprite*>(lastChildOf(level->getTopLayer()));
    ASSERT_TRUE(fly);
    EXPECT_EQ(fly->getPosition(), PointF(10, 20)) << "a point given as a list";
    EXPECT_FLOAT_EQ(fly->color.a, 0.0f) << "unseen without a balloon";
    EXPECT_FLOAT_EQ(icon->color.a, 0.5f);
    auto* glow = dynamic_cast<Sprite*>(icon->getFirstChild());
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->blendMode, 1);
    animate(15 + 100);
    EXPECT_NEAR(fly->color.a, 1.0f, 0.01f) << "seen within a third of the throw";
    animate(200);
    EXPECT_TRUE(fly->isObsolete()) << "landed";
    EXPECT_FLOAT_EQ(icon->color.a, 1.0f);
    animate(40);
    EXPECT_FLOAT_EQ(tray->getY(), 204.0f) << "the tray bounces down";
    animate(80);
    EXPECT_FLOAT_EQ(tray->getY(), 200.0f) << "and back";
    animate(400);
    EXPECT_TRUE(glow->isObsolete()) << "after two glows";

    // Taken off while in the air: the landing leaves the gone icon alone.
    run("theTray:commitProduct(hero, '#b', { 10, 20 }, nil)");
    Sprite* second = tray->getProducts()[1].get();
    tray->removeProduct(second);
    animate(1000);
    EXPECT_TRUE(second->isObsolete());

    // With the tray full, nothing is made and nothing flies.
    for (const char* name : {"#c", "#d"}) run("theTray:commitProduct(hero, '" + std::string(name) + "', {}, nil)");
    GameNode* lastFlight = lastChildOf(level->getTopLayer());
    run("theTray:commitProduct(hero, '#e', {}, nil)");
    EXPECT_EQ(tray->getProducts().size(), 3);
    EXPECT_EQ(lastChildOf(level->getTopLayer()), lastFlight);

    // A level without a top layer: the product just lies on the tray.
    tray->removeProduct(tray->getProducts()[2].get());
    level->createLayers(BaseLevel::kTopLayer);
    ASSERT_FALSE(level->getTopLayer());
    run("theTray:commitProduct(hero, '#f', {}, nil)");
    ASSERT_EQ(tray->getProducts().size(), 3);
    auto* lying = dynamic_cast<Sprite*>(tray->getProducts()[2]->getFirstChild());
    ASSERT_TRUE(lying);
    EXPECT_FLOAT_EQ(lying->color.a, 1.0f);
    EXPECT_FALSE(lying->getFirstChild()) << "no glow";
}

TEST_F(TrayTest, QueuesAreFoundByLiveCarriersAndScriptsMayPackTheirArguments) {
    ASSERT_TRUE(tray && hero);
    // A queue whose carrier died answers no lookup, not even one for no
    // carrier.
    SmartPtr<Object> walker(new Object());
    TrayQueue* walkers = tray->findQueue(walker.get());
    walker = nullptr;
    TrayQueue* none = tray->findQueue(nullptr);
    EXPECT_NE(none, walkers);
    EXPECT_EQ(tray->findQueue(nullptr), none);

    level->addPossibleProduct("#a#b");
    queueWork({"jar", "jug"});
    TrayQueue* queue = tray->findQueue(hero);
    ASSERT_TRUE(queue->commitIngredient(object("jar")));
    run("theTray:clearCurrentIngredients(hero, 'extra')");
    EXPECT_TRUE(queue->getCurrent().empty()) << "the hero's queue, its key packed with the rest";
    // Six values, or one table of them; numbers may come as strings: '300'
    // is 300 ms, over which the new balloon fades in (at 0 it would take
    // the shortest fade, 200 ms).
    EXPECT_TRUE(run("return theTray:startIngredient(hero, '300', { 10, 20 }, 'bubble', false, level:getObject('jar'))")
                    .toBool());
    ASSERT_TRUE(queue->getCompoundBalloon());
    animate(250);
    EXPECT_NEAR(queue->getCompoundBalloon()->color.a, 250.0f / 300, 1e-4f);
    EXPECT_TRUE(run("return theTray:startIngredient({ hero, 300, { x = 10, y = 20 }, 'bubble', false, "
                    "level:getObject('jar') })")
                    .toBool());
    run("theTray:setCompoundBallonAutoCloseDuration(hero, '250')");
    EXPECT_EQ(queue->getAutoCloseDuration(), 250);
    EXPECT_TRUE(run("return theTray:getIngredientSource(hero, '1') == nil").toBool()) << "nothing gathered";
    ASSERT_TRUE(queue->commitIngredient(object("jar")));
    EXPECT_TRUE(run("return theTray:getIngredientSource(hero, '1') == level:getObject('jar')").toBool());

    // A blink told "not full" among more values stays plain.
    tray->doBlink(false);
    auto* plain = dynamic_cast<Sprite*>(lastChildOf(tray));
    run("theTray:doBlink(false, 'extra')");
    auto* packed = dynamic_cast<Sprite*>(lastChildOf(tray));
    ASSERT_TRUE(plain && packed && plain != packed);
    EXPECT_FLOAT_EQ(packed->color.g, plain->color.g);

    // The plain function called with a colon gets the tray as its icon:
    // refused, and the tray stays.
    GameNode* parent = tray->getParent();
    EXPECT_TRUE(run("return theTray:removeIconToTarget(level:getObject('jar')) == nil").toBool());
    animate(1000);
    EXPECT_EQ(tray->getParent(), parent);
    EXPECT_FLOAT_EQ(tray->scaleX, 1.0f);
    EXPECT_FALSE(tray->isObsolete());
}

// --- the compound balloon ------------------------------------------------------------------

// The tray's level with its icons (section "tray_icons") and the balloon's
// sounds, heard on the loopback output.
class TrayBalloonTest : public TrayTest {
protected:
    void SetUp() override {
        TrayTest::SetUp();
        KeshTest::registerFilelessImages(app.registry());
        std::string list;
        for (const char* id : {"icon#a", "icon#b", "icon#a#b", "product#a#b", "product#a#a#a", "product#a#b#c",
                               "icon#c", "product#c"})
            list += std::string("['") + id + "'] = { class = 'Image', id = '" + id + "', file = '', sections = 'tray_icons' },";
        list += "plus = { class = 'Image', id = 'compound_merge_plus', file = '', sections = 'game' },";
        ear = std::make_unique<LevelFixture::SoundEar>(app, std::vector<std::string>{"balloon_pops_up", "compound_merge"},
                                                       std::map<std::string, std::string>(), list);
        run("level.resourceSection = 'tray'");
        level->buildImageTables();
    }
    // Starts source's ingredient for the hero, as a script does.
    bool start(const char* source, const char* completes = "false", const char* duration = "0") {
        return run(std::string("return theTray:startIngredient(hero, ") + duration + ", { x = 300, y = 200 }, 'bubble', " +
                   completes + ", level:getObject('" + source + "'))")
            .toBool();
    }
    // The hero has gathered source's ingredient, its work done.
    void gather(const char* source) {
        ASSERT_TRUE(tray->findQueue(hero)->commitIngredient(object(source))) << source;
        level->getTaskSystem()->abortWorkTasksFor(hero, object(source));
    }
    Sprite* slot(int i) { return tray->findQueue(hero)->getCompoundBalloon()->getSlots()[i].get(); }
    std::shared_ptr<Image> icon(const char* name) { return level->getProductIcon(name); }
    std::unique_ptr<LevelFixture::SoundEar> ear;
};

TEST_F(TrayBalloonTest, ABalloonShowsTheCompoundAndItsIconsSlideTogetherWhenItIsMade) {
    ASSERT_TRUE(tray && hero && icon("#a") && icon("#b"));
    level->addPossibleProduct("#a#b");
    queueWork({"jar", "jug"});
    TrayQueue* queue = tray->findQueue(hero);
    EXPECT_FALSE(start("pot")) << "no part of what is gathered";
    EXPECT_FALSE(queue->getCompoundBalloon());

    // Placed in the game layer's space, the balloon moves into its own
    // layer looking as it would there: a zoomed and turned game layer
    // gives it its zoom and turn.
    auto* gameLayer = dynamic_cast<Sprite*>(level->getGameLayer());
    ASSERT_TRUE(gameLayer);
    gameLayer->setScale(2.0f);
    gameLayer->setRotation(0.25f);
    const PointF placed = gameLayer->GameNode::localToScreen(300, 200);
    EXPECT_TRUE(start("jar"));
    RequestBalloon* balloon = queue->getCompoundBalloon();
    ASSERT_TRUE(balloon);
    EXPECT_EQ(balloon->getParent(), level->getBalloonLayer());
    EXPECT_NEAR(balloon->getScreenPosition().x, placed.x, 1e-3);
    EXPECT_NEAR(balloon->getScreenPosition().y, placed.y, 1e-3);
    EXPECT_FLOAT_EQ(balloon->scaleX, 2.0f);
    EXPECT_FLOAT_EQ(balloon->rotation, 0.25f);
    gameLayer->setScale(1.0f);
    gameLayer->setRotation(0.0f);
    EXPECT_EQ(balloon->getBackgroundWidth(), 220);
    ASSERT_EQ(balloon->getSlots().size(), 3);
    EXPECT_EQ(slot(0)->getImage(), icon("#a"));
    EXPECT_TRUE(slot(1)->getImage()) << "the plus";
    // One row, 60 apart around the balloon's middle.
    EXPECT_EQ(slot(0)->getX(), -60.0f);
    EXPECT_EQ(slot(2)->getX(), 60.0f);
    EXPECT_EQ(slot(2)->getY(), slot(0)->getY());
    EXPECT_FLOAT_EQ(slot(2)->color.a, 0.0f);
    EXPECT_FLOAT_EQ(balloon->color.a, 0.0f);
    EXPECT_EQ(ear->heard(), "") << "the first group holds two: no pop";
    animate(200);
    EXPECT_FLOAT_EQ(balloon->color.a, 1.0f) << "faded in over 200 ms at the least";

    gather("jar");
    EXPECT_TRUE(start("jug"));
    EXPECT_EQ(queue->getCompoundBalloon(), balloon) << "the same balloon grows";
    EXPECT_EQ(ear->heard(), "compound_merge;");
    EXPECT_EQ(slot(0)->getImage(), icon("#a"));
    EXPECT_EQ(slot(2)->getImage(), icon("#b"));
    EXPECT_FLOAT_EQ(slot(2)->color.a, 1.0f);
    // Where the icons meet, in the balloon layer.
    const LuaVar point = run("return theTray:getProductScreenPos(hero, level:getObject('jug'))");
    const GameNode* slots = balloon->getSlotContainer();
    EXPECT_FLOAT_EQ(float(point.get("x").toNumber()), balloon->getX() + slots->getX());
    EXPECT_FLOAT_EQ(float(point.get("y").toNumber()), balloon->getY() + slots->getY() + slot(2)->getY());
    // Duration 0 counts as 100: after 40 ms both slide to the middle in
    // 80 ms, then the balloon fades out over 100 ms.
    animate(40);
    EXPECT_EQ(slot(2)->getX(), 60.0f);
    animate(80);
    EXPECT_EQ(slot(0)->getX(), 0.0f);
    EXPECT_EQ(slot(2)->getX(), 0.0f);
    animate(10);
    EXPECT_FLOAT_EQ(slot(2)->color.a, 0.0f);
    animate(100);
    EXPECT_TRUE(balloon->isObsolete());

    // Cleared, the product made: no balloon, the object's own centre.
    queue->clearCurrentIngredients();
    EXPECT_FALSE(queue->getCompoundBalloon());
    run("level:getObject('jug').getProductCenter = function(self) return { x = 7, y = 8, who = self.name } end");
    EXPECT_EQ(run("return theTray:getProductScreenPos(hero, level:getObject('jug')).who").toString(), "jug");
}

TEST_F(TrayBalloonTest, ACompoundThatGoesOnShowsWhatIsGatheredSoFar) {
    ASSERT_TRUE(tray && hero && icon("#a#b"));
    level->addPossibleProduct("#a#b#c");
    struct Case {
        const char* completes;
        bool merges;  // a product start counts as done when the script says so
    };
    for (const Case& c : {Case{"false", false}, Case{"true", true}}) {
        level->getTaskSystem()->cancelTasksFor(hero, false);
        tray->findQueue(hero)->clearCurrentIngredients();
        queueWork({"jar", "jug", "pot"});
        ASSERT_TRUE(start("jar"));
        gather("jar");
        ASSERT_TRUE(start("jug", c.completes, "1000"));
        RequestBalloon* balloon = tray->findQueue(hero)->getCompoundBalloon();
        ASSERT_TRUE(balloon);
        // 400 ms on, the added one slides onto the first over 600 ms (or
        // both to the middle over 620 ms).
        animate(400);
        animate(620);
        EXPECT_EQ(slot(2)->getX(), c.merges ? 0.0f : -60.0f) << c.completes;
        animate(80);
        EXPECT_EQ(slot(0)->getImage(), c.merges ? icon("#a") : icon("#a#b")) << c.completes;
        animate(150);
        EXPECT_FLOAT_EQ(slot(1)->color.a, c.merges ? 0.0f : 1.0f) << "the plus comes back";
        animate(1000);
        EXPECT_EQ(balloon->isObsolete(), c.merges) << c.completes;
    }
}

// The times of a grown balloon are cut from its duration D, each truncated:
// the plus fades over int(D x 0.55), the added icon waits D - int(D x 0.6)
// and slides over int(D x 0.6).
TEST_F(TrayBalloonTest, AGrownBalloonsTimesAreTruncatedShares) {
    ASSERT_TRUE(tray && hero);
    level->addPossibleProduct("#a#b#c");
    queueWork({"jar", "jug", "pot"});
    ASSERT_TRUE(start("jar"));
    gather("jar");
    // D = 1001: the plus fades over 550 ms; the icon slides from 401 ms to
    // 1001 ms.
    ASSERT_TRUE(start("jug", "false", "1001"));
    animate(401);
    EXPECT_EQ(slot(2)->getX(), 60.0f) << "it waits";
    EXPECT_GT(slot(1)->color.a, 0.0f);
    animate(149);
    EXPECT_FLOAT_EQ(slot(1)->color.a, 0.0f) << "the plus gone at 550 ms";
    EXPECT_NEAR(slot(2)->getX(), 60.0f - 120.0f * 149 / 600, 0.01f);
    animate(450);
    EXPECT_NEAR(slot(2)->getX(), 60.0f - 120.0f * 599 / 600, 0.01f);
    animate(1);
    EXPECT_EQ(slot(2)->getX(), -60.0f);
}

TEST_F(TrayBalloonTest, ALoneIngredientThatNeedsNoCompoundShowsNoBalloon) {
    ASSERT_TRUE(tray && hero);
    for (const char* product : {"#c", "#a#b"}) level->addPossibleProduct(product);
    run("level:getObject('pot').noCompound = true");
    struct Case {
        const char* ingredient;
        bool noCompound;
        bool balloon;
    } cases[] = {
        {"#c", false, false},  // a product by itself
        {"#e", false, false},  // no icon
        {"#a", true, false},   // the source says so
        {"#a", false, true},
    };
    TrayQueue* queue = tray->findQueue(hero);
    for (const Case& c : cases) {
        const std::string what = std::string(c.ingredient) + (c.noCompound ? " noCompound" : "");
        level->getTaskSystem()->cancelTasksFor(hero, false);
        queue->clearCurrentIngredients();
        const char* source = c.noCompound ? "pot" : "jar";
        run(std::string("level:getObject('") + source + "').getIngredientNameForLogic = function() return '" +
            c.ingredient + "' end");
        queueWork({source});
        EXPECT_TRUE(start(source)) << what;
        EXPECT_EQ(queue->getCompoundBalloon() != nullptr, c.balloon) << what;
        EXPECT_EQ(ear->heard(), c.balloon ? "balloon_pops_up;" : "") << what;
    }
    run("level:getObject('jar').getIngredientNameForLogic = ingredientOf");

    // Everything gathered and nothing queued to go on with: nothing to show.
    level->getTaskSystem()->cancelTasksFor(hero, false);
    queue->clearCurrentIngredients();
    queueWork({"jar"});
    gather("jar");
    EXPECT_FALSE(start("jar"));
    EXPECT_TRUE(queue->getCurrent().empty());
}

// Three copies of one ingredient from a jar of a limited stock: a jar that
// holds fewer starts the compound over with the one being fetched.
TEST_F(TrayBalloonTest, ACompoundAsksNoMoreOfASourceThanItsStockHolds) {
    ASSERT_TRUE(tray && hero);
    level->addPossibleProduct("#a#a#a");
    run("level:getObject('jar').values = { initialMaxStock = 3 }");
    TrayQueue* queue = tray->findQueue(hero);
    for (int stock : {2, 3}) {
        level->getTaskSystem()->cancelTasksFor(hero, false);
        queue->clearCurrentIngredients();
        object("jar")->setStock(stock);
        queueWork({"jar", "jar", "jar"});
        ASSERT_TRUE(queue->commitIngredient(object("jar")));
        EXPECT_TRUE(start("jar"));
        EXPECT_EQ(queue->getCurrent().size(), stock < 3 ? 0 : 1) << "stock " << stock;
    }
}
}  // namespace
