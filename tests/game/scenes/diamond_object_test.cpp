// A present on offer: its price tag's text and colour and whether it takes
// clicks, by the player's diamonds (none without a profile), a tag built
// once, and a click on the tag outside the present counting as one on it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/progress/player.h"
#include "game/progress/presents.h"
#include "game/scenes/diamond_object.h"
#include "game/world/level/level_fixture.h"
#include "sprites/label.h"

using namespace Kesh;

namespace {

class DiamondObjectTest : public LevelFixture::Test {
protected:
    void SetUp() override {
        DiamondObject::registerLuaClass(&app.lua());
        run("presentsDesc = { { price = 5 }, {} }");
    }
    // Present n offered to a player with that many diamonds (no profile
    // for a negative count).
    SmartPtr<DiamondObject> offer(int n, int diamonds) {
        if (diamonds >= 0) {
            auto player = std::make_shared<Player>("p");
            player->setCount(Presents::kCurrency, diamonds);
            app.setProfile(player);
        } else {
            app.setProfile(nullptr);
        }
        SmartPtr<DiamondObject> present(new DiamondObject());
        present->setupOffer(n);
        return present;
    }
};

TEST_F(DiamondObjectTest, TheTagShowsThePriceInWhiteWhileTheDiamondsCoverItAndOnlyThenTakesClicks) {
    struct Case {
        const char* what;
        int present, diamonds;
        const char* price;
        bool affordable;
    } cases[] = {
        {"5 for 4 diamonds", 1, 4, "5", false},
        {"5 for 5 diamonds", 1, 5, "5", true},
        {"no price", 2, 0, "0", true},
        {"no profile, no diamonds", 1, -1, "5", false},
        {"no profile, free", 2, -1, "0", true},
        {"present 0 is never offered", 0, 100, "0", false},
    };
    for (const Case& c : cases) {
        SmartPtr<DiamondObject> present = offer(c.present, c.diamonds);
        ASSERT_TRUE(present->getPriceTag() && present->getPriceLabel()) << c.what;
        EXPECT_EQ(present->getPriceLabel()->getText(), c.price) << c.what;
        EXPECT_EQ(present->getClickableFlag(), c.affordable) << c.what;
        if (c.present == 0) continue;
        const Color tint = present->getPriceTag()->color;
        EXPECT_EQ(tint.g, c.affordable ? 1.0f : 0.0f) << c.what << ": white, or red";
        EXPECT_EQ(tint.r, 1.0f) << c.what;
    }
    // A second offer builds no second tag.
    SmartPtr<DiamondObject> present = offer(1, 5);
    Sprite* tag = present->getPriceTag();
    present->setupOffer(2);
    EXPECT_EQ(present->getPriceTag(), tag);
    EXPECT_EQ(present->getPresentIndex(), 2);
    int tags = 0;
    for (GameNode* c = present->getFirstChild(); c; c = c->getNextSibling()) tags += c == tag;
    EXPECT_EQ(tags, 1);
}

TEST_F(DiamondObjectTest, APointOnTheTagOutsideThePresentIsInsideIt) {
    run("presentsDesc = { { price = 5 } }");
    SmartPtr<DiamondObject> present(new DiamondObject());
    present->luaMember("tagPos") = run("return { 48, 130 }");
    present->setPosition(PointF(100, 100));
    present->setSize(50, 50);
    present->drawStyle = DrawColor;
    EXPECT_FALSE(present->isInside(150, 230)) << "no tag yet";
    present->setupOffer(1);
    present->getPriceTag()->setSize(40, 20);
    struct Case {
        float x, y;
        bool inside;
    } cases[] = {{120, 120, true}, {150, 230, true}, {129, 221, true}, {170, 230, false}, {300, 300, false}};
    for (const Case& c : cases) EXPECT_EQ(present->isInside(c.x, c.y), c.inside) << c.x << ", " << c.y;
}

}  // namespace
