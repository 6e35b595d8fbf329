// Sprites: size against image and frames, anchor and pivot moves, image
// coordinates and hit tests, bounds, tooltips shared by copies, command
// wiring and events, the setup order, the script class, and drawing through
// the render walk on the software device.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "files/data_manager.h"
#include "graphics/image.h"
#include "graphics/renderer_fixture.h"
#include "modifiers/modifier.h"
#include "nodes/frame_tasks.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "sprites/sprite.h"
#include "support/test_support.h"
#include "script_app.h"

using namespace Kesh;

namespace {

// An image of count frames of w x h (no texture: sizes only).
std::shared_ptr<Image> image(int w, int h, int count = 1) {
    auto img = std::make_shared<Image>();
    img->createFrames(count);
    for (int i = 0; i < count; ++i)
        img->frames[i]->setGeometry(Rectangle_t<int>(i * w, 0, w, h), Point_t<int>(), Point_t<int>(), Point_t<int>());
    return img;
}

// A sprite that records the native commands it handles.
class CommandSprite : public Sprite {
public:
    void handleCommand(const utf8string& command, GameNode* sender) override {
        log.push_back("native:" + command.bytes() + (sender ? "" : ":nil"));
    }
    std::vector<std::string> log;
};

class SpriteTest : public ::testing::Test {
protected:
    LuaVar run(const std::string& code) { return app.lua().runString(utf8string(code)); }
    template <typename T = Sprite>
    SmartPtr<T> make() {
        return SmartPtr<T>(new T());
    }
    // Puts the sprite's table into the global "s".
    void expose(Sprite* s, const char* name = "s") { app.lua().getGlobals()[name] = s->getLuaTable(); }

    SpriteFixture::ScriptApp app{&Sprite::registerLuaClass};
};

// A 64 x 32 frame drawn at 128 x 32 repeats twice across and once down, so tileRect grows to 2 x
// 1; the tile count is the size divided by the frame's size.
TEST_F(SpriteTest, SizeFollowsTheFrameUntilSetAndThenTiles) {
    SmartPtr<Sprite> s(new Sprite(0, 0, image(64, 32)));
    EXPECT_EQ(s->getSize(), PointF(64, 32));
    EXPECT_EQ(s->tileRect, RectangleF(0, 0, 1, 1));
    // Setting a size turns auto size off, so the next image keeps 128 x 32 and only the tiling
    // changes: with 16 x 16 frames that is 128 / 16 = 8 across and 32 / 16 = 2 down.
    s->setSize(128, 32);
    EXPECT_EQ(s->tileRect, RectangleF(0, 0, 2, 1));
    s->setImage(image(16, 16));
    EXPECT_EQ(s->getSize(), PointF(128, 32)) << "auto size is off";
    EXPECT_EQ(s->tileRect, RectangleF(0, 0, 8, 2));

    // The constructor that takes a width and height starts with auto size off.
    SmartPtr<Sprite> sized(new Sprite(5, 6, 20, 10));
    EXPECT_FALSE(sized->getAutoSize());
    EXPECT_EQ(sized->getSize(), PointF(20, 10));
    EXPECT_EQ(sized->getRect(), RectangleF(5, 6, 20, 10));
    sized->setSize(0, 0);
    EXPECT_EQ(sized->getSize(), PointF(0, 0));
    EXPECT_FALSE(sized->isInside(5, 6)) << "nothing is inside an empty sprite";
}

TEST_F(SpriteTest, FramesAndImagesKeepOrResetTheIndex) {
    SmartPtr<Sprite> s(new Sprite(0, 0, image(10, 10, 8)));
    s->setFrame(5);
    s->setResetFrameOnSetImage(false);
    auto three = image(10, 10, 3);
    // With resetting off, frame 5 of a 3-frame image is clamped to index 2, the last one.
    s->setImage(three);
    EXPECT_EQ(s->getFrame(), 2) << "clamped to the last frame";
    EXPECT_EQ(s->imageFrame, three->getFrame(2));
    s->setResetFrameOnSetImage(true);
    s->setImage(image(10, 10, 3));
    EXPECT_EQ(s->getFrame(), 0);

    // Outside the frames: nothing shown, and with auto size 0 by 0.
    s->setFrame(7);
    // Index 7 is past the last of 3 frames, so no frame is shown and the auto size falls to 0 by
    // 0.
    EXPECT_EQ(s->imageFrame, nullptr);
    EXPECT_EQ(s->getSize(), PointF(0, 0));
    s->setFrame(1);
    EXPECT_EQ(s->getSize(), PointF(10, 10));
    EXPECT_EQ(s->getFrameCount(), 3);
    // Without an image the sprite still counts one frame, but its size is 0 by 0.
    s->setImage(nullptr);
    EXPECT_EQ(s->getFrameCount(), 1);
    EXPECT_EQ(s->getSize(), PointF(0, 0));
}

TEST_F(SpriteTest, AnchorsResolveAgainstTheSizeAndRelocateInPlace) {
    SmartPtr<Sprite> s(new Sprite(0, 0, 10, 10));
    s->setAnchorMode(AnchorCenter);
    // A centre anchor is half the size, so 20 x 40 gives (10, 20), and it is worked out again on
    // each resize.
    s->setSize(20, 40);
    EXPECT_EQ(s->anchor.point, PointF(10, 20));
    EXPECT_EQ(s->pivot.point, PointF(10, 20)) << "the pivot follows while linked";
    AnchorPoint custom;
    custom.mode = AnchorCustom;
    custom.point = PointF(3, 4);
    s->setAnchor(custom);
    s->setSize(50, 50);
    EXPECT_EQ(s->anchor.point, PointF(3, 4)) << "a custom point stays";

    SmartPtr<Sprite> r(new Sprite(100, 100, 30, 30));
    SmartPtr<GameNode> child(new GameNode());
    child->setPosition(PointF(5, 5));
    r->addChild(child.get());
    AnchorPoint by10;
    by10.mode = AnchorCustom;
    by10.point = PointF(10, 10);
    // Moving the anchor by (10, 10) moves the position from 100 to 110 while the image's left edge
    // stays at 100. The child's local position goes from 5 to -5 so it keeps its screen place at
    // 105.
    r->relocateAnchorWithChildren(by10);
    EXPECT_EQ(r->getPosition(), PointF(110, 110));
    EXPECT_EQ(r->getLeft(), 100.0f) << "the image stays in place";
    EXPECT_EQ(child->getPosition(), PointF(-5, -5));
    EXPECT_EQ(child->getScreenPosition(), PointF(105, 105)) << "so does the child";

    // Moving the pivot of a turned, scaled sprite keeps its corners.
    SmartPtr<Sprite> p(new Sprite(40, 30, 20, 10));
    p->setRotation(0.7f);
    p->setScale(2.0f);
    const PointF before = p->localToScreen(20, 10);
    // The pivot moves but the local point (20, 10) keeps its screen place even under rotation and
    // scale, and the pivot stops following the anchor.
    p->relocatePivot(by10);
    const PointF after = p->localToScreen(20, 10);
    EXPECT_NEAR(after.x, before.x, 1e-3);
    EXPECT_NEAR(after.y, before.y, 1e-3);
    EXPECT_FALSE(p->getLinkPivot());
}

TEST_F(SpriteTest, ImageCoordinatesHitTestsAndBounds) {
    SmartPtr<GameNode> root(new GameNode());
    root->setPosition(PointF(50, 50));
    SmartPtr<Sprite> s(new Sprite(10, 0, 20, 10));
    root->addChild(s.get());
    // The root sits at (50, 50) and the sprite at (10, 0), so screen (61, 51) minus (60, 50) is
    // local (1, 1).
    EXPECT_EQ(s->screenToLocal(61, 51), PointF(1, 1));
    EXPECT_TRUE(s->isInside(61, 51));
    // The sprite's left edge is at screen x 60, so 59 lies outside it.
    EXPECT_FALSE(s->isInside(59, 51));
    s->setFlipX(true);
    // When flipped, local x counts from the right edge at screen 80, so screen 79.5 is image x
    // 0.5.
    EXPECT_NEAR(s->screenToLocal(79.5f, 55).x, 0.5f, 1e-4) << "the right edge is image x 0";
    EXPECT_EQ(s->localToScreen(0, 0), PointF(80, 50));

    // A quarter turn about the centre: bounds of a 20 x 10 become 10 x 20.
    s->setFlipX(false);
    s->setAnchorMode(AnchorCenter);
    s->setRotation(std::numbers::pi_v<float> / 2);
    // An identity matrix gives the bounds in the parent's space, so the root's (50, 50) is not
    // added. The centre stays at (10, 0), and the turned 10 x 20 box spans x 5..15 and y -10..10.
    const NodeBounds b = s->getBounds(Matrix3x3());
    EXPECT_NEAR(b.left, 5, 1e-3);
    EXPECT_NEAR(b.right, 15, 1e-3);
    EXPECT_NEAR(b.top, -10, 1e-3);
    EXPECT_NEAR(b.bottom, 10, 1e-3);
    // Screen (60, 58) is parent (10, 8), which lies within the turned box.
    EXPECT_TRUE(s->isInside(60, 58)) << "inside the turned sprite";
    // Parent (18, 0) is outside the turned x range 5..15, though it lies inside the unturned 20 x
    // 10 box.
    EXPECT_FALSE(s->isInside(68, 50)) << "inside the unturned one only";
    EXPECT_TRUE(SmartPtr<Sprite>(new Sprite())->getBounds(Matrix3x3()).isEmpty());
}

// The place token names where a node's space lies on screen: every change
// of the node's own transform or of one above it, and every new link, gives
// a new one; changes that move nothing keep it.
TEST_F(SpriteTest, APlaceTokenChangesWithEveryMoveOfTheNodeOrAboveItAndOnlyThen) {
    // Each case names a change, applies it to a fresh four-node tree, and says whether the child's
    // token must change.
    struct Case {
        const char* what;
        std::function<void(GameNode& top, Sprite& parent, Sprite& child, Sprite& sibling)> change;
        bool moves;
    };
    const std::vector<Case> cases = {
        {"the node moved", [](GameNode&, Sprite&, Sprite& c, Sprite&) { c.setX(5); }, true},
        {"a plain node above moved", [](GameNode& t, Sprite&, Sprite&, Sprite&) { t.setY(3); }, true},
        {"the parent scaled", [](GameNode&, Sprite& p, Sprite&, Sprite&) { p.setScale(2.0f); }, true},
        {"the parent turned", [](GameNode&, Sprite& p, Sprite&, Sprite&) { p.setRotation(0.5f); }, true},
        {"the node's anchor", [](GameNode&, Sprite&, Sprite& c, Sprite&) { c.setAnchorMode(AnchorCenter); }, true},
        {"the node's skew", [](GameNode&, Sprite&, Sprite& c, Sprite&) { c.setSkewX(0.25f); }, true},
        {"the node resized", [](GameNode&, Sprite&, Sprite& c, Sprite&) { c.setSize(7, 9); }, true},
        {"the node linked under its sibling",
         [](GameNode&, Sprite&, Sprite& c, Sprite& s) { s.addChild(&c); }, true},
        {"the node reset", [](GameNode&, Sprite&, Sprite& c, Sprite&) { c.reset(); }, true},
        {"a move to where it is", [](GameNode&, Sprite&, Sprite& c, Sprite&) { c.setX(1); }, false},
        {"the sibling moved", [](GameNode&, Sprite&, Sprite&, Sprite& s) { s.setX(40); }, false},
        {"tint, alpha and name",
         [](GameNode&, Sprite& p, Sprite& c, Sprite&) {
             p.setAlpha(0.5f);
             c.setColorRGB(Color(1, 1, 0, 0));
             c.setName("renamed");
         },
         false},
        {"a child of the node moved",
         [](GameNode&, Sprite&, Sprite& c, Sprite&) {
             SmartPtr<Sprite> below(new Sprite());
             c.addChild(below.get());
             below->setX(9);
         },
         false},
    };
    // Each case builds its own tree, so a change made in one case cannot leak into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmartPtr<GameNode> top(new GameNode());
        SmartPtr<Sprite> parent(new Sprite(10, 10, 50, 50)), child(new Sprite(1, 2, 20, 20)),
            sibling(new Sprite(30, 0, 10, 10));
        top->addChild(parent.get());
        parent->addChild(child.get());
        parent->addChild(sibling.get());
        // The child sits at (1, 2), so the later case that sets x to 1 moves nothing.
        const uint64_t before = child->getPlaceToken();
        EXPECT_EQ(child->getPlaceToken(), before) << "asked again";
        c.change(*top, *parent, *child, *sibling);
        EXPECT_EQ(child->getPlaceToken() != before, c.moves);
        // The token worked out from the parent's current token must equal the one the child
        // reports.
        EXPECT_EQ(child->getPlaceTokenUnder(child->getParent()->getPlaceToken()), child->getPlaceToken());
    }
}

TEST_F(SpriteTest, ScreenCornersAndCentreAreThoseOfTheBox) {
    struct Case {
        const char* what;
        int anchorMode;
        bool flip;
        float scale;
        PointF topLeft, centre, bottomRight;
    };
    // A 20 x 10 sprite at (10, 20) under a node at (50, 50).
    const Case cases[] = {
        {"top left anchor", AnchorTopLeft, false, 1, {60, 70}, {70, 75}, {80, 80}},
        {"centred", AnchorCenter, false, 1, {50, 65}, {60, 70}, {70, 75}},
        {"bottom right", AnchorBottomRight, false, 1, {40, 60}, {50, 65}, {60, 70}},
        {"centred and flipped", AnchorCenter, true, 1, {50, 65}, {60, 70}, {70, 75}},
        {"centred at scale 2", AnchorCenter, false, 2, {40, 60}, {60, 70}, {80, 80}},
    };
    for (const Case& c : cases) {
        SmartPtr<GameNode> root(new GameNode());
        root->setPosition(PointF(50, 50));
        SmartPtr<Sprite> s(new Sprite(10, 20, 20, 10));
        root->addChild(s.get());
        s->setAnchorMode(c.anchorMode);
        s->setFlipX(c.flip);
        s->setScale(c.scale);
        EXPECT_EQ(s->screenTopLeft(), c.topLeft) << c.what;
        EXPECT_EQ(s->screenCenter(), c.centre) << c.what;
        EXPECT_EQ(s->screenBottomRight(), c.bottomRight) << c.what;
    }
}

TEST_F(SpriteTest, AMoveToAnotherParentKeepingTheTransformLooksTheSame) {
    // Two chains of turned and scaled sprites (a plain node among them)
    // below a turned and scaled common ancestor, whose own turn and scale
    // count for neither.
    const auto sprite = [](GameNode* parent, float x, float y, float scale, float rotation) {
        SmartPtr<Sprite> s(new Sprite(x, y, 20, 10));
        s->setScale(scale);
        s->setRotation(rotation);
        if (parent) parent->addChild(s.get());
        return s;
    };
    SmartPtr<Sprite> top = sprite(nullptr, 20, 30, 1.25f, 0.4f);
    // The old chain below top is a sprite at scale 2, turn 0.5, then oldParent at scale 1.5, turn
    // 0.25.
    SmartPtr<Sprite> oldParent = sprite(sprite(top.get(), 100, 50, 2, 0.5f).get(), 10, 0, 1.5f, 0.25f);
    SmartPtr<GameNode> plain(new GameNode());
    plain->setPosition(PointF(7, 3));
    // The new chain below top is a sprite at scale 0.5, turn -0.3, then the plain node, then
    // newParent at scale 3, turn 0.2.
    sprite(top.get(), 300, 200, 0.5f, -0.3f)->addChild(plain.get());
    SmartPtr<Sprite> newParent = sprite(plain.get(), -40, 15, 3, 0.2f);
    SmartPtr<Sprite> node = sprite(oldParent.get(), 5, 5, 1, 0.1f);
    node->setAnchorMode(AnchorCenter);
    // Gives the old parent a child after the node, so the node is not its last child before the
    // move.
    sprite(oldParent.get(), 0, 0, 1, 0);  // a later sibling

    const PointF corners[] = {node->screenTopLeft(), node->screenCenter(), node->screenBottomRight()};
    // The three screen points are kept, so the node's own scale and turn must absorb both chains'
    // differences.
    GameNode::reparentKeepingTransform(newParent.get(), node.get());
    EXPECT_EQ(node->getParent(), newParent.get());
    EXPECT_FLOAT_EQ(node->scaleX, 2.0f) << "1 x 2 x 1.5 / (0.5 x 3)";
    EXPECT_FLOAT_EQ(node->scaleY, 2.0f);
    // The old chain turns by 0.1 + 0.5 + 0.25 and the new one by -0.3 + 0.2, so the node's
    // rotation becomes 0.85 + 0.1 = 0.95.
    EXPECT_NEAR(node->rotation, 0.95f, 1e-5) << "0.1 + 0.5 + 0.25 + 0.3 - 0.2";
    const PointF after[] = {node->screenTopLeft(), node->screenCenter(), node->screenBottomRight()};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(after[i].x, corners[i].x, 1e-3) << i;
        EXPECT_NEAR(after[i].y, corners[i].y, 1e-3) << i;
    }

    // Onto its own parent: nothing, not even a move to the end.
    sprite(newParent.get(), 0, 0, 1, 0);  // after it
    // Reparenting onto the current parent leaves the node where it is, so the sibling added after
    // it stays last.
    GameNode::reparentKeepingTransform(newParent.get(), node.get());
    EXPECT_NE(newParent->getLastChild(), node.get());
    EXPECT_FLOAT_EQ(node->scaleX, 2.0f);
    // A node that draws nothing keeps its place.
    const PointF place = plain->getScreenPosition();
    // The plain node has no size or scale, yet its screen position is still kept across the move.
    GameNode::reparentKeepingTransform(oldParent.get(), plain.get());
    EXPECT_EQ(plain->getParent(), oldParent.get());
    EXPECT_NEAR(plain->getScreenPosition().x, place.x, 1e-3);
    EXPECT_NEAR(plain->getScreenPosition().y, place.y, 1e-3);
}

TEST_F(SpriteTest, CopiesShareTooltipImageAndClip) {
    SmartPtr<Sprite> a(new Sprite(0, 0, image(4, 4)));
    a->setTooltip("one");
    a->setClipRect(0, 0, 10, 10);
    // The copy shares the tooltip and the clip with a, so setting b's tooltip also changes a's.
    SmartPtr<Sprite> b(new Sprite(*a));
    b->setTooltip("two");
    EXPECT_EQ(a->getTooltip(), utf8string("two"));
    b->setClipRect(1, 1, 5, 5);
    // The native arguments are read as the corners (1, 1) and (5, 5), which gives a shared 4 x 4
    // rectangle.
    EXPECT_TRUE(a->getClipShape()->rect == RectangleF(1, 1, 4, 4));
    b->setTooltip("");
    // Clearing on b only detaches b: a keeps its tooltip "two" and its clip.
    b->removeClipShape();
    EXPECT_FALSE(b->hasTooltip());
    EXPECT_EQ(a->getTooltip(), utf8string("two"));
    EXPECT_NE(a->getClipShape(), nullptr);
    EXPECT_EQ(b->getImage(), a->getImage());

    // setTooltipById looks the id up in the script's global texts table. An id that is not there
    // leaves no tooltip.
    run("texts = { HELLO = 'Hello' }");
    a->setTooltipById("HELLO");
    EXPECT_EQ(a->getTooltip(), utf8string("Hello"));
    a->setTooltipById("MISSING");
    EXPECT_FALSE(a->hasTooltip());
}

TEST_F(SpriteTest, CommandsReachTheScriptThenTheNativeHandler) {
    SmartPtr<CommandSprite> owner = make<CommandSprite>();
    expose(owner.get(), "owner");
    // The script handler logs the command, the sender's name or nil, and whether self is the
    // owner's table.
    run("log = {} owner.handleCommand = function(self, command, sender) "
        "log[#log + 1] = command .. ':' .. tostring(sender and sender.name) .. ':' .. tostring(self == owner) end");
    // A null sender reaches the script handler first, as an empty command with nil, and then the
    // native handler, which logs "native::nil".
    owner->deliverCommand(nullptr);
    EXPECT_EQ(run("return log[1]").toString(), utf8string(":nil:true"));
    EXPECT_EQ(owner->log, std::vector<std::string>{"native::nil"});

    // Buttons as plain nodes whose "onClick" field the wiring fills: one
    // is left alone because a script set it.
    SmartPtr<Sprite> panel(new Sprite());
    // The button reads its onClick from its own script table, which is where the wiring writes.
    class Button : public Sprite {
    public:
        LuaTableRef getOnClick() override { return (*this)["onClick"]; }
    };
    SmartPtr<Button> ok(new Button()), cancel(new Button());
    ok->setName("ok");
    cancel->setName("cancel");
    panel->addChild(ok.get());
    panel->addChild(cancel.get());
    expose(ok.get(), "ok");
    expose(cancel.get(), "cancel");
    // cancel has its own onClick before the wiring, so connectCommands leaves it as it is.
    run("cancel.onClick = function() log[#log + 1] = 'own' end");
    owner->connectCommands(panel.get());
    run("ok.onClick(ok) cancel.onClick(cancel)");
    // The wired click sends the button's name, "ok", as the command, with the button as the
    // sender.
    EXPECT_EQ(run("return log[2]").toString(), utf8string("ok:ok:true"));
    EXPECT_EQ(run("return log[3]").toString(), utf8string("own"));
    EXPECT_EQ(owner->log.back(), "native:ok");

    // A wired click after the owner is gone reaches nobody.
    owner = nullptr;
    run("ok.onClick(ok)");
    EXPECT_EQ(run("return #log").toNumber(), 3);

    // Named events go to the sprite's own field with its "target".
    expose(panel.get(), "panel");
    run("panel.target = 7 panel.onFinished = function(self, target) event = target end");
    // onFinished calls the panel's field with its target, 7. The panel has no onScroll field, so
    // that call changes nothing.
    panel->sendCommandToTarget("onFinished");
    panel->sendCommandToTarget("onScroll");
    EXPECT_EQ(run("return event").toNumber(), 7);
}

TEST_F(SpriteTest, SetupAppliesItsKeysInOrder) {
    // The count is static so that the captureless builder lambda can write it.
    static int built = 0;
    Sprite::setFrameAnimationBuilder([](Sprite*, float frameTime, const LuaVar&) -> std::shared_ptr<Modifier> {
        built = int(frameTime);
        return std::make_shared<Modifier>();
    });
    SmartPtr<Sprite> s(new Sprite(0, 0, image(8, 8, 4)));
    s->setFrame(3);
    // The shape is given relative to the position, so x = 12 plus -4 gives the bounding left of 8.
    // frameTime 40 reaches the builder as 40.
    s->setup(run("return { resetFrameOnSetImage = false, currentFrame = 2, frameTime = 40, "
                 "shape = { x = -4, y = -4, w = 8, h = 8 }, x = 12, alpha = 0.5, tooltip = 'NONE' }"));
    EXPECT_FALSE(s->getResetFrameOnSetImage());
    EXPECT_EQ(s->getFrame(), 2);
    EXPECT_EQ(s->getX(), 12.0f);
    EXPECT_EQ(s->color.a, 0.5f);
    EXPECT_EQ(s->getBoundingRect(), RectangleF(8, -4, 8, 8)) << "the shape no longer starts at (0, 0)";
    EXPECT_EQ(built, 40);
    std::shared_ptr<Modifier> animation = s->getFrameAnimation();
    ASSERT_NE(animation, nullptr);
    // A frameTime of 0 removes the frame animation and marks the old one obsolete.
    s->setup(run("return { frameTime = 0 }"));
    EXPECT_EQ(s->getFrameAnimation(), nullptr);
    EXPECT_TRUE(animation->isObsolete()) << "an old frame animation is stopped";
    // The builder is cleared so that it does not reach other tests.
    Sprite::setFrameAnimationBuilder(nullptr);

    LuaVar written = s->writeSetup(LuaVar());
    EXPECT_EQ(written.get("currentFrame").toNumber(), 2);
    EXPECT_EQ(written.get("x").toNumber(), 12);
    EXPECT_EQ(written.get("alpha").toNumber(), 0.5);
}

TEST_F(SpriteTest, ScriptPropertiesConvertTheirValues) {
    SmartPtr<Sprite> s(new Sprite(0, 0, image(6, 6, 3)));
    SmartPtr<Sprite> other(new Sprite());
    expose(s.get());
    expose(other.get(), "o");
    // A single number sets both sides; a table with one entry sets only the width, and the height
    // becomes 0.
    run("s.size = 32");
    EXPECT_EQ(s->getSize(), PointF(32, 32));
    run("s.size = {10}");
    EXPECT_EQ(s->getSize(), PointF(10, 0));
    // Color(1, 0.5, 1, 1) writes only its r of 0.5, so g reads nil, and full white reads as an
    // empty table.
    EXPECT_TRUE(run("local c = s.color return next(c) == nil").isTrue()) << "white reads as an empty table";
    s->setColorRGB(Color(1, 0.5f, 1, 1));
    EXPECT_EQ(run("return s.color.r").toNumber(), 0.5);
    EXPECT_TRUE(run("return s.color.g == nil").isTrue());

    // s.image gives a handle that another sprite accepts as the same image. With resetting off, o
    // keeps frame 1.
    run("s.frame = 2 o.resetFrameOnSetImage = false o.frame = 1 o.image = s.image");
    EXPECT_EQ(other->getImage(), s->getImage()) << "the handle stands for the same image";
    EXPECT_EQ(other->getFrame(), 1);
    run("o.image = 5");
    EXPECT_NE(other->getImage(), nullptr) << "a number is ignored";
    run("o.image = nil");
    EXPECT_EQ(other->getImage(), nullptr);
    EXPECT_EQ(other->getSize(), PointF(0, 0));
    // A pointer that was never handed out is not taken for an image.
    app.lua().getGlobals()["bogus"] = LuaVar::fromPointer(&app.lua(), &app);
    run("o.image = bogus");
    EXPECT_EQ(other->getImage(), nullptr);

    run("s.tooltip = 'tip'");
    EXPECT_EQ(run("return s.tooltip").toString(), utf8string("tip"));
    run("s.tooltip = ''");
    EXPECT_FALSE(s->hasTooltip());
    EXPECT_EQ(run("return s.tooltip").toString(), utf8string(""));

    run("s.fixSeamsWithUVOffset = false");
    EXPECT_FLOAT_EQ(s->quad->q0.u, 0.05f);
    // A script clip table gives x, y, w and h, and the rectangle matches them as they are.
    run("s.clipRect = { x = 1, y = 2, w = 3, h = 4 }");
    ASSERT_NE(s->getClipShape(), nullptr);
    EXPECT_TRUE(s->getClipShape()->rect == RectangleF(1, 2, 3, 4));
    run("s.clipRect = nil");
    EXPECT_EQ(s->getClipShape(), nullptr);

    // Size is still 10 x 0, so the centre anchor is (5, 0) and left = 10 - 5 = 5. showLastFrame
    // picks index 2 of 3.
    run("s.x = 10 s.anchor = { type = 'center' } s:showLastFrame()");
    EXPECT_EQ(s->getFrame(), 2);
    EXPECT_EQ(run("return s.anchor.type").toString(), utf8string("center"));
    EXPECT_EQ(run("return s.left").toNumber(), 5);
    EXPECT_EQ(run("return s.localRight").toNumber(), 5);
    EXPECT_EQ(run("return s.topLeft.x").toNumber(), 5);
    EXPECT_EQ(run("return s.frameCount").toNumber(), 3);
    // Moving the anchor to (0, 0) keeps the image in place, so x drops from 10 to 5.
    run("s:relocateAnchor({ x = 0, y = 0 })");
    EXPECT_EQ(s->getX(), 5.0f);
}

TEST_F(SpriteTest, PositionsSizesAndScalesThatAreNotFiniteAreRefused) {
    SmartPtr<Sprite> s(new Sprite(3, 4, image(6, 6)));
    SmartPtr<GameNode> n(new GameNode());
    n->setPosition(PointF(3, 4));
    s->setScale(PointF(2, 0.5f));
    expose(s.get());
    app.lua().getGlobals()["n"] = n->getLuaTable();
    const char* const assignments[] = {
        "n.x = V", "n.y = V", "n.position = { V, V }", "s.x = V", "s.y = V", "s.position = { x = V, y = V }",
        "s.width = V", "s.height = V", "s.size = V", "s.size = { V, 1 }", "s.scale = V", "s.scale = { V, V }",
        "s.scaleX = V", "s.scaleY = V",
    };
    // NaN, both infinities, and 1e300, which is past float's range.
    for (const char* value : {"0/0", "1/0", "-1/0", "1e300"}) {
        for (const char* assignment : assignments) {
            std::string code = assignment;
            // Replaces every V in the assignment, including both of the pair forms.
            for (size_t at; (at = code.find('V')) != std::string::npos;) code.replace(at, 1, value);
            run(code);
            EXPECT_EQ(n->getPosition(), PointF(3, 4)) << code;
            EXPECT_EQ(s->getPosition(), PointF(3, 4)) << code;
            EXPECT_EQ(s->getSize(), PointF(6, 6)) << code;
            EXPECT_EQ(PointF(s->scaleX, s->scaleY), PointF(2, 0.5f)) << code;
        }
    }
    // A refused size never turns auto size off, so the size still comes from the frame.
    EXPECT_TRUE(s->getAutoSize()) << "a refused size leaves the size to the frame";
}

class SpriteDrawing : public KeshTest::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        // Opens a 64 x 48 target; start returns 0 when it succeeds.
        open(64, 48);
        ASSERT_EQ(start(), 0);
    }
    // A one-frame image of a solid colour.
    std::shared_ptr<Image> solid(int w, int h, uint32_t argb) {
        auto t = renderer->createImageData("solid", 0, w, h, PixelFormatARGB32, false, false);
        t->lock(Lockable::kWrite);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) reinterpret_cast<uint32_t*>(t->getPixels() + y * t->getPitch())[x] = argb;
        t->unlock();
        return std::make_shared<Image>(t, 1);
    }
    void render(GameNode* root) {
        // Each frame clears to black first, so any pixel no sprite covers reads 0xFF000000.
        ASSERT_TRUE(frame([&](Graphics& g) {
            clearBatch(g, Color::Black);
            TaskRender::renderNode(&g, root);
        }));
    }
};

TEST_F(SpriteDrawing, TheWalkDrawsSpritesUnderTheirParentsClipAndTransform) {
    SmartPtr<GameNode> root(new GameNode());
    // Red covers 4..11 on both axes. Green is its child at (10, 0), so on screen it covers 14..21
    // across and 4..11 down.
    SmartPtr<Sprite> red(new Sprite(4, 4, solid(8, 8, 0xFFFF0000u)));
    SmartPtr<Sprite> green(new Sprite(10, 0, solid(8, 8, 0xFF00FF00u)));
    SmartPtr<Sprite> hidden(new Sprite(0, 20, solid(8, 8, 0xFF0000FFu)));
    root->addChild(red.get());
    red->addChild(green.get());
    root->addChild(hidden.get());
    hidden->setVisible(false);
    render(root.get());
    EXPECT_EQ(shot(5, 5), 0xFFFF0000u);
    EXPECT_EQ(shot(15, 5), 0xFF00FF00u) << "the child sits in its parent's space";
    EXPECT_EQ(shot(2, 22), 0xFF000000u) << "an invisible sprite draws nothing";

    // The parent's clip (in its parent's space) cuts the child too; a
    // scaled parent scales the child.
    red->setClipRect(0, 0, 16, 48);
    red->setScale(2.0f);
    render(root.get());
    EXPECT_EQ(shot(15, 5), 0xFFFF0000u) << "twice as large, from 4 to 20";
    EXPECT_EQ(shot(17, 5), 0xFF000000u) << "clipped away";
    EXPECT_EQ(shot(25, 5), 0xFF000000u) << "the child is clipped too";
    red->removeClipShape();
    render(root.get());
    // With no clip, green starts at 4 + 2 * 10 = 24 and is 16 wide and high, so it covers 24..39
    // across and 4..19 down.
    EXPECT_EQ(shot(25, 5), 0xFF00FF00u) << "child at 4 + 2 * 10, twice as large";
    EXPECT_EQ(shot(39, 19), 0xFF00FF00u);
    EXPECT_EQ(shot(41, 10), 0xFF000000u);
}

}  // namespace
