// The request balloon as overheads use it: its slots laid out in rows around
// the centre of its top edge, the truncation marker in place of the last
// slot when more is asked for than it shows, the question mark taken away,
// and the one-picture balloon of an overhead.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/sprites/sprite_ext_fixture.h"
#include "game/world/characters/request_balloon.h"

using namespace Kesh;

namespace {

void registerClasses(LuaState* state) {
    SpriteExt::registerLuaClass(state);
    RequestBalloon::registerLuaClass(state);
}

class RequestBalloonTest : public ::testing::Test {
protected:
    SpriteFixture::ScriptApp app{&registerClasses};
};

TEST_F(RequestBalloonTest, SlotsFillRowsAroundTheTopCentre) {
    struct Case {
        int columns, slots;
        Point_t<int> content;
        std::vector<PointF> positions;
    };
    const Case cases[] = {
        {2, 1, {0, 0}, {{0, 0}}},
        {2, 3, {86, 82}, {{-43, -41}, {43, -41}, {-43, 41}}},
        {0, 3, {172, 0}, {{-86, 0}, {0, 0}, {86, 0}}},
        {3, 2, {86, 0}, {{-43, 0}, {43, 0}}},
        {1, 2, {0, 82}, {{0, -41}, {0, 41}}},
        {2, 0, {0, 0}, {}},
    };
    for (const Case& c : cases) {
        SmartPtr<RequestBalloon> balloon(new RequestBalloon(c.columns, 9999));
        for (int i = 0; i < c.slots; ++i) balloon->addSlot();
        const std::string what = std::to_string(c.columns) + " columns, " + std::to_string(c.slots) + " slots";
        EXPECT_EQ(balloon->contentSize(), c.content) << what;
        ASSERT_EQ(balloon->getSlots().size(), int(c.positions.size())) << what;
        for (int i = 0; i < balloon->getSlots().size(); ++i) {
            Sprite* slot = balloon->getSlots()[i].get();
            EXPECT_EQ(slot->getPosition(), c.positions[i]) << what << ", slot " << i;
            EXPECT_EQ(slot->getParent(), balloon->getSlotContainer()) << what;
            EXPECT_EQ(slot->anchor.mode, AnchorCenter) << what;
        }
    }
}

TEST_F(RequestBalloonTest, MoreRequestsThanSlotsShowTheTruncationMarker) {
    SmartPtr<RequestBalloon> balloon(new RequestBalloon(2, 2));
    balloon->addSlot();
    balloon->addSlot();
    balloon->update(2);
    EXPECT_FALSE(balloon->getTruncationMarker()) << "no more than it shows";
    balloon->update(0);
    EXPECT_FALSE(balloon->getTruncationMarker()) << "below 1: as many as it shows";

    balloon->update(5);
    Sprite* marker = balloon->getTruncationMarker();
    ASSERT_TRUE(marker);
    EXPECT_TRUE(marker->isVisible());
    EXPECT_FALSE(balloon->getSlots()[1]->isVisible()) << "the last slot gives way";
    EXPECT_TRUE(balloon->getSlots()[0]->isVisible());
    EXPECT_EQ(marker->getParent(), balloon->getSlotContainer());
    EXPECT_EQ(marker->getPosition(), PointF(43, 0)) << "in the grid's last cell";
    balloon->update(3);
    EXPECT_EQ(balloon->getTruncationMarker(), marker) << "made once";
    balloon->update(1);
    EXPECT_FALSE(marker->isVisible());
}

TEST_F(RequestBalloonTest, TheOverheadBalloonShowsOnePictureWithoutQuestionMark) {
    auto picture = SpriteExtFixture::image(30, 20);
    SmartPtr<GameNode> node = RequestBalloon::makeOverheadBalloon(picture);
    auto* balloon = dynamic_cast<RequestBalloon*>(node.get());
    ASSERT_TRUE(balloon);
    app.lua().getGlobals()["b"] = balloon->getLuaTable();
    EXPECT_TRUE(app.lua().runString("return getmetatable(b) == getClass('RequestBalloon')").toBool()) << "its Lua class";
    EXPECT_EQ(balloon->anchor.mode, AnchorBottom);
    EXPECT_TRUE(balloon->hasFlag(ColorChildren));
    EXPECT_EQ(balloon->getMaxSlotCount(), 9999);
    ASSERT_EQ(balloon->getSlots().size(), 1);
    EXPECT_EQ(balloon->getSlots()[0]->getImage(), picture);
    EXPECT_FALSE(balloon->getTruncationMarker());

    SmartPtr<Sprite> mark(new Sprite(0, 0, nullptr));
    mark->setName("questionmark");
    balloon->addChild(mark.get());
    balloon->hideQuestionMark();
    EXPECT_TRUE(mark->isObsolete());
    balloon->hideQuestionMark();  // none left: nothing happens

    // Without a picture the slot stays empty.
    node = RequestBalloon::makeOverheadBalloon(nullptr);
    balloon = dynamic_cast<RequestBalloon*>(node.get());
    ASSERT_TRUE(balloon);
    EXPECT_FALSE(balloon->getSlots()[0]->getImage());
}

}  // namespace
