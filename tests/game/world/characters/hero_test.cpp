// The heroine in a shift: her "tray" look follows her tray at the next
// frame (a change between one and two products replays nothing), is left
// out while a scripted animation holds her and once the shift has
// finished, and outside a shift nothing is looked up; her copy is a
// heroine carrying the same.

#include <gtest/gtest.h>

#include "game/world/characters/hero.h"
#include "game/world/level/shift_fixture.h"
#include "game/world/stations/tray.h"

using namespace Kesh;

namespace {

// A heroine that counts the replays of her animation.
class ReplayCountingHero : public Hero {
public:
    void replayCurrentAnimation() override {
        ++replays;
        Hero::replayCurrentAnimation();
    }
    int replays = 0;
};

class HeroTrayTest : public ShiftFixture::Test {
protected:
    void SetUp() override {
        ShiftFixture::Test::SetUp();
        registerRoomClasses();
        Hero::registerLuaClass(&app.lua());
        app.registry().registerNode<Hero>("Hero");
        level = create(
            "{ noShop = true, getDifficultyValue = function(self, v) return v end, values = { closeDelay = 1000 },"
            "  objects = { { class = 'Hero', name = 'hero' }, { class = 'Tray', name = 'tray' } } }");
        tray = dynamic_cast<Tray*>(level->findObject("tray", true));
        nurse = new ReplayCountingHero();
        level->getGameLayer()->addChild(nurse.get());
    }

    // Whether her look holds the tray part (with its order).
    bool showsTray() {
        AppearanceParts parts;
        nurse->collectAppearances("idle", parts);
        for (const AppearancePart& part : parts.parts)
            if (part.value == Hero::kTrayPart) return part.worth == Hero::kTrayOrder;
        return false;
    }
    Sprite* addProduct(const char* name) {
        SmartPtr<Sprite> product(new Sprite(0, 0, nullptr));
        product->setName(name);
        tray->addProductNode(product.get());
        return product.get();
    }

    SmartPtr<GameLevel> level;
    Tray* tray = nullptr;
    SmartPtr<ReplayCountingHero> nurse;
};

TEST_F(HeroTrayTest, HerLookFollowsTheTrayAtTheNextFrame) {
    ASSERT_TRUE(tray);
    EXPECT_TRUE(dynamic_cast<Hero*>(level->getHero())) << "the level's heroine is made by class name";
    nurse->tick(16);
    EXPECT_EQ(nurse->replays, 0);
    Sprite* pill = addProduct("#pill");
    EXPECT_FALSE(showsTray()) << "not before her tick";
    nurse->tick(16);
    EXPECT_TRUE(nurse->carriesTray());
    EXPECT_EQ(nurse->replays, 1);
    EXPECT_TRUE(showsTray());
    Sprite* water = addProduct("#water");
    nurse->tick(16);
    EXPECT_EQ(nurse->replays, 1) << "one or two: no change";
    tray->removeProduct(pill);
    tray->removeProduct(water);
    nurse->tick(16);
    EXPECT_FALSE(nurse->carriesTray());
    EXPECT_EQ(nurse->replays, 2);
    EXPECT_FALSE(showsTray());
}

TEST_F(HeroTrayTest, AScriptedAnimationAndTheShiftsEndHideTheTray) {
    ASSERT_TRUE(tray);
    addProduct("#pill");
    nurse->tick(16);
    {
        LockHandle held = nurse->lock();
        EXPECT_FALSE(showsTray()) << "held by a scripted animation";
        EXPECT_TRUE(nurse->carriesTray());
    }
    EXPECT_TRUE(showsTray());
    level->closeShift();
    tick(*level, 16);
    ASSERT_GE(level->getPhase(), GameLevel::kPhaseShiftOver);
    EXPECT_FALSE(showsTray()) << "the shift has finished";
    EXPECT_TRUE(nurse->carriesTray());
}

TEST_F(HeroTrayTest, OutsideAShiftNothingIsLookedUpAndHerCopyCarriesTheSame) {
    ASSERT_TRUE(tray);
    addProduct("#pill");
    nurse->tick(16);
    SmartPtr<Character> copy = nurse->clone();
    auto* copied = dynamic_cast<Hero*>(copy.get());
    ASSERT_TRUE(copied);
    EXPECT_TRUE(copied->carriesTray());
    app.lua().getGlobals()["copied"] = copied->getLuaTable();
    EXPECT_TRUE(run("return getmetatable(copied) == getClass('Hero')").toBool());

    tray = nullptr;
    level = nullptr;
    ASSERT_FALSE(GameLevel::getCurrentGameLevel());
    nurse->tick(16);
    EXPECT_TRUE(nurse->carriesTray()) << "unchanged";
    EXPECT_EQ(nurse->replays, 1);
    EXPECT_FALSE(showsTray()) << "no shift running";
}

}  // namespace
