// The game sprite's floors, anchors and children in the game layer's depth
// order, its shadow (the image name search and what the shadow follows),
// and hit tests with the script's override, the frame test and the hit
// priority.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "sprite_ext_fixture.h"

using namespace Kesh;
using namespace SpriteExtFixture;

namespace {

using SpriteExtFloorsTest = SpriteExtFixture::Test;

// A level whose game layer is a game sprite.
struct GameLayer : SpriteRow {
    // TestLevel's constructor makes this level the current one, so every GameLayer built in a test
    // is what LevelServices::current() answers until another level is made or current is cleared.
    TestLevel level;
    // The row's own node becomes the level's game layer, so children added to it, and the shadows
    // made for sprites under it, are kept in depth order by their world floors.
    GameLayer() { level.gameLayer = node.get(); }
};

// --- floors -----------------------------------------------------------------------------------------

TEST_F(SpriteExtFloorsTest, VerticalMovesReplaceUnlessTheFloorIsFixed) {
    // One vertical move of b. floor and worldFloor are b's expected values afterwards, and order
    // is the expected drawing order of the three siblings.
    struct Case {
        bool fixed;
        float dy;
        float floor;
        float worldFloor;
        const char* order;
    };
    // a stands at 110, b at 125, c at 140.
    const Case cases[] = {
        {false, 20, 0, 145, "a c b "},
        {false, -20, 0, 105, "b a c "},
        {true, 20, -20, 125, "a b c "},
        {true, -20, 20, 125, "a b c "},
        {true, 0, 0, 125, "a b c "},
    };
    // The move by setY alone, or by setPosition with a sideways step too.
    for (const bool both : {false, true}) {
        // Each case builds a new layer, so every move starts from the order a b c with no floor
        // left over from the previous case.
        for (const Case& c : cases) {
            GameLayer layer;
            // Each image is 10 high, so the world floors are y + 10: a 110, b 125, c 140. These
            // are the numbers behind the order strings above.
            SmartPtr<SpriteExt> a = layer.add("a", 100, 10), b = layer.add("b", 115, 10), s3 = layer.add("c", 130, 10);
            // With a fixed floor, the move is cancelled by the floor. For example, dy 20 gives
            // floor -20 and keeps the world floor at 115 + 10 + 20 - 20 = 125, so b keeps its
            // place.
            b->setFixedFloor(c.fixed);
            if (both)
                b->setPosition(b->getPosition() + PointF(7, c.dy));
            else
                b->setY(b->getY() + c.dy);
            // The stream messages name the case, since the same cases run twice, once with setY
            // and once with setPosition.
            EXPECT_EQ(b->getFloor(), c.floor) << c.fixed << " " << c.dy << " " << both;
            EXPECT_EQ(b->getWorldFloor(), c.worldFloor) << c.fixed << " " << c.dy << " " << both;
            EXPECT_EQ(layer.order(), c.order) << c.fixed << " " << c.dy << " " << both;
        }
    }
}

// c moves up by dy, so its world floor becomes 140 + dy. At -10 it is 130, still after b. At -20
// it is 120, between a and b. At -40 it is 100, before a. At -14.999 it is 125.001, just above b's
// 125, so c stays last.
TEST_F(SpriteExtFloorsTest, AnUpwardMoveGoesBackPastTheSiblingsItNowLiesBefore) {
    // a stands at 110, b at 125, c at 140; c moves up by dy.
    const std::pair<float, const char*> cases[] = {{-10, "a b c "}, {-20, "a c b "}, {-40, "c a b "}, {-14.999f, "a b c "}};
    // A new layer for each case keeps the starting order a b c.
    for (const auto& [dy, order] : cases) {
        GameLayer layer;
        SmartPtr<SpriteExt> a = layer.add("a", 100, 10), b = layer.add("b", 115, 10), c = layer.add("c", 130, 10);
        c->setY(c->getY() + dy);
        EXPECT_EQ(layer.order(), order) << dy;
        // Checks both links around c: its previous sibling must point forward to c, or, if c is
        // first, the parent's first child must be c. A one-way relink would fail here.
        EXPECT_EQ(c->getPreviousSibling() ? c->getPreviousSibling()->getNextSibling() : layer.node->getFirstChild(),
                  c.get())
            << dy << ": the links both ways";
    }
}

// Counts the floor-change notifications so the test can tell that setFloor reports a change.
class FloorHookSprite : public SpriteExt {
public:
    // The argument is ignored; only the number of calls matters.
    void onFloorChanged(int) override { ++floorChanges; }
    int floorChanges = 0;
};

// b stands on y 115 with a 10-high image, so its world floor is 125, after a's 110.
TEST_F(SpriteExtFloorsTest, FloorsReplaceTheSpriteAndRefuseValuesThatAreNotFinite) {
    GameLayer layer;
    SmartPtr<SpriteExt> a = layer.add("a", 100, 10);
    // b is a subclass and is attached by hand rather than through SpriteRow::add, so its
    // onFloorChanged override is the one that gets called.
    SmartPtr<FloorHookSprite> b(new FloorHookSprite());
    b->setName("b");
    b->setY(115);
    b->setImage(image(10, 10));
    GameNode::attachChild(layer.node.get(), b.get());
    ASSERT_EQ(layer.order(), "a b ");

    // A floor of -20 puts b's world floor at 115 + 10 - 20 = 105. That is below a's 110, so b
    // moves in front of a.
    b->setFloor(-20);  // world floor 105
    EXPECT_EQ(layer.order(), "b a ");
    EXPECT_EQ(b->floorChanges, 1);
    // Setting the world floor derives the floor from it: 200 - (115 + 10) = 75.
    b->setWorldFloor(200);
    EXPECT_EQ(b->getWorldFloor(), 200);
    EXPECT_EQ(b->getFloor(), 75);
    EXPECT_EQ(layer.order(), "a b ");

    // NaN and both infinities go through every floor setter and setY. Each must be refused,
    // leaving floor 75 and y 115.
    const float inf = std::numeric_limits<float>::infinity();
    for (float bad : {std::nanf(""), inf, -inf}) {
        b->setFloor(bad);
        b->setWorldFloor(bad);
        // Turning the fixed floor on before setY(bad) checks that a compensated move refuses a
        // non-finite y as well.
        b->setFixedFloor(true);
        b->setY(bad);
        EXPECT_EQ(b->getFloor(), 75) << bad;
        EXPECT_EQ(b->getY(), 115) << bad;
    }
}

// Three ways to move b's anchor to its bottom edge. Each must leave the floor at 0 and change only
// the world floor.
TEST_F(SpriteExtFloorsTest, AnchorChangesMoveTheWorldFloorNotTheFloor) {
    using Set = void (*)(SpriteExt*);
    // what labels the case, and toBottom applies one of the anchor setters to the sprite.
    struct Case {
        const char* what;
        Set toBottom;
    };
    // The lambdas capture nothing, so they convert to the plain function pointer Set.
    const Case cases[] = {
        {"mode", [](SpriteExt* s) { s->setAnchorMode(AnchorBottom); }},
        {"anchor", [](SpriteExt* s) {
             AnchorPoint p;
             p.mode = AnchorBottomLeft;
             s->setAnchor(p);
         }},
        {"point", [](SpriteExt* s) { s->setAnchorPosition(0, 40); }},
    };
    // A new layer for each way keeps a and b in their starting order.
    for (const Case& c : cases) {
        GameLayer layer;
        // With the default anchor, world floors are y plus image height: a 100 + 30 = 130, b 115 +
        // 40 = 155.
        SmartPtr<SpriteExt> a = layer.add("a", 100, 30), b = layer.add("b", 115, 40);  // 130 and 155
        c.toBottom(b.get());
        // Each way must end with the anchor point at the image's bottom, y 40 for an image 40
        // high.
        EXPECT_EQ(b->anchor.point.y, 40) << c.what;
        // The anchor is now at the bottom, so b's world floor falls by the anchor's 40 to 115.
        // That is below a's 130, so b is drawn first.
        EXPECT_EQ(b->getWorldFloor(), 115) << c.what;
        EXPECT_EQ(b->getFloor(), 0) << c.what;
        EXPECT_EQ(layer.order(), "b a ") << c.what;
        // Moving the anchor back to the top corner restores the world floor 155, so b returns
        // after a.
        b->setAnchorPosition(0, 0);
        EXPECT_EQ(layer.order(), "a b ") << c.what;
    }
}

// a and c stand at 110 and 140. b is made outside the row, so addChild itself must place it at
// 125, between them.
TEST_F(SpriteExtFloorsTest, ChildrenAddedToTheGameLayerTakeTheirPlace) {
    GameLayer layer;
    SmartPtr<SpriteExt> a = layer.add("a", 100, 10), c = layer.add("c", 130, 10);
    SmartPtr<SpriteExt> b(new SpriteExt(0, 115));
    b->setName("b");
    b->setImage(image(10, 10));
    // addChild answers the child it attached.
    EXPECT_EQ(layer.node->addChild(b.get()), b.get());
    EXPECT_EQ(layer.order(), "a b c ");
    // A GameNode that is not a game sprite is added after the sorted sprites.
    SmartPtr<GameNode> plain(new GameNode("plain"));
    layer.node->addChild(plain.get());
    EXPECT_EQ(layer.order(), "a b c plain ");
    // Moving a child to another parent and back places it again.
    SmartPtr<SpriteExt> other(new SpriteExt());
    EXPECT_EQ(other->addChild(a.get()), a.get());
    other->addChild(c.get());
    // a was added to other before c, and it stays first even though the floors would give the same
    // order.
    EXPECT_EQ(other->getFirstChild(), a.get()) << "other parents keep the order of adding";
    // Taking c (140) and then a (110) back into the game layer places each again among b and
    // plain.
    layer.node->addChild(c.get());
    layer.node->addChild(a.get());
    EXPECT_EQ(layer.order(), "a b plain c ") << "a plain node stands on its y, 0";
    // A null child is refused and answered with null.
    EXPECT_EQ(layer.node->addChild(nullptr), nullptr);
    // The layer node is a's parent. Making it a's child would form a cycle, so the call answers
    // null.
    EXPECT_EQ(a->addChild(layer.node.get()), nullptr) << "an ancestor is refused";
}

// --- the shadow ------------------------------------------------------------------------------------------

TEST_F(SpriteExtFloorsTest, ShadowImagesAreFoundByNameThenByShorterNames) {
    // One shadow search. resource is the sprite's shadow resource, and listed is what both the
    // level and the sprite can find. shadow and section describe the shadow expected, with an
    // empty shadow meaning none.
    struct Case {
        const char* shown;
        const char* resource;
        const char* script;  // what "getShadowResource" returns, or null for none
        std::vector<std::string> listed;  // full names
        const char* shadow;  // its base, "" for no shadow
        const char* section;
    };
    const Case cases[] = {
        {"B_W_H", "", nullptr, {"B_W_H:fx", "B_W_H_shadow:fx", "B_W_shadow:fx"}, "B_W_H_shadow", "fx"},
        {"B_W_H", "", nullptr, {"B_W_H:fx", "B_W_shadow:fx", "B_shadow:fx"}, "B_W_shadow", "fx"},
        {"B_W_H", "", nullptr, {"B_W_H:fx", "B_shadow:fx"}, "B_shadow", "fx"},
        {"B_W_H", "", nullptr, {"B_W_H:fx"}, "", ""},
        // A name ending in "_shadow" is not shortened.
        {"B_W_H", "B_W_H_shadow", nullptr, {"B_W_H:fx", "B_shadow:fx"}, "", ""},
        {"B_W_H", "B_W_Q", nullptr, {"B_W_H:fx", "B_shadow:fx"}, "B_shadow", "fx"},
        // A shorter name that is the sprite's own image is no shadow.
        {"B_shadow", "B_Q", nullptr, {"B_shadow:fx"}, "", ""},
        // The cut stops at a "_" that is the first character.
        {"_W", "", nullptr, {"_W:fx", "_shadow:fx"}, "", ""},
        {"B", "blob:other", nullptr, {"B:fx", "blob:other"}, "blob", "other"},
        {"B_W_H", "", "'B_W'", {"B_W_H:fx", "B_shadow:fx"}, "B_shadow", "fx"},
        {"B_W_H", "", "'glow'", {"B_W_H:fx", "glow:fx"}, "glow", "fx"},
        {"B_W_H", "", "{}", {"B_W_H:fx", "B_W_H_shadow:fx"}, "B_W_H_shadow", "fx"},
        {"B_W_H", "", "nil", {"B_W_H:fx", "B_W_H_shadow:fx"}, "B_W_H_shadow", "fx"},
    };
    // Each case gets its own table, layer and sprite, so no shadow made by an earlier case
    // survives.
    for (const Case& c : cases) {
        ImageTable images;
        for (const std::string& name : c.listed) images[name] = image(10, 10);
        GameLayer layer;
        // The level answers hasImageInSection from the same table that the sprite loads images
        // from, so a name counts only if it is listed as "name:section".
        layer.level.images = &images;
        SmartPtr<TestSprite> s(new TestSprite(&images));
        s->setName("nurse");
        // The script case defines getShadowResource on the sprite's Lua table, and its return
        // value takes part in the search. The {} and nil cases behave as if no script were given.
        if (c.script) {
            expose(s.get());
            run(std::string("function s:getShadowResource() return ") + c.script + " end");
        }
        // The resource and section are set before the base. The shadow is read only after all
        // three are set.
        s->setShadowResource(c.resource);
        s->setSection("fx");
        s->setBase(c.shown);
        // Guards the case itself: the shown name must be the full animation name the search starts
        // from.
        ASSERT_EQ(s->getAnimationFull(), c.shown);
        SpriteExt* shadow = s->getShadowSprite();
        // An empty expected base means the search must end without a shadow sprite.
        if (!*c.shadow) {
            EXPECT_EQ(shadow, nullptr) << c.shown << " " << c.resource;
            continue;
        }
        ASSERT_NE(shadow, nullptr) << c.shown << " " << c.resource;
        EXPECT_EQ(shadow->getBase(), c.shadow) << c.shown << " " << c.resource;
        EXPECT_EQ(shadow->getSection(), c.section) << c.shown << " " << c.resource;
        // The shadow's base ends in "_shadow", so it never gets a shadow of its own.
        EXPECT_EQ(shadow->getShadowSprite(), nullptr) << "a shadow's own name ends in \"_shadow\"";
    }
}

// B has 4 frames 20 high and its shadow 3 frames 4 high. The sprite stands at (5, 7) inside a
// parent at (300, 100), which gives a world position of (305, 107).
TEST_F(SpriteExtFloorsTest, AShadowLivesInTheGameLayerAndFollowsItsSprite) {
    ImageTable images{{"B:fx", image(10, 20, 4)}, {"B_shadow:fx", image(10, 4, 3)}};
    GameLayer layer;
    layer.level.images = &images;
    SmartPtr<SpriteExt> parent = layer.add("parent", 100, 10);
    parent->setX(300);
    SmartPtr<TestSprite> s(new TestSprite(&images));
    s->setName("nurse");
    s->setPosition(PointF(5, 7));
    GameNode::attachChild(parent.get(), s.get());
    s->setSection("fx");
    s->setBase("B");
    // Holding the shadow in a SmartPtr keeps it alive for the later checks, even after the sprite
    // drops or obsoletes it.
    SmartPtr<SpriteExt> shadow = s->getShadowSprite();
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->getName(), "nurse - Shadow");
    // The shadow is not the sprite's child. It lives in the game layer, beside the sprite's
    // parent.
    EXPECT_EQ(shadow->getParent(), layer.node.get());
    EXPECT_EQ(shadow->getImage(), images["B_shadow:fx"]);
    EXPECT_EQ(shadow->getPosition(), PointF(305, 107)) << "at the sprite's world position";
    EXPECT_EQ(shadow->getFloor(), -4) << "the offset 0 minus its height";

    // Single-axis moves follow as well: (15, 17) plus the parent's (300, 100) gives (315, 117).
    s->setY(17);
    s->setX(15);
    EXPECT_EQ(shadow->getPosition(), PointF(315, 117));
    // Moved both ways at once, it stands where the sprite stands, in the
    // depth order by its new floor.
    SmartPtr<SpriteExt> low = layer.add("low", 200, 10);
    // The world position becomes (325, 227). The shadow's world floor, 227 + 4 - 4 = 227, is above
    // 210, so it goes after low. Moving back to 117 puts it before low.
    s->setPosition(PointF(25, 127));
    EXPECT_EQ(shadow->getPosition(), PointF(325, 227));
    EXPECT_EQ(shadow->getPreviousSibling(), low.get()) << layer.order();
    s->setPosition(PointF(15, 17));
    EXPECT_EQ(shadow->getPosition(), PointF(315, 117));
    EXPECT_EQ(shadow->getNextSibling(), low.get()) << layer.order();
    // The floor is the offset minus the shadow's height: 6 - 4 = 2.
    s->setShadowFloorOffset(6);
    EXPECT_EQ(shadow->getFloor(), 2);
    // The sprite's frame wraps into the shadow's 3-frame strip: 3 gives 0 and 2 gives 2.
    s->setFrame(3);
    EXPECT_EQ(shadow->getFrame(), 0) << "frame 3 of a strip of 3";
    s->setFrame(2);
    EXPECT_EQ(shadow->getFrame(), 2);
    s->setAlpha(0.5f);
    EXPECT_EQ(shadow->color.a, 0.5f);
    s->setAnchorMode(AnchorBottom);
    EXPECT_EQ(shadow->anchor.mode, AnchorBottom);

    // The shadow shows only while both its own flag and the sprite are visible. Hiding it keeps
    // the same node.
    s->setShadowVisible(false);
    EXPECT_FALSE(shadow->isVisible());
    EXPECT_EQ(s->getShadowSprite(), shadow.get()) << "a hidden shadow is kept";
    s->setShadowVisible(true);
    EXPECT_TRUE(shadow->isVisible());
    s->setVisible(false);
    EXPECT_FALSE(shadow->isVisible());
    s->setVisible(true);
    EXPECT_TRUE(shadow->isVisible());

    // Retargeted, then removed when no name is found, then without a level.
    s->setShadowResource("B_shadow");
    EXPECT_EQ(s->getShadowSprite(), shadow.get());
    // Obsoleting the sprite is passed to the shadow, but clearing the sprite's mark leaves the
    // shadow marked.
    s->setObsolete(true);
    EXPECT_TRUE(shadow->isObsolete());
    s->setObsolete(false);
    EXPECT_TRUE(shadow->isObsolete()) << "unmarking is not passed on";
    // "none_shadow" is not in the table, so the search finds nothing and the shadow is dropped.
    s->setShadowResource("none_shadow");
    EXPECT_EQ(s->getShadowSprite(), nullptr);
    // An empty resource goes back to the search from the base, which finds B_shadow again.
    s->setShadowResource("");
    ASSERT_TRUE(s->getShadowSprite());
    SpriteExt* second = s->getShadowSprite();
    // Without a current level, updateShadow drops the shadow and marks it obsolete.
    LevelServices::setCurrent(nullptr);
    s->updateShadow();
    EXPECT_EQ(s->getShadowSprite(), nullptr);
    EXPECT_TRUE(second->isObsolete());
}

// The shadow image has no frames at all. It counts as one frame, so frame 3 maps to 3 mod 1 = 0.
TEST_F(SpriteExtFloorsTest, AShadowImageWithoutFramesCountsOne) {
    ImageTable images{{"B:fx", image(10, 20, 4)}, {"B_shadow:fx", std::make_shared<Image>()}};
    GameLayer layer;
    layer.level.images = &images;
    SmartPtr<TestSprite> s(new TestSprite(&images));
    s->setSection("fx");
    s->setBase("B");
    ASSERT_TRUE(s->getShadowSprite());
    s->setFrame(3);
    EXPECT_EQ(s->getShadowSprite()->getFrame(), 0);
}

// --- hit tests -------------------------------------------------------------------------------------------

// A sprite at (100, 50) showing a 20 x 10 frame trimmed from 24 x 12 (its
// pixels start at (4, 2)).
SmartPtr<SpriteExt> trimmedSprite() {
    // The frame is 20 x 10 with a third point of (4, 2). At (100, 50), its pixels cover x 104 to
    // 124 and y 52 to 62.
    auto img = std::make_shared<Image>();
    img->createFrames(1);
    img->frames[0]->setGeometry(Rectangle_t<int>(0, 0, 20, 10), Point_t<int>(), Point_t<int>(4, 2), Point_t<int>());
    return SmartPtr<SpriteExt>(new SpriteExt(100, 50, img));
}

// 104.0 and 52.0 are the first pixels. 103.9 and 51.9 fall outside, so a coordinate is not rounded
// up into the frame. (123.9, 61.9) is still inside the far edges 124 and 62. NaN, infinity and
// 1e30 are all outside.
TEST_F(SpriteExtFloorsTest, TheFrameTestTakesTheFramesPixelsInWholeUnits) {
    struct Case {
        float x, y;
        bool inside;
    };
    const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {104, 52, true},     {103.9f, 52, false}, {104, 51.9f, false}, {123.9f, 61.9f, true},
        {99.5f, 52, false},  {nan, 52, false},    {104, inf, false},   {1e30f, 52, false},
    };
    SmartPtr<SpriteExt> s = trimmedSprite();
    for (const Case& c : cases) EXPECT_EQ(s->def_isInside(c.x, c.y), c.inside) << c.x << ", " << c.y;

    // Scale 0 leaves a screen quad with no size, so even the frame's first pixel misses.
    s->setScale(0);
    EXPECT_FALSE(s->def_isInside(104, 52)) << "a screen quad without size";
    // A sprite with a size but no image has no frame to test, so the default style answers false.
    SmartPtr<SpriteExt> blank(new SpriteExt(0, 0));
    blank->setSize(30, 30);
    EXPECT_FALSE(blank->def_isInside(5, 5)) << "no frame";
    // The colour style hits anywhere inside the 30 x 30 quad.
    blank->drawStyle = DrawColor;
    EXPECT_TRUE(blank->def_isInside(5, 5)) << "the colour style tests the quad";
}

class OverheadSprite : public SpriteExt {
public:
    // overhead() is not public to tests, so this subclass hands it a node directly, without the
    // pop and parent handling of setOverhead.
    void giveOverhead(GameNode* node) { overhead().setNode(node); }
};

// The sprite's own 10 x 10 image covers (5, 5). The trimmed overhead covers (110, 55). (50, 50) is
// in neither, so the overhead widens the hit area without filling the space between.
TEST_F(SpriteExtFloorsTest, TheOverheadIsPartOfTheSprite) {
    SmartPtr<OverheadSprite> s(new OverheadSprite());
    s->setImage(image(10, 10));
    SmartPtr<SpriteExt> overhead = trimmedSprite();
    s->giveOverhead(overhead.get());
    EXPECT_TRUE(s->def_isInside(110, 55));
    EXPECT_TRUE(s->def_isInside(5, 5));
    EXPECT_FALSE(s->def_isInside(50, 50));
}

// Each Lua value is assigned as s.isInside before the first calls. After that a function answering
// 'yes' is assigned.
TEST_F(SpriteExtFloorsTest, ScriptsOverrideTheHitTestWhileTheyHaveOne) {
    struct Case {
        // The field names in this struct record what the Lua value is and what each call must
        // answer.
        const char* isInside;  // Lua expression; null leaves the class's method
        bool at104, at0;      // the answers at (104, 52), inside the frame, and at (0, 0)
        // askedAgain is false exactly where the first calls found nothing callable: no value, or a
        // plain table. After that the sprite keeps its own test even when a function is assigned.
        bool askedAgain;      // whether a function set later is used
    };
    const Case cases[] = {
        {nullptr, true, false, false},
        {"function(self, x, y) return nil end", false, false, true},
        {"function(self, x, y) return self == s and x == 0 and y == 0 end", false, true, true},
        {"{}", true, false, false},
        {"setmetatable({}, {__call = function() return true end})", true, true, true},
        {"function() error('hit test failed') end", false, false, true},
        {"function(self, x, y) return self:def_isInside(x, y) end", true, false, true},
    };
    // Each case gets a new sprite and a new Lua table for s.
    for (const Case& c : cases) {
        SmartPtr<SpriteExt> s = trimmedSprite();
        expose(s.get());
        const std::string name = c.isInside ? c.isInside : "nothing";
        if (c.isInside) run(std::string("s.isInside = ") + c.isInside);
        // A nil result and a raised error both answer false. A truthy non-boolean such as 'yes'
        // answers true. A callable table is used like a function.
        EXPECT_EQ(s->isInside(104, 52), c.at104) << name;
        EXPECT_EQ(s->isInside(0, 0), c.at0) << name;
        run("s.isInside = function() return 'yes' end");
        EXPECT_EQ(s->isInside(0, 0), c.askedAgain) << name;
    }
}

// Each case sets isInsidePriority and reads it back. The 40 x 40, 49 x 51 and empty images read
// back 100 more than was set. The 50 x 50 image reads back the value unchanged.
TEST_F(SpriteExtFloorsTest, LuaMembersReachTheOperations) {
    struct Case {
        int w, h;
        float priority;
        float read;
    };
    const Case cases[] = {{40, 40, 5, 105}, {50, 50, 5, 5}, {49, 51, 0, 100}, {0, 0, -3, 97}};
    for (const Case& c : cases) {
        SmartPtr<SpriteExt> s(new SpriteExt());
        s->setImage(image(c.w, c.h));
        expose(s.get());
        run("s.isInsidePriority = " + std::to_string(c.priority));
        EXPECT_EQ(run("return s.isInsidePriority").toNumber(), c.read) << c.w << " x " << c.h;
    }

    // The floor's setter goes through the object; so do the readers.
    class Floors : public SpriteExt {
    public:
        void setFloor(float f) override { SpriteExt::setFloor(f * 2); }
        float getWorldFloor() const override { return 42; }
    };
    SmartPtr<Floors> f(new Floors());
    expose(f.get());
    // s.floor = 3 reaches the override, so the stored floor is 6. The shadow fields are set in the
    // same run and read back below.
    run("s.floor = 3; s.shadowFloorOffset = 4; s.shadowVisible = false; s.shadowResource = 'x_shadow:y'");
    EXPECT_EQ(f->getFloor(), 6);
    EXPECT_EQ(run("return s.floor").toNumber(), 6);
    EXPECT_EQ(run("return s.worldFloor").toNumber(), 42);
    EXPECT_EQ(run("return s.shadowFloorOffset").toNumber(), 4);
    EXPECT_EQ(run("return s.shadowResource").toString(), "x_shadow:y");
    EXPECT_FALSE(f->getShadowVisible());
    SmartPtr<SpriteExt> t = trimmedSprite();
    expose(t.get(), "t");
    EXPECT_TRUE(run("return t:def_isInside(104, 52)").isTrue());
    // 0 / 0 is NaN in Lua, and the frame test refuses it.
    EXPECT_FALSE(run("return t:def_isInside(0 / 0, 52)").isTrue());
}

}  // namespace
