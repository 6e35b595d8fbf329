// The request balloon as overheads use it: its slots laid out in rows around
// the centre of its top edge, the truncation marker in place of the last
// slot when more is asked for than it shows, the question mark taken away,
// and the one-picture balloon of an overhead; its slots filled from a
// treatment step and from scripts, the request hidden behind a question
// mark, and the timer display that drains and darkens.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/sprites/sprite_ext_fixture.h"
#include "game/world/characters/request_balloon.h"
#include "game/world/stations/treatment_step.h"
#include "modifiers/modifier.h"

using namespace Kesh;

namespace {

void registerClasses(LuaState* state) {
    SpriteExt::registerLuaClass(state);
    RequestBalloon::registerLuaClass(state);
}

// Each test gets a fresh script app with the sprite and balloon Lua classes loaded.
class RequestBalloonTest : public ::testing::Test {
protected:
    SpriteFixture::ScriptApp app{&registerClasses};
};

// A level whose effects run under a root the test ticks.
class BalloonFadeLevel : public SpriteExtFixture::TestLevel {
public:
    // Level animations hang under this root, so fades advance only when run is called.
    std::shared_ptr<Modifier> getLevelAnimationRoot() override { return root; }
    // Each tick gets a new pass number along with the elapsed time.
    void run(int ms) { root->tickChildren(ms, ++pass); }
    std::shared_ptr<ModifierRoot> root = ModifierRoot::create("level");
    int pass = 0;
};

TEST_F(RequestBalloonTest, SlotsFillRowsAroundTheTopCentre) {
    struct Case {
        int columns, slots;
        Point_t<int> content;
        std::vector<PointF> positions;
    };
    // Content size spans the outer slot centres, and positions are centred on 0. Two columns and
    // three slots make two rows: content 86 x 82, with slots at ±43 and ±41. Zero columns put
    // every slot in one row, two steps of 86 giving 172. Three columns with two slots stay in one
    // 86-wide row, and one column stacks them.
    const Case cases[] = {
        {2, 1, {0, 0}, {{0, 0}}},
        {2, 3, {86, 82}, {{-43, -41}, {43, -41}, {-43, 41}}},
        {0, 3, {172, 0}, {{-86, 0}, {0, 0}, {86, 0}}},
        {3, 2, {86, 0}, {{-43, 0}, {43, 0}}},
        {1, 2, {0, 82}, {{0, -41}, {0, 41}}},
        {2, 0, {0, 0}, {}},
    };
    for (const Case& c : cases) {
        // The limit of 9999 keeps truncation out of the layout.
        SmartPtr<RequestBalloon> balloon(new RequestBalloon(c.columns, 9999));
        for (int i = 0; i < c.slots; ++i) balloon->addSlot();
        const std::string what = std::to_string(c.columns) + " columns, " + std::to_string(c.slots) + " slots";
        EXPECT_EQ(balloon->contentSize(), c.content) << what;
        ASSERT_EQ(balloon->getSlots().size(), int(c.positions.size())) << what;
        for (int i = 0; i < balloon->getSlots().size(); ++i) {
            Sprite* slot = balloon->getSlots()[i].get();
            EXPECT_EQ(slot->getPosition(), c.positions[i]) << what << ", slot " << i;
            EXPECT_EQ(slot->getParent(), balloon->getSlotContainer()) << what;
            // Slots hang centred under the slot container, not under the balloon itself.
            EXPECT_EQ(slot->anchor.mode, AnchorCenter) << what;
        }
    }
}

TEST_F(RequestBalloonTest, MoreRequestsThanSlotsShowTheTruncationMarker) {
    // Two columns, at most two slots.
    SmartPtr<RequestBalloon> balloon(new RequestBalloon(2, 2));
    balloon->addSlot();
    balloon->addSlot();
    // update takes the number of requests, and 2 fits the two slots.
    balloon->update(2);
    EXPECT_FALSE(balloon->getTruncationMarker()) << "no more than it shows";
    balloon->update(0);
    EXPECT_FALSE(balloon->getTruncationMarker()) << "below 1: as many as it shows";

    // 5 is more than 2: the marker takes the last slot's cell at (43, 0), and that slot is hidden.
    balloon->update(5);
    Sprite* marker = balloon->getTruncationMarker();
    ASSERT_TRUE(marker);
    EXPECT_TRUE(marker->isVisible());
    EXPECT_FALSE(balloon->getSlots()[1]->isVisible()) << "the last slot gives way";
    EXPECT_TRUE(balloon->getSlots()[0]->isVisible());
    EXPECT_EQ(marker->getParent(), balloon->getSlotContainer());
    EXPECT_EQ(marker->getPosition(), PointF(43, 0)) << "in the grid's last cell";
    balloon->update(3);
    // Later updates reuse the same marker.
    EXPECT_EQ(balloon->getTruncationMarker(), marker) << "made once";
    balloon->update(1);
    // A single request hides the marker again.
    EXPECT_FALSE(marker->isVisible());
}

TEST_F(RequestBalloonTest, TheOverheadBalloonShowsOnePictureWithoutQuestionMark) {
    auto picture = SpriteExtFixture::image(30, 20);
    SmartPtr<GameNode> node = RequestBalloon::makeOverheadBalloon(picture);
    auto* balloon = dynamic_cast<RequestBalloon*>(node.get());
    ASSERT_TRUE(balloon);
    app.lua().getGlobals()["b"] = balloon->getLuaTable();
    // The balloon's Lua table has the RequestBalloon class as its metatable.
    EXPECT_TRUE(app.lua().runString("return getmetatable(b) == getClass('RequestBalloon')").toBool()) << "its Lua class";
    EXPECT_EQ(balloon->anchor.mode, AnchorBottom);
    EXPECT_TRUE(balloon->hasFlag(ColorChildren));
    // An overhead balloon has no practical slot limit.
    EXPECT_EQ(balloon->getMaxSlotCount(), 9999);
    ASSERT_EQ(balloon->getSlots().size(), 1);
    EXPECT_EQ(balloon->getSlots()[0]->getImage(), picture);
    EXPECT_FALSE(balloon->getTruncationMarker());

    SmartPtr<Sprite> mark(new Sprite(0, 0, nullptr));
    mark->setName("questionmark");
    balloon->addChild(mark.get());
    // A child named "questionmark", even one added by hand, is marked obsolete.
    balloon->hideQuestionMark();
    EXPECT_TRUE(mark->isObsolete());
    balloon->hideQuestionMark();  // none left: nothing happens

    // Without a picture the slot stays empty.
    node = RequestBalloon::makeOverheadBalloon(nullptr);
    balloon = dynamic_cast<RequestBalloon*>(node.get());
    ASSERT_TRUE(balloon);
    EXPECT_FALSE(balloon->getSlots()[0]->getImage());
}

TEST_F(RequestBalloonTest, AStepFillsASlotPerWantedProductUpToTheLimitElseOneForItsWorkIcon) {
    struct Case {
        const char* what;
        int products, maxSlots;
        const char* workIcon;
        int slots;
    };
    // Products fill the slots up to the limit, so 5 with a limit of 2 make 2. The work icon takes
    // a slot only when no product is wanted, and an empty icon adds nothing.
    const Case cases[] = {
        {"a slot per product", 3, 9999, "", 3},
        {"no more than it shows", 5, 2, "", 2},
        {"the work icon when it wants nothing", 0, 6, "scalpel:ward_icons", 1},
        {"products before the work icon", 1, 6, "scalpel:ward_icons", 1},
        {"neither", 0, 6, "", 0},
    };
    for (const Case& c : cases) {
        TreatmentStep step;
        step.setup(app.lua().runString(utf8string(std::string("return { workIcon = '") + c.workIcon + "' }")));
        for (int i = 0; i < c.products; ++i)
            step.addWantedProduct(std::make_shared<Product>(Product{"#p" + utf8string::fromInt(i), "pills"}));
        SmartPtr<RequestBalloon> balloon(new RequestBalloon(2, c.maxSlots));
        balloon->fillFromStep(step);
        EXPECT_EQ(balloon->getSlots().size(), c.slots) << c.what;
        // Unknown pictures leave the slots empty.
        for (const SmartPtr<Sprite>& slot : balloon->getSlots()) EXPECT_FALSE(slot->getImage()) << c.what;
    }
    SmartPtr<RequestBalloon> balloon(new RequestBalloon(2, 9999));
    balloon->addSlot();
    GameNode* kept = balloon->getSlots()[0].get();
    // clearSlots empties the list but leaves the nodes under the slot container.
    balloon->clearSlots();
    EXPECT_TRUE(balloon->getSlots().empty());
    EXPECT_EQ(kept->getParent(), balloon->getSlotContainer()) << "the nodes stay";
}

TEST_F(RequestBalloonTest, ScriptsAddSlotsByNameSetTheLimitAndSizeTheBalloon) {
    SmartPtr<RequestBalloon> balloon(new RequestBalloon(2, 6));
    // The kept slot's 120 x 100 picture is what autoSize measures below.
    balloon->addSlot()->setImage(SpriteExtFixture::image(120, 100));
    app.lua().getGlobals()["b"] = balloon->getLuaTable();
    // Only strings become slots: 7, true and {} are skipped, so two names and the kept slot make
    // 3. autoSize then gives steps of 116 x 88 and margins of 110 x 86.
    app.lua().runString("b.slots = { 'pill:game', 7, true, 'water:game', {} } b:autoSize()");
    EXPECT_EQ(balloon->getSlots().size(), 3) << "one kept, one for each name";
    EXPECT_EQ(balloon->getColumnStep(), 116);
    EXPECT_EQ(balloon->getRowStep(), 88);
    EXPECT_EQ(balloon->getMarginX(), 110);
    EXPECT_EQ(balloon->getMarginY(), 86);
    EXPECT_EQ(app.lua().runString("return b.maxSlotCount").toInt(), 6);

    // 12 requests against a limit of 6 show the marker.
    app.lua().runString("b:update(12)");
    ASSERT_TRUE(balloon->getTruncationMarker());
    EXPECT_TRUE(balloon->getTruncationMarker()->isVisible());
    // Half a column step right and half a row step down: the bottom-right cell of the two-by-two
    // grid.
    EXPECT_EQ(balloon->getTruncationMarker()->getPosition(), PointF(58, 44)) << "the grid's last cell";
    // With the limit raised to 12, the same 12 requests fit.
    app.lua().runString("b.maxSlotCount = 12 b:update(12)");
    EXPECT_FALSE(balloon->getTruncationMarker()->isVisible());
    EXPECT_EQ(balloon->getMaxSlotCount(), 12);

    // Small slots bring the steps and margins back to their least.
    SmartPtr<RequestBalloon> small(new RequestBalloon(2, 6));
    small->addSlot()->setImage(SpriteExtFixture::image(20, 20));
    // A 20 x 20 picture lowers the column step to 86 and the vertical margin to 80.
    small->autoSize();
    EXPECT_EQ(small->getColumnStep(), 86);
    EXPECT_EQ(small->getMarginY(), 80);
}

TEST_F(RequestBalloonTest, AHiddenRequestShowsAQuestionMarkAndTheSlotsFadeBackWhenShown) {
    // Its root carries the fades below, which advance only in level.run.
    BalloonFadeLevel level;
    SmartPtr<RequestBalloon> balloon(new RequestBalloon(2, 9999));
    balloon->setImage(SpriteExtFixture::image(200, 160));
    balloon->addSlot();
    balloon->addSlot();
    // The request is already shown, so nothing changes.
    balloon->setRequestShown(true);
    EXPECT_FALSE(balloon->findChild("questionmark", true)) << "no change: no question mark";

    // Hiding adds a question mark as a direct child at (0, -90) and sets the balloon's own alpha
    // to 0.
    balloon->setRequestShown(false);
    EXPECT_FALSE(balloon->isRequestShown());
    GameNode* mark = balloon->findChild("questionmark", true);
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->getParent(), balloon.get());
    EXPECT_EQ(mark->getPosition(), PointF(0, -90));
    EXPECT_EQ(balloon->color.a, 0.0f) << "the balloon's own picture goes";
    // After 500 the mark is fully in, while the slots stay at alpha 0.
    level.run(500);
    EXPECT_EQ(static_cast<Sprite*>(mark)->color.a, 1.0f) << "the question mark fades in";
    for (const SmartPtr<Sprite>& slot : balloon->getSlots()) EXPECT_EQ(slot->color.a, 0.0f);

    // Showing marks the question mark obsolete and fades the slots from 0 to 1 over 500, so 250
    // gives about 0.5.
    balloon->setRequestShown(true);
    EXPECT_TRUE(mark->isObsolete());
    level.run(250);
    for (const SmartPtr<Sprite>& slot : balloon->getSlots()) EXPECT_NEAR(slot->color.a, 0.5f, 0.01f);
    level.run(250);
    for (const SmartPtr<Sprite>& slot : balloon->getSlots()) EXPECT_EQ(slot->color.a, 1.0f);
    EXPECT_EQ(balloon->color.a, 0.0f) << "its own alpha stays";

    // Quick changes leave no question mark behind.
    balloon->setRequestShown(false);
    balloon->setRequestShown(true);
    balloon->setRequestShown(false);
    balloon->setRequestShown(true);
    // Every mark made during the toggles must be obsolete by the end.
    int marks = 0;
    for (GameNode* child = balloon->getFirstChild(); child; child = child->getNextSibling())
        if (child->getName() == "questionmark" && !child->isObsolete()) ++marks;
    EXPECT_EQ(marks, 0);
}

TEST_F(RequestBalloonTest, TheTimerDisplayLiesBehindTheSlotsDrainsFromTheTopAndDarkens) {
    SmartPtr<RequestBalloon> balloon(new RequestBalloon(2, 9999));
    balloon->addSlot();
    // Without a display, updating does nothing.
    balloon->updateTimerDisplay(0.5f, false);  // none yet: nothing happens
    balloon->setTimerDisplay("_fill");
    Sprite* display = balloon->getTimerDisplay();
    ASSERT_TRUE(display);
    // Inserted as the first child, so it is drawn beneath the slots.
    EXPECT_EQ(balloon->getFirstChild(), display) << "drawn before the slots";
    EXPECT_EQ(display->anchor.mode, balloon->anchor.mode);

    // A display of 200 x 119 anchored at its bottom centre.
    display->setImage(SpriteExtFixture::image(200, 119));
    display->setAnchorMode(AnchorBottom);
    struct Case {
        float fraction;
        bool lit;
        float top, shade;
    };
    // The clip keeps x at -100, half the width, and the full 200 x 119 size. Its top moves
    // linearly from -112 at fraction 0 to -12 at 1, so 0.5 gives -62. A lit display keeps red and
    // blue at 1. An unlit one gets kTimerDarkShade.
    for (const Case& c : {Case{0, true, -112, 1}, Case{0.5f, false, -62, RequestBalloon::kTimerDarkShade},
                          Case{1, true, -12, 1}}) {
        balloon->updateTimerDisplay(c.fraction, c.lit);
        ASSERT_TRUE(display->clipShape());
        ASSERT_TRUE(display->clipShape()->hasRect());
        const RectangleF clip = *display->clipShape()->rect;
        EXPECT_FLOAT_EQ(clip.x, -100) << c.fraction;
        EXPECT_FLOAT_EQ(clip.y, c.top) << c.fraction;
        EXPECT_FLOAT_EQ(clip.width, 200) << c.fraction;
        EXPECT_FLOAT_EQ(clip.height, 119) << c.fraction;
        EXPECT_EQ(display->color.r, c.shade) << c.fraction;
        EXPECT_EQ(display->color.b, c.shade) << c.fraction;
    }

    // Setting a new display marks the old one obsolete and puts the new one first.
    balloon->setTimerDisplay("_minigame");
    EXPECT_TRUE(display->isObsolete()) << "a new one replaces it";
    EXPECT_NE(balloon->getTimerDisplay(), display);
    EXPECT_EQ(balloon->getFirstChild(), balloon->getTimerDisplay());
    Sprite* second = balloon->getTimerDisplay();
    balloon->removeTimerDisplay();
    EXPECT_TRUE(second->isObsolete());
    EXPECT_FALSE(balloon->getTimerDisplay());
    // A second removal, with no display left, does nothing.
    balloon->removeTimerDisplay();
}

}  // namespace
