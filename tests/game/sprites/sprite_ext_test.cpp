// The game sprite: construction and copies, setup and its writing, the
// depth order in the level's game layer, world positions, image changes,
// worths from scripts and drawing with overlay layers.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "geometry/random.h"
#include "graphics/graphics.h"
#include "sprite_ext_fixture.h"

using namespace Kesh;
using namespace SpriteExtFixture;

namespace {

using SpriteExtTest = SpriteExtFixture::Test;

SmartPtr<SpriteExt> create(const LuaVar& setup) {
    Kesh::NodeFactory<SpriteExt> factory;
    CreatedNode created = factory.create(setup);
    return SmartPtr<SpriteExt>(dynamic_cast<SpriteExt*>(created.node.get()));
}

TEST_F(SpriteExtTest, ANewSpriteHasOnlyTheEmptyBase) {
    SmartPtr<SpriteExt> s(new SpriteExt());
    ASSERT_EQ(s->getAppearances().size(), 1);
    EXPECT_EQ(s->getAppearances()[0].category, "base");
    EXPECT_EQ(s->getAppearances()[0].value, "");
    EXPECT_EQ(s->getAppearances()[0].worth, 0x40001000u);
    EXPECT_EQ(s->getBase(), "");
    EXPECT_FALSE(s->clickable());
    EXPECT_TRUE(s->inputActive());
    EXPECT_EQ(s->defaultAnimation().getFrameTime(), 100.0f);
    EXPECT_EQ(s->currentAnimation().getFrameTime(), -1.0f);
    expose(s.get());
    EXPECT_EQ(run("return getmetatable(s) == getClass('SpriteExt') and s.currentAnimation == '' and s.isPlayingAnimation == false "
                  "and s.frame == 0")
                  .toBool(),
              true)
        << "the class, its own members and the sprite's";
}

TEST_F(SpriteExtTest, SetupReadsItsKeysInOrder) {
    ImageTable images{{"nurse:staff", image(32, 48, 4)}};
    LuaVar setup = run(
        "return { base = 'nurse', section = 'staff', defaultCycles = 2.9, defaultFrameTime = '50',"
        " appearances = { { id = 'hat', worth = 9 }, { id = 'coat', value = 'white' } },"
        " animation = { animation = 'walk', cycles = 3 } }");
    // Through the factory: copySetupTable, then the sprite's own keys.
    SmartPtr<SpriteExt> s = create(setup);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getBase(), "nurse");
    EXPECT_EQ(s->getSection(), "staff");
    EXPECT_EQ(s->defaultAnimation().getCycles(), 2);
    EXPECT_EQ(s->defaultAnimation().getFrameTime(), 50.0f) << "a numeric string counts as its number";
    ASSERT_EQ(s->getAppearances().size(), 2) << "the entry without a value is skipped";
    EXPECT_EQ(s->getAppearances()[1].category, "coat");
    EXPECT_EQ(s->getAppearances()[1].worth, 0u) << "a missing worth counts as 0";
    EXPECT_EQ(s->currentAnimation().getName(), "walk") << "the record is filled, nothing replays it";
    EXPECT_EQ(s->currentAnimation().getCycles(), 3);

    // The base plays the default animation; without a base nothing plays.
    SmartPtr<TestSprite> played(new TestSprite(&images));
    played->setup(run("return { base = 'nurse', section = 'staff', defaultFrameTime = true }"));
    EXPECT_EQ(played->defaultAnimation().getFrameTime(), 0.0f) << "a value taken as a number";
    EXPECT_EQ(played->getAnimationFull(), "nurse");
    EXPECT_EQ(played->getImage(), images["nurse:staff"]);
    SmartPtr<TestSprite> bare(new TestSprite(&images));
    bare->setup(run("return { section = 'staff' }"));
    EXPECT_EQ(bare->getImage(), nullptr);
    EXPECT_EQ(bare->lookups, 0);
}

TEST_F(SpriteExtTest, FixedFloorComesFromTheObjectsOwnTable) {
    SmartPtr<SpriteExt> s(new SpriteExt());
    expose(s.get());
    // Found through the class as well.
    run("getClass('SpriteExt').isFixedFloor = true");
    s->setup(run("return {}"));
    EXPECT_TRUE(s->getFixedFloor());
    run("getClass('SpriteExt').isFixedFloor = nil");
    // The setup copies its keys into the object's table; only a boolean counts.
    s->setup(run("return { isFixedFloor = 1 }"));
    EXPECT_TRUE(s->getFixedFloor());
    s->setup(run("return { isFixedFloor = false }"));
    EXPECT_FALSE(s->getFixedFloor());
}

TEST_F(SpriteExtTest, WrittenSetupReadsBackIntoAFreshSprite) {
    SmartPtr<SpriteExt> s(new SpriteExt());
    s->setSection("staff");
    s->setBase("nurse");
    s->setAppearance("hat", "cap", 0x2000);
    s->setAppearance("mood", "", 0x80000001u);
    s->defaultAnimation().setName("idle");
    s->defaultAnimation().setFrameTime(70);
    s->defaultAnimation().setCycles(-1);
    s->currentAnimation() = Animation("walk", 3, Animation::Rewind, 80, true);
    LuaVar written = s->writeSetup(run("return {}"));

    SmartPtr<SpriteExt> copy(new SpriteExt());
    copy->setup(written);
    EXPECT_EQ(copy->getBase(), "nurse");
    EXPECT_EQ(copy->getSection(), "staff");
    EXPECT_EQ(copy->defaultAnimation().getName(), "idle");
    EXPECT_EQ(copy->defaultAnimation().getFrameTime(), 70.0f);
    EXPECT_EQ(copy->defaultAnimation().getCycles(), -1);
    ASSERT_EQ(copy->getAppearances().size(), 3);
    EXPECT_EQ(copy->getAppearances()[1].category, "hat");
    EXPECT_EQ(copy->getAppearances()[1].worth, 0x2000u);
    EXPECT_EQ(copy->getAppearances()[2].value, "") << "an empty text is a true value";
    EXPECT_EQ(copy->getAppearances()[2].worth, 0x80000001u);
    const Animation& a = copy->currentAnimation();
    EXPECT_EQ(a.getName(), "walk");
    EXPECT_EQ(a.getCycles(), 3);
    EXPECT_EQ(a.getFrameTime(), 80.0f);
    EXPECT_EQ(a.getWhenFinished(), 0);
    EXPECT_TRUE(a.isReversed());
    EXPECT_EQ(written.get("appearances").get(3).get("worth").toNumber(), double(0x80000001u))
        << "a worth is written as an unsigned number";
}

TEST_F(SpriteExtTest, ACopyKeepsTheLookButNoAttachedNodes) {
    SmartPtr<SpriteExt> s(new SpriteExt(10, 20));
    s->setSection("staff");
    s->setAppearance("hat", "cap", 5);
    s->setRetainFrame(true);
    s->setFixedFloor(true);
    SmartPtr<SpriteExt> copy(new SpriteExt(*s));
    EXPECT_EQ(copy->getAppearances().size(), 2);
    EXPECT_EQ(copy->getSection(), "staff");
    EXPECT_TRUE(copy->getRetainFrame());
    EXPECT_TRUE(copy->getFixedFloor());
    EXPECT_EQ(copy->getX(), 10);
    EXPECT_EQ(copy->getOverhead(), nullptr);
    EXPECT_EQ(copy->getOverheadParent(), copy.get()) << "a source without an overhead parent gives the copy itself";
    EXPECT_TRUE(copy->getLoopSampleName().empty());
    expose(copy.get());
    EXPECT_TRUE(run("return getmetatable(s) == getClass('SpriteExt')").toBool());
}

TEST_F(SpriteExtTest, SoundsNeedTheSoundServices) {
    // The script application has neither a resource nor a sound manager.
    SmartPtr<SpriteExt> s(new SpriteExt());
    s->startLoopSample("hum:sound", 1, 0, 1);
    EXPECT_TRUE(s->getLoopSampleName().empty());
    s->stopLoopSample();
    playSound("click:sound", 1, 0, 1);
}

// --- depth order ------------------------------------------------------------------------------------

TEST_F(SpriteExtTest, DepthComparesFloorsThenNamesThenAStableDraw) {
    struct Case {
        float floorA, floorB;
        const char* nameA;
        const char* nameB;
        int sign;
    };
    const Case cases[] = {
        {100, 200, "a", "a", -1},
        {300, 200, "a", "a", 1},
        {200, 200.0005f, "bed", "chair", -1},
        {200, 200, "chair", "bed", 1},
        {200, 200, "bed", "bed2", -1},  // a prefix goes first
        {200, 200, "bed2", "bed", 1},
        {200, 200, "\xc3\xa9", "z", 1},  // bytes compare unsigned
    };
    for (const Case& c : cases) {
        SmartPtr<SpriteExt> a(new SpriteExt(0, c.floorA)), b(new SpriteExt(0, c.floorB));
        a->setName(c.nameA);
        b->setName(c.nameB);
        const float d = a->compareDepth(b.get(), a->getWorldFloor());
        EXPECT_EQ(d < 0 ? -1 : (d > 0 ? 1 : 0), c.sign) << c.nameA << " against " << c.nameB;
    }
    // A plain node compares by its y.
    SmartPtr<GameNode> plain(new GameNode("x"));
    plain->setY(50);
    SmartPtr<SpriteExt> a(new SpriteExt(0, 40));
    EXPECT_LT(a->compareDepth(plain.get(), a->getWorldFloor()), 0);
}

TEST_F(SpriteExtTest, EqualNamesOnOneFloorDrawASortPrioOnceAndKeepIt) {
    // The draws leave the game's generator as it was: what the game draws
    // does not hang on how often the depth order needed a tie broken.
    Random::global = std::make_shared<Random>(0);
    const uint64_t gameState = Random::global->state();

    SmartPtr<SpriteExt> a1(new SpriteExt(0, 200)), a2(new SpriteExt(0, 200));
    a1->setName("bed");
    a2->setName("bed");
    const float first = a1->compareDepth(a2.get(), 200);
    const double p1 = a1->getLuaTable().get("sortPrio").toNumber(), p2 = a2->getLuaTable().get("sortPrio").toNumber();
    EXPECT_GE(p1, 1);
    EXPECT_LE(p1, 32767);
    EXPECT_GE(p2, 1);
    EXPECT_LE(p2, 32767);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a1->compareDepth(a2.get(), 200), first) << "the order stays";
    EXPECT_EQ(a1->getLuaTable().get("sortPrio").toNumber(), p1);
    EXPECT_EQ(Random::global->state(), gameState);
    Random::global.reset();
}

TEST_F(SpriteExtTest, ASortPrioAScriptAssignsBreaksTiesAtOnce) {
    // The sprite keeps its "sortPrio": each assignment, also after a draw,
    // must reach the next comparison, and a script reads what it stored or
    // what was drawn.
    SmartPtr<SpriteExt> a(new SpriteExt(0, 200)), b(new SpriteExt(0, 200));
    a->setName("bed");
    b->setName("bed");
    expose(a.get(), "a");
    expose(b.get(), "b");
    run("b.sortPrio = 100");
    struct Case {
        const char* assign;  // run before comparing a with b
        int sign;            // 0: a draws a new one (from 1 to 32767)
        const char* read;    // what a.sortPrio then gives ("" after a draw)
    };
    const Case cases[] = {
        {"a.sortPrio = 40", -1, "40"},
        {"a.sortPrio = 250.5", 1, "250.5"},
        {"a.sortPrio = 0", 0, ""},  // 0 stands for none: drawn anew
        {"a.sortPrio = 99", -1, "99"},
        {"a.sortPrio = nil", 0, ""},
        {"a.sortPrio = 100", 0, "100"},  // equal priorities
        {"a.sortPrio = 'high'", 0, ""},  // not a number: drawn anew
    };
    for (const Case& c : cases) {
        run(c.assign);
        const float d = a->compareDepth(b.get(), 200);
        const double now = run("return a.sortPrio").toNumber();
        if (*c.read) {
            EXPECT_EQ(d < 0 ? -1 : (d > 0 ? 1 : 0), c.sign) << c.assign;
            EXPECT_EQ(run("return tostring(a.sortPrio)").toString(), c.read) << c.assign;
        } else {
            EXPECT_TRUE(now >= 1 && now <= 32767 && now == std::floor(now)) << c.assign << ": " << now;
            EXPECT_EQ(d, float(now) - 100) << c.assign;
        }
        EXPECT_EQ(run("return b.sortPrio").toNumber(), 100) << c.assign;
    }
    // A sprite nobody compared has none.
    SmartPtr<SpriteExt> fresh(new SpriteExt());
    expose(fresh.get(), "fresh");
    EXPECT_TRUE(run("return fresh.sortPrio == nil").toBool());
}

TEST_F(SpriteExtTest, MovesKeepTheGameLayerInFloorOrder) {
    SpriteRow layer;
    SmartPtr<SpriteExt> a = layer.add("a", 100), b = layer.add("b", 200), c = layer.add("c", 300);
    SmartPtr<SpriteExt> gone = layer.add("gone", 250);
    gone->setObsolete(true);
    // Without a level nothing is re-placed.
    a->setImage(image(10, 500));
    EXPECT_EQ(layer.order(), "a b c gone ");

    TestLevel level;
    level.gameLayer = layer.node.get();
    a->setImage(image(10, 10));  // floor 110: from the first child, it stays
    EXPECT_EQ(layer.order(), "a b c gone ");
    a->setImage(image(10, 150));  // floor 250: forward from its next sibling
    EXPECT_EQ(layer.order(), "b a c gone ");
    a->setImage(image(10, 400));  // floor 500: past the end
    EXPECT_EQ(layer.order(), "b c gone a ");
    c->setImage(image(10, 1));  // floor 301 grows: still before a (the obsolete one is passed over)
    EXPECT_EQ(layer.order(), "b c gone a ");
    a->setImage(image(10, 1));  // floor 101 shrinks: back before b
    EXPECT_EQ(layer.order(), "a b c gone ");
    // Another parent keeps its order.
    SmartPtr<SpriteExt> other(new SpriteExt());
    GameNode::attachChild(other.get(), b.get());
    b->setImage(image(10, 900));
    EXPECT_EQ(b->getParent(), other.get());
}

// A sprite that counts the world floors read of it: a comparison in the
// depth order reads one.
class FloorCountingSprite : public SpriteExt {
public:
    FloorCountingSprite(float y, const std::string& name) : SpriteExt(0, y) { setName(utf8string(name.c_str())); }
    float getWorldFloor() const override {
        ++reads;
        return SpriteExt::getWorldFloor();
    }
    static inline long reads = 0;
};

// Whether the live sprites of the layer stand in depth order.
::testing::AssertionResult inDepthOrder(GameNode* layer) {
    SpriteExt* before = nullptr;
    for (GameNode* n = layer->getFirstChild(); n; n = n->getNextSibling()) {
        auto* s = dynamic_cast<SpriteExt*>(n);
        if (!s || s->isObsolete()) continue;
        // Equal priorities (drawn at random) may stand either way.
        if (before && before->compareDepth(s, before->getWorldFloor()) > 0)
            return ::testing::AssertionFailure() << before->getName().bytes() << " before " << s->getName().bytes();
        before = s;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(SpriteExtTest, AnAddedSpriteTakesItsPlaceInTheDepthOrderAmongMovedAndDepartedOnes) {
    SpriteRow layer;
    TestLevel level;
    level.gameLayer = layer.node.get();
    std::mt19937 random(5);
    std::vector<SmartPtr<SpriteExt>> sprites;
    for (int i = 0; i < 1500; ++i) {
        // Forty floors, many sprites on each: there the names decide.
        SmartPtr<SpriteExt> s(new SpriteExt(0, float(random() % 40) * 10));
        s->setName(utf8string(("s" + std::to_string(random() % 100000) + "_" + std::to_string(i)).c_str()));
        layer.node->addChild(s.get());
        sprites.push_back(s);
        // Moves (re-placed where they stand, leaving the index's keys
        // stale), departures and purges between the additions.
        SpriteExt* other = sprites[random() % sprites.size()].get();
        if (i % 3 == 0) other->setY(float(random() % 400));
        if (i % 17 == 0) other->setObsolete(true);
        if (i % 101 == 0) GameNode::purgeObsolete(layer.node.get());
        ASSERT_TRUE(inDepthOrder(layer.node.get())) << "after adding " << i;
    }
}

TEST_F(SpriteExtTest, SpritesAddedToACrowdedFloorAreComparedAboutLogarithmicallyOften) {
    // Patients made one after another at the door: one floor, names in the
    // order of their numbers, which is not the order of their bytes; their
    // hearts' bars, all named alike (their random priorities decide), each
    // made at one floor and moved to another at once.
    constexpr int kCount = 4000;
    const struct {
        const char* what;
        bool sameName;
        float move;
    } cases[] = {{"patients", false, 0}, {"bars", true, 880}};
    for (const auto& c : cases) {
        SpriteRow layer;
        TestLevel level;
        level.gameLayer = layer.node.get();
        std::vector<SmartPtr<SpriteExt>> sprites;
        FloorCountingSprite::reads = 0;
        for (int i = 1; i <= kCount; ++i) {
            sprites.emplace_back(new FloorCountingSprite(880, c.sameName ? "health" : "patient" + std::to_string(i)));
            layer.node->addChild(sprites.back().get());
            if (c.move != 0) sprites.back()->setY(880 + c.move);
        }
        EXPECT_TRUE(inDepthOrder(layer.node.get())) << c.what;
        // A walk along the list would read about kCount^2 / 4 floors.
        EXPECT_LT(FloorCountingSprite::reads, 60L * kCount) << c.what;
    }
}

TEST_F(SpriteExtTest, ImageChangesRePlaceOnlyWhenTheFirstFrameSizeChanges) {
    SpriteRow layer;
    SmartPtr<SpriteExt> a = layer.add("a", 100), b = layer.add("b", 200);
    TestLevel level;
    level.gameLayer = layer.node.get();
    a->setImage(image(10, 10));
    b->setImage(image(10, 10));
    EXPECT_EQ(layer.order(), "a b ");
    // Swapped by hand: an image of the same size leaves them so.
    GameNode::attachChild(layer.node.get(), a.get());
    a->setImage(image(10, 10, 3));
    EXPECT_EQ(layer.order(), "b a ");
    // An image without frames counts as a change and re-places.
    auto frameless = std::make_shared<Image>();
    b->setImage(frameless);
    b->setImage(image(10, 10));
    a->setImage(frameless);
    EXPECT_EQ(layer.order(), "a b ");
}

TEST_F(SpriteExtTest, WorldPositionsStopBelowTheGameLayer) {
    TestLevel level;
    SmartPtr<SpriteExt> gameLayer(new SpriteExt(50, 60));
    level.gameLayer = gameLayer.get();
    SmartPtr<SpriteExt> parent(new SpriteExt(100, 200));
    SmartPtr<SpriteExt> child(new SpriteExt(10, 20));
    GameNode::attachChild(gameLayer.get(), parent.get());
    GameNode::attachChild(parent.get(), child.get());
    EXPECT_EQ(child->worldX(), 110);
    EXPECT_EQ(child->worldY(), 220);
    SmartPtr<GameNode> plain(new GameNode());
    plain->setX(1000);
    GameNode::attachChild(plain.get(), parent.get());
    EXPECT_EQ(child->worldX(), 110) << "a parent that is no game sprite ends the sum";
}

TEST_F(SpriteExtTest, WorthsFromScriptsConvertThroughSixtyFourBits) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double value;
        uint32_t worth;
    };
    const Case cases[] = {
        {8192.9, 8192u},       {-1, 0xFFFFFFFFu},  {-8192, 0xFFFFE000u}, {4294967296.0, 0u},
        {4294967301.0, 5u},    {nan, 0u},          {1e30, 0xFFFFFFFFu},  {-1e30, 0u},
    };
    for (const Case& c : cases) EXPECT_EQ(SpriteExt::worthFromNumber(c.value), c.worth) << c.value;

    SmartPtr<SpriteExt> s(new SpriteExt());
    s->setup(run("return { appearances = { { id = 'hat', value = 'cap', worth = -2 },"
                 " { id = 'coat', value = 'red', worth = 0/0 } } }"));
    EXPECT_EQ(s->getAppearances()[1].worth, 0xFFFFFFFEu);
    EXPECT_EQ(s->getAppearances()[2].worth, 0u);
}

// --- drawing ---------------------------------------------------------------------------------------

class DrawSprite : public TestSprite {
public:
    using TestSprite::TestSprite;
    void drawSprite(Graphics* g) override {
        const RectangleF& r = g->quad->getBounds();
        draws.push_back({r.x, r.y, r.width, r.height});
        frames.push_back(g->imageFrame.get());
    }
    std::vector<std::array<float, 4>> draws;
    std::vector<const ImageFrame*> frames;
};

TEST_F(SpriteExtTest, OverlaysDrawCentredOnTheFrameAndStandOnItsBottom) {
    TestLevel level;
    auto body = image(64, 64, 2), overlay = image(40, 30, 2), shortOverlay = image(40, 30, 1);
    ImageTable images{{"nurse:s", body}, {"nurse_cap:s", body}, {"nurse_cap=layer:s", overlay}};
    level.images = &images;
    level.layers["nurse_cap"] = "nurse_cap=layer";
    SmartPtr<DrawSprite> s(new DrawSprite(&images));
    s->setSection("s");
    s->setBase("nurse");
    s->setAppearance("hat", "cap", 0x2000);
    ASSERT_EQ(s->getAnimationFull(), "nurse") << "the overlay's part is taken out of the name";
    ASSERT_EQ(s->getLayerOverlays().size(), 1);
    EXPECT_EQ(s->getLayerOverlays()[0], overlay);

    Graphics graphics(nullptr, nullptr);
    s->setFrame(1);
    s->draw(&graphics);
    ASSERT_EQ(s->draws.size(), 2u);
    EXPECT_EQ(s->draws[0], (std::array<float, 4>{0, 0, 64, 64}));
    EXPECT_EQ(s->draws[1], (std::array<float, 4>{12, 34, 40, 30}));
    EXPECT_EQ(s->frames[1], overlay->getFrame(1).get()) << "the overlay follows the sprite's frame";
    // An overlay without the sprite's frame is left out.
    images["nurse_cap=layer:s"] = shortOverlay;
    s->replayCurrentAnimation();
    s->setFrame(1);
    s->draws.clear();
    s->draw(&graphics);
    EXPECT_EQ(s->draws.size(), 1u);
}

}  // namespace
