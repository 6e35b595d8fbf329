// Speech balloons over a renderer on the software device, in a scene whose
// animations run the pops, with a level that answers from fields: the
// setup keys and the Lua class, the text id with the profile's variation,
// the layout around the message and the contents (and the limits on what
// scripts ask for), showing and hiding, the line fitting, and pointing at
// a target near the screen's edges.
//
// The body slices are 10 x 10 and the small pointer 10 x 16 (it hangs 6
// units below the body); the font's glyphs ('x' and space) are 8 x 20
// units at text scale 20, its lines 20 apart; the message wraps by words.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/sprites/balloon_dialog.h"
#include "scenes/painter_fixture.h"
#include "sprite_ext_fixture.h"
#include "sprites/label.h"

using namespace Kesh;

namespace {

// The sprite tests' level with a balloon layer and the profile's variations.
class BalloonLevel : public SpriteExtFixture::TestLevel {
public:
    // getBalloonLayerNode hands out this node, and the show tests check that onShow puts a balloon
    // under it.
    BalloonLevel() : layer(new GameNode("balloons")) {}

    GameNode* getBalloonLayerNode() override { return layer.get(); }
    // An id that is not in the map gives an empty string, which the variation test uses for having
    // no variation.
    utf8string getUpgradeVariation(const utf8string& id) override {
        auto it = variations.find(id.bytes());
        return it == variations.end() ? utf8string() : utf8string(it->second);
    }

    SmartPtr<GameNode> layer;
    std::map<std::string, std::string> variations;
};

class BalloonDialogTest : public PainterTest::PainterFixture {
protected:
    // The Label and BalloonDialog Lua classes and factory names are registered before any setup
    // table is built. The font's two glyphs, 'x' (120) and space (32), are both 8 wide. Then come
    // 10 x 10 slices and a 10 x 16 pointer, and only after the resources the scene, the texts
    // table, the level and the root.
    void SetUp() override {
        PainterFixture::SetUp();
        if (HasFatalFailure()) return;
        Label::registerLuaClass(&app_->lua());
        BalloonDialog::registerLuaClass(&app_->lua());
        ObjectFactory& registry = app_->registry();
        registry.registerNode<Label>("Label");
        registry.registerNode<GameNode>("GameNode");
        registry.registerNode<BalloonDialog>("BalloonDialog");

        // 160 pixels fill the 8 x 20 glyph picture in opaque white.
        dir_.write("f/fill.png", ResourceTest::makeRgbaPng(8, 20, std::vector<uint32_t>(160, 0xFFFFFFFFu)));
        dir_.write("f/corbel.lua", R"(return { size = 20, lineheight = 20, image = { file = "fill.png" },
            layers = { { file = "fill.png" } },
            chars = { { c = 120, sw = 8, sh = 20, width = 8 }, { c = 32, sw = 8, sh = 20, width = 8 } } })");
        std::map<std::string, std::vector<std::string>> images;
        std::string list = R"(["f/corbel.lua"] = { class = "Font", id = "corbel", sections = "default" },)";
        const char* const names[] = {"topleft", "top",        "topright", "left",       "middle",
                                     "right",   "bottomleft", "bottom",   "bottomright"};
        for (int i = 0; i < 9; ++i) images[std::string("balloon_") + names[i]] = rows(10, 10, char('A' + i));
        images["balloon_pointer_small"] = rows(10, 16, 'w');
        for (const auto& [id, picture] : images)
            list += "[\"p/" + id + ".png\"] = { class = \"Image\", id = \"" + id + "\", sections = \"game\" },\n";
        pieces(images, list);

        scene = app_->openScene();
        // HELLO_gold is the "gold" variation of HELLO, and ONLY has no variation.
        run("texts = { HELLO = 'xxxx', HELLO_gold = 'xxxx xxxx', ONLY = 'xx' }");
        level = std::make_unique<BalloonLevel>();
        root = new GameNode("root");
    }
    // Root and level are released before the scene is closed, in the reverse order of setup.
    void TearDown() override {
        root = nullptr;
        level.reset();
        app_->closeScene();
        PainterFixture::TearDown();
    }

    static std::vector<std::string> rows(int w, int h, char letter) {
        return std::vector<std::string>(h, std::string(w, letter));
    }

    // A balloon from a setup table (Lua code) with a "message" label of
    // that text (at most 400 wide, unless labelKeys say otherwise) and,
    // unless told otherwise, added to root.
    SmartPtr<BalloonDialog> balloon(const std::string& keys, const std::string& text = "xxxx",
                                    const std::string& labelKeys = "", bool attach = true) {
        // keys get a comma after them only when they are not empty. labelKeys are pasted right
        // after the label's text, so they must begin with their own comma, as ", maxWidth = 40"
        // does.
        const std::string setup = "return { class = 'BalloonDialog', name = 'b', " + keys +
                                  (keys.empty() ? "" : ", ") +
                                  "children = { { class = 'Label', name = 'message', font = 'corbel:default', "
                                  "textScale = 20, wrapStyle = 'word', maxWidth = 400, text = '" + text + "' " + labelKeys +
                                  " } } }";
        SmartPtr<BalloonDialog> b = app_->registry().createFromTable<BalloonDialog>(run(setup));
        EXPECT_TRUE(b) << setup;
        // With attach false the balloon has no parent, which the show test needs in order to see
        // onShow place it.
        if (b && attach) root->addChild(b.get());
        return b;
    }
    // Putting the balloon's Lua table in the global b lets run() scripts read and write its
    // members.
    void expose(BalloonDialog* b) { app_->lua().getGlobals()["b"] = b->getLuaTable(); }
    void runAnimations(int ms) {
        // ms is run in 10 ms passes; a value that is not a multiple of 10 gets one extra pass.
        for (int t = 0; t < ms; t += 10) app_->getAnimTree()->runPass(10);
    }
    // The balloon's top edge in its parent's space.
    static float top(BalloonDialog* b) { return b->getY() - b->anchor.point.y; }

    Scene* scene = nullptr;
    std::unique_ptr<BalloonLevel> level;
    SmartPtr<GameNode> root;
};

TEST_F(BalloonDialogTest, TheLuaClassHasTheBalloonsMembersOnSpriteExt) {
    SmartPtr<BalloonDialog> b = balloon("doPopIn = false, topPadding = 7, maxLineCount = 2, minWidth = 40");
    expose(b.get());
    EXPECT_EQ(run("return getClass('BalloonDialog').__base.__name").toString(), "SpriteExt");
    EXPECT_FALSE(b->getDoPopIn()) << "the setup's keys reach the properties";
    EXPECT_EQ(b->getTopPadding(), 7);
    EXPECT_EQ(b->getMaxLineCount(), 2);
    // doPopOut and restrictScreenPosition are true unless something clears them, and the setup's
    // minWidth reaches the Lua side.
    EXPECT_TRUE(run("return b.doPopOut and b.restrictScreenPosition and b.minWidth == 40").toBool());
    run("b.doPopOut = false; b.restrictScreenPosition = false; b.sidePadding = 3; b.bottomPadding = 4");
    EXPECT_FALSE(b->getDoPopOut());
    EXPECT_FALSE(b->getRestrictScreenPosition());
    EXPECT_EQ(b->getSidePadding(), 3);
    EXPECT_EQ(b->getBottomPadding(), 4);
    // Either form passes: the contents being the first child, or the contents being named as the
    // default icons node.
    EXPECT_TRUE(run("return b.contents == b:getChildAt(0)").toBool() ||
                run("return b.contents.name").toString() == "Balloon dialog: Icons node");
    // Assigning nil from a script does not remove the contents.
    run("b.contents = nil");
    EXPECT_TRUE(b->getContents()) << "the contents can only be read";
    run("b.childrenInputActive = false");
    EXPECT_FALSE(b->isChildrenInputActive());
    // Setting textId from a script looks the id up in the texts table and puts 'xxxx' into the
    // message label.
    run("b.textId = 'HELLO'");
    EXPECT_EQ(b->findMessageLabel()->getText().bytes(), "xxxx");
}

TEST_F(BalloonDialogTest, SetupReadsTipsCallbacksContentsAndTheTextId) {
    struct Case {
        const char* keys;
        int tipType, tipSide;
        const char* customTip;
    };
    // Matching is exact. 'Bubble' is not 'bubble', a number is not a side name and a number is not
    // a custom tip, so that case falls back to a point tip in the centre with no custom tip.
    const Case cases[] = {
        {"tipType = 'bubble', tipSide = 'left'", BalloonBody::TipBubble, BalloonBody::TipLeft, ""},
        {"tipType = 'custom', customTip = 'star', tipSide = 'right'", BalloonBody::TipCustom, BalloonBody::TipRight,
         "star"},
        {"tipType = 'Bubble', tipSide = 3, customTip = 5", BalloonBody::TipPoint, BalloonBody::TipCenter, ""},
        {"tipType = 'none'", BalloonBody::TipNone, BalloonBody::TipCenter, ""},
    };
    for (const Case& c : cases) {
        SmartPtr<BalloonDialog> b = balloon(c.keys);
        EXPECT_EQ(b->getTipType(), c.tipType) << c.keys;
        EXPECT_EQ(b->getTipSide(), c.tipSide) << c.keys;
        EXPECT_EQ(b->getCustomTip().bytes(), c.customTip) << c.keys;
    }

    // onShowEnd and onHideEnd are strings of Lua code here, and only the one whose code yields a
    // function is stored in the table. The content table builds a Label named icons.
    SmartPtr<BalloonDialog> b =
        balloon("choiceId = 4, textId = 'HELLO', onShowEnd = 'function(self) shownBy = self.choiceId end', "
                "onHideEnd = '42', content = { class = 'Label', name = 'icons' }");
    expose(b.get());
    EXPECT_EQ(run("return b.choiceId").toInt(), 4);
    EXPECT_EQ(b->findMessageLabel()->getText().bytes(), "xxxx") << "the text id, once the label is there";
    EXPECT_TRUE(run("return rawget(b, 'onShowEnd') ~= nil").toBool()) << "code that gives a function is kept";
    EXPECT_TRUE(run("return rawget(b, 'onHideEnd') == nil").toBool()) << "code that gives no function is not";
    ASSERT_TRUE(b->getContents());
    EXPECT_EQ(b->getContents()->getName().bytes(), "icons");
    EXPECT_EQ(b->getContents()->getParent(), b.get());
    GameNode* first = b->getFirstChild();
    EXPECT_EQ(first->getName().bytes(), "Balloon dialog: Icons node");
    // The default icons node is still the first child, but it is marked obsolete once real
    // contents take its place.
    EXPECT_TRUE(first->isObsolete()) << "the empty contents made way";
}

TEST_F(BalloonDialogTest, TheTextIdTakesTheProfilesVariationWhenTheTextsHaveIt) {
    struct Case {
        const char* upgradeId;  // nullptr: none
        const char* variation;
        const char* id;
        const char* text;
    };
    // The text is HELLO_<variation> only when the balloon has an upgradeId with a variation and
    // the texts have that key; otherwise it is plain HELLO. An id missing from the texts, or an
    // empty id, leaves the label's text at 'x'.
    const Case cases[] = {
        {"desk", "gold", "HELLO", "xxxx xxxx"},
        {"desk", "blue", "HELLO", "xxxx"},
        {"desk", "", "HELLO", "xxxx"},
        {nullptr, "gold", "HELLO", "xxxx"},
        {"desk", "gold", "MISSING", "x"},
        {"desk", "gold", "", "x"},
    };
    for (const Case& c : cases) {
        level->variations = {{"desk", c.variation}};
        SmartPtr<BalloonDialog> b = balloon("", "x");
        // upgradeId is put on the Lua table before setTextId, which reads it.
        if (c.upgradeId) b->getLuaTable()["upgradeId"] = c.upgradeId;
        b->setTextId(c.id);
        EXPECT_EQ(b->findMessageLabel()->getText().bytes(), c.text) << c.id << " " << c.variation;
    }
}

TEST_F(BalloonDialogTest, TheBodyIsLaidOutAroundTheMessageAndTheContents) {
    struct Case {
        const char* what;
        const char* keys;
        const char* contents;  // extra keys of the contents' label; nullptr: empty contents
        float width, height, labelY, contentsY;
        int imageWidth, imageHeight;
    };
    const Case cases[] = {
        // Text 32 x 20: 12 + 20 = 32 high, built 40 (tiles), tip to 46.
        {"text", "", nullptr, 32, 32, 4, 24, 40, 46},
        {"paddings", "topPadding = 5, sidePadding = 10, bottomPadding = 20", nullptr, 52, 45, 7, 27, 60, 56},
        // Contents 16 x 20 move up 40 into the text: at y -20, body to 20.
        {"contents", "", "text = 'xx'", 32, 20, 0, -20, 40, 26},
        {"forced height", "forcedHeight = 55", nullptr, 32, 55, 2, 2, 40, 66},
    };
    // Sizes go to whole 10-unit tiles, and the pointer adds 6 below. Heights: 32 builds 40 and
    // shows 46, 45 builds 50 and shows 56, 55 builds 60 and shows 66. Widths: 52 builds 60. The
    // padding case is 32 + 10 + 10 = 52 wide and 5 + 20 + 20 = 45 high.
    for (const Case& c : cases) {
        std::string keys = c.keys;
        if (c.contents) {
            keys += std::string(keys.empty() ? "" : ", ") +
                    "content = { class = 'Label', font = 'corbel:default', textScale = 20, " + c.contents + " }";
        }
        SmartPtr<BalloonDialog> b = balloon(keys);
        b->layoutMessage(-1, false);
        EXPECT_FLOAT_EQ(b->getMinWidth(), c.width) << c.what;
        EXPECT_FLOAT_EQ(b->getMinHeight(), c.height) << c.what;
        EXPECT_FLOAT_EQ(b->findMessageLabel()->getY(), c.labelY) << c.what;
        EXPECT_FLOAT_EQ(b->getContents()->getY(), c.contentsY) << c.what;
        ASSERT_TRUE(b->getImage()) << c.what;
        EXPECT_EQ(b->getWidth(), c.imageWidth) << c.what;
        EXPECT_EQ(b->getHeight(), c.imageHeight) << c.what;
        EXPECT_EQ(b->pivot.mode, AnchorCustom) << c.what;
        EXPECT_EQ(b->pivot.point, b->getTip()) << c.what << ": the pops scale it around its tip";
    }
}

TEST_F(BalloonDialogTest, BodySizesFromScriptsStayWithinTheLimit) {
    struct Case {
        const char* keys;
        float width, height;
    };
    // A forced height or side padding from a script is clamped to 0..2048. NaN and negatives give
    // 0, infinity gives 2048, a huge bottom padding fills the height to 2048, and a hugely
    // negative side padding gives a width of 0.
    const Case cases[] = {
        {"forcedHeight = 1e9", 32, 2048},
        {"forcedHeight = 0/0", 32, 0},
        {"forcedHeight = -5", 32, 0},
        {"forcedHeight = 1/0", 32, 2048},
        {"sidePadding = 1e30", 2048, 32},
        {"sidePadding = 0/0", 0, 32},
        {"bottomPadding = 1e30, sidePadding = -1e30", 0, 2048},
    };
    for (const Case& c : cases) {
        SmartPtr<BalloonDialog> b = balloon(c.keys);
        b->layoutMessage(-1, false);
        EXPECT_FLOAT_EQ(b->getMinWidth(), c.width) << c.keys;
        EXPECT_FLOAT_EQ(b->getMinHeight(), c.height) << c.keys;
        // The checks leave room past 2048, 20 in width and 26 in height, for the tile rounding and
        // the 6-unit pointer.
        EXPECT_LE(b->getWidth(), 2048 + 20) << c.keys;
        EXPECT_LE(b->getHeight(), 2048 + 26) << c.keys;
    }
    // Scripts may set the size the last layout gave.
    SmartPtr<BalloonDialog> b = balloon("");
    expose(b.get());
    b->layoutMessage(-1, false);
    // The minimums from the last layout are writable, so a script can put 1e30 and NaN into them;
    // pointTo then rebuilds the body.
    run("b.minWidth = 1e30; b.minHeight = 0/0");
    b->pointTo(root.get(), PointF(315, 100));
    // The 2048 limit rounded up to whole 10-unit tiles gives 2050.
    EXPECT_EQ(b->getWidth(), 2050) << "the body rebuilt at the edge, at the widest";
}

TEST_F(BalloonDialogTest, ShowingAndHidingPopAndCallTheEndsThroughTheTable) {
    run("ends = {}");
    // The setup's onShowEnd records 'shown' and then calls the class's own onShowEnd, so both the
    // script's record and the class's ending run.
    SmartPtr<BalloonDialog> b = balloon("dialogId = 'd1', onShowEnd = function(self) "
                                        "ends[#ends + 1] = 'shown'; getClass('BalloonDialog').onShowEnd(self) end",
                                        "xxxx", "", false);
    expose(b.get());
    // When the hide ends, the owner's removeMessageDialog is called with the dialogId, which adds
    // 'removed d1'.
    run("b.owner = { removeMessageDialog = function(owner, id) ends[#ends + 1] = 'removed ' .. id end }");
    // While the pop-in runs, the children take no input and the label lacks RoundPos. After 200 ms
    // both are on and the animation is gone.
    b->onShow();
    EXPECT_EQ(b->getParent(), level->layer.get()) << "in the level's balloon layer";
    EXPECT_FALSE(b->isChildrenInputActive());
    EXPECT_FALSE(b->findMessageLabel()->hasFlag(RoundPos));
    EXPECT_TRUE(b->getShowHideAnimation());
    EXPECT_EQ(run("return #ends").toInt(), 0);
    runAnimations(200);
    EXPECT_EQ(run("return table.concat(ends, ',')").toString(), "shown");
    EXPECT_TRUE(b->isChildrenInputActive());
    EXPECT_TRUE(b->findMessageLabel()->hasFlag(RoundPos));
    EXPECT_FALSE(b->getShowHideAnimation());

    // A 100 ms hide is followed by a 0 ms one. The second neither restarts nor shortens the first,
    // which is still running at 350 ms and done by 450.
    run("b:onHide(100)");
    run("b:onHide(0)");
    EXPECT_TRUE(b->isHiding());
    EXPECT_FALSE(b->isChildrenInputActive());
    runAnimations(350);
    EXPECT_FALSE(b->isObsolete()) << "a second hide does not cut the first one short";
    runAnimations(100);
    EXPECT_EQ(run("return table.concat(ends, ',')").toString(), "shown,removed d1");
    EXPECT_TRUE(b->isObsolete());
}

TEST_F(BalloonDialogTest, WithoutPopsTheEndsComeAtOnce) {
    // The second setup has an owner without removeMessageDialog, and its hide still ends at once.
    for (const char* keys : {"doPopIn = false, doPopOut = false", "doPopOut = false, owner = {}"}) {
        SmartPtr<BalloonDialog> b = balloon(keys);
        expose(b.get());
        // The second setup leaves doPopIn at its default, so the script turns it off for both.
        run("b.doPopIn = false");
        b->onShow();
        EXPECT_TRUE(b->isChildrenInputActive()) << keys;
        EXPECT_FALSE(b->getShowHideAnimation()) << keys;
        b->onHide(5000);
        EXPECT_TRUE(b->isObsolete()) << keys << ": the delay is not used";
    }
}

TEST_F(BalloonDialogTest, ABalloonWithoutMessageOrParentIsOnlyPlaced) {
    // The balloon is made straight from a table, with no message label and no parent. Neither
    // setTextId nor pointTo with no node stops onShow from moving it into the balloon layer.
    SmartPtr<BalloonDialog> b(
        app_->registry().createFromTable<BalloonDialog>(run("return { class = 'BalloonDialog', doPopIn = false }")));
    ASSERT_TRUE(b);
    b->setTextId("HELLO");
    b->pointTo(nullptr, PointF());
    b->onShow();
    EXPECT_EQ(b->getParent(), level->layer.get());
    level->layer->removeChild(b.get());
    b->setTarget(PointF(10, 20));
    // Once the balloon is out of the layer, fitMessage only places it so that its tip lands on the
    // target: the position is the target minus the tip.
    b->fitMessage();
    EXPECT_EQ(b->getPosition(), PointF(10, 20) - b->getTip());
    SmartPtr<GameNode> other(new GameNode());
    // A node outside the root still has its point kept as the target.
    b->pointTo(other.get(), PointF(3, 4));
    EXPECT_EQ(b->getTarget(), PointF(3, 4));
    b->onHide(0);
    runAnimations(400);
    EXPECT_TRUE(b->isObsolete());

    // A content table without a class makes nothing, so the empty contents stay and the height is
    // the plain text's 32.
    SmartPtr<BalloonDialog> empty = balloon("content = { name = 'no class' }");
    ASSERT_TRUE(empty->getContents()) << "a content that makes nothing keeps the empty contents";
    empty->layoutMessage(-1, false);
    EXPECT_FLOAT_EQ(empty->getMinHeight(), 32);
}

TEST_F(BalloonDialogTest, FittingWidensTheMessageUntilItFitsItsPlace) {
    struct Case {
        const char* what;
        const char* keys;
        float targetY;
        int lines;
        float labelMaxWidth, top;
    };
    // Four words, one a line at the label's width of 40.
    const Case cases[] = {
        {"no limit and room above: only placed", "", 200, 4, 32.2f, 200 - 106},
        {"two lines at most", "maxLineCount = 2", 200, 2, 72.2f, 200 - 66},
        {"too high: widened to one line, then pushed down", "", 50, 1, 152.2f, -8},
        {"too high without the screen restriction", "restrictScreenPosition = false", 50, 4, 32.2f, 50 - 106},
    };
    // The body is 12 units of padding plus 20 a line, rounded to 10-unit tiles, plus 6 of pointer.
    // Four lines make 92, built 100 and shown 106 high, so a tip on y 200 puts the top at 94; two
    // lines show 66. The widths 32.2, 72.2 and 152.2 are one, two and four 32-unit words with
    // 8-unit spaces, plus 0.2.
    for (const Case& c : cases) {
        SmartPtr<BalloonDialog> b = balloon(c.keys, "xxxx xxxx xxxx xxxx", ", maxWidth = 40");
        b->layoutMessage(-1, false);
        b->setTarget(PointF(100, c.targetY));
        b->fitMessage();
        Label* label = b->findMessageLabel();
        EXPECT_EQ(label->getLineCount(), c.lines) << c.what;
        EXPECT_FLOAT_EQ(label->getMaxWidth(), c.labelMaxWidth) << c.what;
        EXPECT_FLOAT_EQ(top(b.get()), c.top) << c.what;
        EXPECT_FLOAT_EQ(b->scaleY, 1) << c.what;
    }

    SmartPtr<BalloonDialog> b = balloon("");
    b->layoutMessage(-1, false);
    b->scaleY = 0.5f;
    b->fitMessage();
    EXPECT_EQ(b->getPosition(), PointF() - b->getTip()) << "no target: the tip at the parent's origin";
    EXPECT_FLOAT_EQ(b->scaleY, 0.5f);
}

TEST_F(BalloonDialogTest, WideningThatCanNeverFitStopsAtTheBodysLimit) {
    struct Case {
        const char* what;
        float labelScale;
        const char* defaultWidth;
    };
    // Each case makes widening useless or unbounded: a label at scale 0 or mirrored, or a default
    // width that is NaN or infinite.
    const Case cases[] = {
        {"label at scale 0", 0, "nil"},
        {"label mirrored", -1, "nil"},
        {"default width not a number", 1, "0/0"},
        {"default width infinite", 1, "1/0"},
    };
    for (const Case& c : cases) {
        run(std::string("defaultMessageBalloonWidth = ") + c.defaultWidth);
        // A line break keeps two lines at any width.
        SmartPtr<BalloonDialog> b = balloon("maxLineCount = 1", "xxxx\\nxxxx");
        b->findMessageLabel()->scaleX = c.labelScale;
        b->layoutMessage(-1, false);
        b->setTarget(PointF(100, 200));
        b->fitMessage();
        EXPECT_EQ(b->findMessageLabel()->getLineCount(), 2) << c.what;
        // In every case the widening ends with the width within 2048.
        EXPECT_LE(b->getMinWidth(), 2048) << c.what;
    }
}

// A label that counts its text layouts.
class CountingLabel : public Label {
public:
    // Each call is counted, then the text is laid out as a Label does it.
    void layoutText() override {
        ++layouts;
        Label::layoutText();
    }
    static inline int layouts = 0;
};

// The width that fits is searched in a few layouts, however long the
// message: the steps of 10 units from the label's width up to the limit
// are not each laid out.
TEST_F(BalloonDialogTest, ALongMessageIsFittedInAFewLayouts) {
    // Registering under "Label" makes every message label in this test a CountingLabel.
    app_->registry().registerNode<CountingLabel>("Label");
    std::string thirty, long10k;
    // Thirty words need 30 x 32 + 29 x 8 = 1192, the width that fits them on one line. The long
    // text has 2048 words.
    for (int i = 0; i < 30; ++i) thirty += i ? " xxxx" : "xxxx";
    for (int i = 0; i < 2048; ++i) long10k += i ? " xxxx" : "xxxx";
    struct Case {
        const char* what;
        const std::string& text;
        int lines;
        float labelMaxWidth;
    };
    // Words of 32 units with spaces of 8; the label starts 400 wide (ten
    // words a line, 392), and each step adds 10.
    const Case cases[] = {
        {"fits in one line of 1192", thirty, 1, 1192.2f},
        {"never one line: the fewest lines (46 of 45 words) at their narrowest", long10k, 46, 1792.2f},
    };
    // In the long case, 45 words need 45 x 32 + 44 x 8 = 1792, and 2048 words at 45 a line take 46
    // lines.
    for (const Case& c : cases) {
        SmartPtr<BalloonDialog> b = balloon("maxLineCount = 1", c.text);
        b->layoutMessage(-1, false);
        b->setTarget(PointF(100, 2000));
        CountingLabel::layouts = 0;
        b->fitMessage();
        Label* label = b->findMessageLabel();
        EXPECT_EQ(label->getLineCount(), c.lines) << c.what;
        EXPECT_FLOAT_EQ(label->getMaxWidth(), c.labelMaxWidth) << c.what;
        // The limit is 30 layouts for both texts, though from 400 up to 1192 alone there are 79
        // steps of 10.
        EXPECT_LE(CountingLabel::layouts, 30) << c.what;
    }
}

TEST_F(BalloonDialogTest, PointingSlidesTheBodyOntoTheScreenAndTheTipStaysOnTarget) {
    struct Case {
        const char* what;
        float targetX;
        const char* offset;
        float x, tipShift;
    };
    // One line of 152: a body 160 wide with its tip in the middle (at 80).
    const Case cases[] = {
        {"inside", 150, "nil", 70, 0},
        {"at the right edge", 280, "nil", 160, 40},
        {"at the left edge", 30, "nil", 0, -50},
        {"moved by the offset", 290, "{ x = -10, y = 5 }", 160, 40},
    };
    // The body keeps to 0..320. It is 160 wide, so it stops at x 0 and x 160, and the tip shifts
    // by what the body could not move: 280 - 160 - 80 = 40 and 30 - 0 - 80 = -50. The offset (-10,
    // 5) moves the 290 target to x 280, the right-edge case again.
    for (const Case& c : cases) {
        SmartPtr<BalloonDialog> b = balloon("", "xxxx xxxx xxxx xxxx");
        expose(b.get());
        run(std::string("b.offset = ") + c.offset);
        b->layoutMessage(-1, false);
        // A sprite at (targetX, 150) under the same root gives the target, pointed at its own
        // origin.
        SmartPtr<Sprite> node(new Sprite(c.targetX, 150, nullptr));
        root->addChild(node.get());
        b->pointTo(node.get(), PointF());
        EXPECT_FLOAT_EQ(b->getX(), c.x) << c.what;
        EXPECT_FLOAT_EQ(b->getTipShift(), c.tipShift) << c.what;
        ASSERT_TRUE(b->getImage()) << c.what;
        // The tip in the parent's space is the position, minus the anchor, plus the tip in the
        // image.
        const PointF tip = b->getPosition() - b->anchor.point + b->getTip();
        EXPECT_EQ(tip, b->getTarget()) << c.what;
        EXPECT_EQ(b->pivot.point, b->getTip()) << c.what;
    }
}

}  // namespace
