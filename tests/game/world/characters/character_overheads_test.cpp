// A character's overheads in a shift: the station balloon with the icon of
// the station it needs next (preferring one that can take it now, then an
// upgraded one) and the counter of the steps after the current one; the
// step request with its quick-treatment offer, whose countdown drains the
// balloon's timer display, blinks in its last second, stands still while
// the character is busy elsewhere and ends with the double heart gone; the
// product-carried trophy; and where the overhead hangs at a station.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "game/sprites/sprite_ext_fixture.h"
#include "game/world/characters/request_balloon.h"
#include "game/world/level/shift_fixture.h"
#include "game/world/stations/disease.h"
#include "game/world/stations/treatment_step.h"
#include "game/world/stations/work_station.h"

using namespace Kesh;

namespace {

// A task system that can count an actor as part of a scripted animation.
class OverheadTasks : public ShiftFixture::ShiftTasks {
public:
    // A static lets a test mark one actor as busy without reaching the task system instance the
    // level builds; every other actor gets the base answer.
    bool isActorInAnimation(Object* actor) override { return actor == busyActor || TaskSystem::isActorInAnimation(actor); }
    // Reset in both SetUp and TearDown so a busy actor never carries over into another test.
    static inline Object* busyActor = nullptr;
};

// The profile, noting the trophies checked with awarding and keeping the
// product-carried flag.
struct OverheadProfile : ShiftFixture::ShiftProfile {
    // Each check made with award set adds "type;" to awarded, so a test can compare the whole
    // sequence of checks. It always returns 0.
    int checkTrophyProgress(int type, bool award) override {
        if (award) awarded += std::to_string(type) + ";";
        return 0;
    }
    bool hasCarriedProduct() const override { return carried; }
    void setCarriedProduct() override { carried = true; }
    std::string awarded;
    bool carried = false;
};

class CharacterOverheadsTest : public ShiftFixture::Test {
protected:
    void SetUp() override {
        ShiftFixture::Test::SetUp();
        registerRoomClasses();
        Station::registerLuaClass(&app.lua());
        WorkStation::registerLuaClass(&app.lua());
        app.registry().registerNode<WorkStation>("WorkStation");
        // The TaskSystem factory is replaced before the level is created, so that the level's task
        // system is an OverheadTasks.
        app.registry().registerFactory("TaskSystem", std::make_shared<NodeFactory<OverheadTasks>>());
        OverheadTasks::busyActor = nullptr;
        overheadProfile = std::make_shared<OverheadProfile>();
        overheadProfile->shop = run("return {}");
        overheadProfile->properties = run("return {}");
        app.setProfile(overheadProfile);
        // The level holds two work stations that both offer 'cast', each in its own upgrade group,
        // plus a plain desk station that becomes the checkout. getDifficultyValue hands back each
        // value unchanged.
        level = create(
            "{ noShop = true, resourceSection = 'ward', getDifficultyValue = function(self, v) return v end,"
            "  objects = { { class = 'Character', name = 'hero' }, { class = 'Tray', name = 'tray' },"
            "  { class = 'Character', name = 'ann', x = 5, y = 5 },"
            "  { class = 'WorkStation', name = 'xray', x = 100, treatments = { 'cast' }, stationIcon = 'xray',"
            "    upgradeGroup = 'xrays' },"
            "  { class = 'WorkStation', name = 'plaster', x = 200, treatments = { 'cast' }, stationIcon = 'plaster',"
            "    upgradeGroup = 'plasters' },"
            "  { class = 'Station', name = 'desk', stationIcon = 'desk' } } }");
        ann = dynamic_cast<Character*>(level->findObject("ann", true));
        xray = dynamic_cast<WorkStation*>(level->findObject("xray", true));
        plaster = dynamic_cast<WorkStation*>(level->findObject("plaster", true));
        level->setCheckout(dynamic_cast<Station*>(level->findObject("desk", true)));
        ASSERT_TRUE(ann && xray && plaster);
        // Ann's plan: three casts.
        disease = std::make_shared<Disease>();
        // All three steps are 'cast', so both xray and plaster can serve ann's current step.
        for (int i = 0; i < 3; ++i) {
            auto step = std::make_shared<TreatmentStep>();
            step->setName("cast");
            disease->addStep(step);
        }
        ann->setDisease(disease);
    }
    void TearDown() override {
        OverheadTasks::busyActor = nullptr;
        ShiftFixture::Test::TearDown();
    }

    // Null when ann has no overhead or her overhead is not a RequestBalloon.
    RequestBalloon* balloon() const { return dynamic_cast<RequestBalloon*>(ann->getOverhead()); }
    // A step that wants these products.
    static std::shared_ptr<TreatmentStep> stepWanting(std::initializer_list<const char*> products) {
        auto step = std::make_shared<TreatmentStep>();
        step->setName("cast");
        // Each named product is wanted in the category "cast". A repeated name adds another wanted
        // product.
        for (const char* name : products) step->addWantedProduct(std::make_shared<Product>(Product{"cast", name}));
        return step;
    }

    std::shared_ptr<OverheadProfile> overheadProfile;
    SmartPtr<GameLevel> level;
    Character* ann = nullptr;
    WorkStation* xray = nullptr;
    WorkStation* plaster = nullptr;
    std::shared_ptr<Disease> disease;
};

TEST_F(CharacterOverheadsTest, TheBalloonShowsAStationThatTakesHerNowThenAnUpgradedOneThenTheFirst) {
    // The two stations in the order the level lists them.
    KeshVector<Station*> listed;
    // The order is read back from findStations and not assumed, so the cases below can refer to
    // first and second.
    disease->getCurrentStep()->findStations(listed);
    ASSERT_EQ(listed.size(), 2);
    auto* first = static_cast<WorkStation*>(listed[0]);
    auto* second = static_cast<WorkStation*>(listed[1]);
    struct Case {
        const char* what;
        bool firstFree, firstUpgraded, secondFree, secondUpgraded;
        bool showsFirst, upgraded;
    };
    // A free station has one place and a busy one has none. Only the selection "upgrade" makes a
    // station upgraded; "" and "x" do not. A free station is preferred, then an upgraded one, then
    // the first listed; an upgraded pick gets "_upgrade" in its image name.
    const Case cases[] = {
        {"the free one before the upgraded busy one", false, true, true, false, false, false},
        {"the free one before the busy one", true, false, false, true, true, false},
        {"both free: the upgraded one", true, false, true, true, false, true},
        {"both free, neither upgraded: the first", true, false, true, false, true, false},
        {"both busy, both upgraded: the first", false, true, false, true, true, true},
    };
    for (const Case& c : cases) {
        first->setMaxOccupants(c.firstFree ? 1 : 0);
        second->setMaxOccupants(c.secondFree ? 1 : 0);
        overheadProfile->upgradeSelections = {{first->getUpgradeGroup().bytes(), c.firstUpgraded ? "upgrade" : ""},
                                              {second->getUpgradeGroup().bytes(), c.secondUpgraded ? "upgrade" : "x"}};
        const Station* shown = c.showsFirst ? first : second;
        EXPECT_EQ(ann->stationOverheadImage().bytes(),
                  shown->getStationIcon().bytes() + (c.upgraded ? "_upgrade" : "") + ":ward_icons")
            << c.what;
    }

    // Stations that turn her away or have no icon are passed over.
    overheadProfile->upgradeSelections.clear();
    xray->setMaxOccupants(1);
    plaster->setMaxOccupants(1);
    setGlobal("xray", xray->getLuaTable());
    // xray's acceptsMe returning false makes it refuse ann, even though it has a free place, so
    // plaster is shown.
    run("function xray:acceptsMe(patient) return false end");
    EXPECT_EQ(ann->stationOverheadImage().bytes(), "plaster:ward_icons");
    ann->createStationOverhead(0);
    GameNode* old = ann->getOverhead();
    ASSERT_TRUE(old);
    plaster->setStationIcon("");
    EXPECT_EQ(ann->stationOverheadImage().bytes(), "") << "none left";
    // With no picture to show, createStationOverhead leaves the existing overhead in place.
    ann->createStationOverhead(0);
    EXPECT_EQ(ann->getOverhead(), old) << "nothing is built: the old one stays";
    run("xray.acceptsMe = nil");
    EXPECT_EQ(ann->stationOverheadImage().bytes(), "xray:ward_icons") << "the station's own rule again";

    // Every step done: the checkout desk; no plan: nothing.
    disease->setCurrentStepIndex(3);
    EXPECT_EQ(ann->stationOverheadImage().bytes(), "desk:ward_icons");
    // A picture the list lacks: the empty balloon is named on stderr, once.
    level->getCheckout()->setStationIcon("unlisted_till");
    // The first call writes the missing picture's name to stderr and the second writes nothing.
    for (const char* expected : {"station balloon: no picture \"unlisted_till:ward_icons\"", ""}) {
        testing::internal::CaptureStderr();
        ann->createStationOverhead(0);
        const std::string said = testing::internal::GetCapturedStderr();
        if (*expected)
            EXPECT_NE(said.find(expected), std::string::npos) << said;
        else
            EXPECT_EQ(said, "") << "named once";
    }
    ann->setDisease(nullptr);
    EXPECT_EQ(ann->stationOverheadImage().bytes(), "");
}

TEST_F(CharacterOverheadsTest, WithoutAProfileNoStationCountsAsUpgraded) {
    // Both groups are upgraded, so whichever station is picked has "_upgrade" in its image; once
    // the profile is removed, the selections are no longer read.
    overheadProfile->upgradeSelections = {{"xrays", "upgrade"}, {"plasters", "upgrade"}};
    EXPECT_NE(ann->stationOverheadImage().bytes().find("_upgrade:"), std::string::npos);
    app.setProfile(nullptr);
    EXPECT_EQ(ann->stationOverheadImage().bytes().find("_upgrade"), std::string::npos);
}

TEST_F(CharacterOverheadsTest, TheCounterShowsTheStepsAfterTheCurrentOneOnTheOverhead) {
    // The station balloon has one column, a cap of 9999 slots and one slot, and it holds the
    // centre-anchored counter.
    ann->createStationOverhead(0);
    RequestBalloon* first = balloon();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getColumns(), 1);
    EXPECT_EQ(first->getMaxSlotCount(), 9999);
    ASSERT_EQ(first->getSlots().size(), 1);
    Sprite* counter = ann->getTreatmentCounter();
    ASSERT_TRUE(counter);
    EXPECT_EQ(counter->getParent(), first);
    EXPECT_EQ(counter->anchor.mode, AnchorCenter);
    EXPECT_TRUE(counter->isVisible());

    // A counter picture of four frames, over a balloon 200 x 160 anchored at
    // its bottom centre.
    counter->setImage(SpriteExtFixture::image(20, 20, 4));
    first->setImage(SpriteExtFixture::image(200, 160));
    struct Case {
        int step, frame;
        bool shown;
    };
    // With six steps the frame is (steps after the current one) mod 4. Step 0 leaves 5, giving
    // frame 1; step 2 leaves 3, giving frame 3; step 5 leaves 0, giving frame 0. Step 6 means all
    // are done, so the counter is hidden.
    disease->setStepCount(6);
    for (const Case& c : {Case{0, 1, true}, Case{2, 3, true}, Case{5, 0, true}, Case{6, 0, false}}) {
        disease->setCurrentStepIndex(c.step);
        ann->updateTreatmentCounter();
        EXPECT_EQ(counter->isVisible(), c.shown) << c.step;
        if (!c.shown) continue;
        EXPECT_EQ(counter->getFrame(), c.frame) << "steps after " << c.step << ", modulo the frames";
        // The balloon is 200 wide and anchored at its bottom centre, so its right edge is at 100
        // and 100 - 5 = 95. Its top is at -160, and -160 + 15 = -145.
        EXPECT_EQ(counter->getPosition(), PointF(95, -145)) << "5 in from the right, 15 below the top";
    }

    // Not introduced yet: hidden.
    disease->setCurrentStepIndex(0);
    run("level.introductions = { treatmentCounter = { ep = 3, shift = 1 } }");
    ann->updateTreatmentCounter();
    EXPECT_FALSE(counter->isVisible());
    // The introductions are cleared so the rest of the test sees the counter shown again.
    run("level.introductions = nil");

    // The counter moves on to the next overhead and stays when it goes.
    ann->removeOverhead(false);
    EXPECT_EQ(ann->getTreatmentCounter(), counter);
    ann->showStepRequest(*stepWanting({"#pill"}), 0, "fill");
    EXPECT_EQ(counter->getParent(), balloon());
}

TEST_F(CharacterOverheadsTest, AStepRequestShowsItsProductsAndAPositiveDurationStartsTheOffer) {
    // Repeated products keep their own slots, so there are three slots in two columns. A duration
    // of 0 gives no timer display, no heart and an inactive timer.
    ann->showStepRequest(*stepWanting({"#pill", "#water", "#pill"}), 0, "fill");
    RequestBalloon* request = balloon();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->getColumns(), 2);
    EXPECT_EQ(request->getSlots().size(), 3);
    EXPECT_FALSE(request->getTimerDisplay());
    EXPECT_FALSE(ann->getQuickBonusIcon());
    EXPECT_FALSE(ann->getRequestTimer()->isActive());
    EXPECT_EQ(ann->getRequestTimer()->getDuration(), 0);

    ann->showStepRequest(*stepWanting({"#pill"}), 5000, "fill");
    request = balloon();
    ASSERT_TRUE(request);
    ASSERT_TRUE(request->getTimerDisplay());
    EXPECT_EQ(request->getFirstChild(), request->getTimerDisplay());
    Sprite* heart = ann->getQuickBonusIcon();
    ASSERT_TRUE(heart);
    EXPECT_EQ(heart->getParent(), request);
    EXPECT_EQ(heart->anchor.mode, AnchorCenter);
    // The heart sits at the horizontal centre of the balloon, one unit above its top edge, worked
    // out from the balloon's width and anchor point.
    EXPECT_EQ(heart->getPosition(), PointF(request->getWidth() * 0.5f - request->anchor.point.x,
                                           -request->anchor.point.y - 1));
    EXPECT_TRUE(ann->getRequestTimer()->isActive());
    EXPECT_EQ(ann->getRequestTimer()->getDuration(), 5000);
    EXPECT_EQ(ann->getRequestTimer()->time(), 0);

    // A step asking for nothing shows nothing new, but the counter follows.
    disease->setCurrentStepIndex(3);
    // A step wanting nothing does not replace the overhead and does not stop the running offer.
    // With no steps after index 3, the counter is hidden.
    ann->showStepRequest(*stepWanting({}), 0, "fill");
    EXPECT_EQ(balloon(), request) << "the old overhead stays";
    EXPECT_FALSE(ann->getTreatmentCounter()->isVisible());
    EXPECT_TRUE(ann->getRequestTimer()->isActive()) << "and so does the offer";

    // The overhead goes: so do the offer and its heart, not the counter.
    ann->removeOverhead(false);
    EXPECT_FALSE(ann->getOverhead());
    EXPECT_FALSE(ann->getRequestTimer()->isActive());
    EXPECT_FALSE(ann->getQuickBonusIcon());
    EXPECT_TRUE(ann->getTreatmentCounter());
}

TEST_F(CharacterOverheadsTest, TheOfferBlinksInItsLastSecondStandsStillWhileSheIsBusyAndRunsOut) {
    ann->showStepRequest(*stepWanting({"#pill"}), 5000, "fill");
    RequestBalloon* request = balloon();
    ASSERT_TRUE(request && request->getTimerDisplay());
    Sprite* display = request->getTimerDisplay();
    // The timer display is given a 200 x 119 picture anchored at its bottom, so its clip can be
    // measured below.
    display->setImage(SpriteExtFixture::image(200, 119));
    display->setAnchorMode(AnchorBottom);
    // Elapsed time after each step and the blink state then: lit until a
    // second is left, then while the time left modulo 250 is below 125.
    struct Case {
        int dt, elapsed;
        bool lit;
    };
    // Traced with time left = 5000 - elapsed: at 4001, 999 mod 250 = 249, so dark; at 4125, 875
    // mod 250 = 125, not below 125, so dark; at 4126, 124, so lit; at 4250, 0, so lit; at 4251,
    // 249, so dark.
    const Case cases[] = {{1000, 1000, true}, {3000, 4000, true}, {1, 4001, false}, {124, 4125, false},
                          {1, 4126, true},    {124, 4250, true},  {1, 4251, false}};
    for (const Case& c : cases) {
        ann->tick(c.dt);
        EXPECT_EQ(ann->getRequestTimer()->time(), c.elapsed);
        EXPECT_EQ(ann->isRequestTimerLit(), c.lit) << c.elapsed;
        // The display's red channel is 1 when lit and kTimerDarkShade when dark.
        EXPECT_EQ(display->color.r, c.lit ? 1.0f : RequestBalloon::kTimerDarkShade) << c.elapsed;
    }
    ASSERT_TRUE(display->clipShape() && display->clipShape()->hasRect());
    // At 4251 of 5000 ms the clip top has moved 85.02 of its 100-unit range down from -112, to
    // about -26.98.
    EXPECT_FLOAT_EQ(display->clipShape()->rect->y, -112 + 100 * 4251 / 5000.0f) << "drained to the fraction";

    // Busy: an animation, a scripted scene, a story, a minigame.
    struct Busy {
        const char* what;
        std::function<void()> begin, end;
    };
    const Busy busy[] = {
        {"playing an animation", [this] { ann->currentAnimation() = Animation("wave", 2, Animation::Stay, 100, false); },
         [this] { ann->currentAnimation() = Animation("wave", 0, Animation::Stay, 100, false); }},
        {"in a scripted animation", [this] { OverheadTasks::busyActor = ann; },
         [] { OverheadTasks::busyActor = nullptr; }},
        {"in a story", [this] { level->startStory(false, false); }, [this] { level->endStory(false); }},
        {"with a minigame open", [this] { level->minigameOpened(); }, [this] { level->minigameClosed(); }},
    };
    // Each busy state keeps the elapsed time at 4251 through a 300 ms tick, and each is ended
    // before the next is tried.
    for (const Busy& b : busy) {
        b.begin();
        ann->tick(300);
        EXPECT_EQ(ann->getRequestTimer()->time(), 4251) << b.what;
        b.end();
    }
    // A looping animation (a waiting patient's idle loop) is no pause: the
    // offer would never run out under it.
    ann->currentAnimation() = Animation("idle", -1, Animation::Stay, 100, false);
    ann->tick(300);
    EXPECT_EQ(ann->getRequestTimer()->time(), 4551) << "counting under a loop";

    // 4551 + 448 = 4999, so the display is still there. The next ms reaches 5000: the display is
    // marked obsolete and detached, the heart is gone, the timer has expired, and later ticks
    // leave it at 5000.
    ann->tick(448);
    EXPECT_TRUE(request->getTimerDisplay());
    ann->tick(1);
    EXPECT_FALSE(request->getTimerDisplay()) << "run out";
    EXPECT_TRUE(display->isObsolete());
    EXPECT_FALSE(ann->getQuickBonusIcon());
    EXPECT_TRUE(ann->getRequestTimer()->expired());
    ann->tick(100);
    EXPECT_EQ(ann->getRequestTimer()->time(), 5000) << "no more counting";
}

TEST_F(CharacterOverheadsTest, AskingForAProductOnHerTrayEarnsTheProductTrophy) {
    Tray* tray = dynamic_cast<Tray*>(level->findObject("tray", true));
    ASSERT_TRUE(tray);
    // With no products asked for, the trophy is not checked.
    ann->showStepRequest(*stepWanting({}), 0, "fill");
    EXPECT_EQ(overheadProfile->awarded, "") << "no products asked for";
    // Pill is not on the tray, so trophy 6 is checked with award but the carried flag stays unset.
    ann->showStepRequest(*stepWanting({"#pill"}), 0, "fill");
    EXPECT_FALSE(overheadProfile->carried);
    EXPECT_EQ(overheadProfile->awarded, "6;") << "checked all the same";

    SmartPtr<Sprite> pill(new Sprite(0, 0, nullptr));
    pill->setName("#pill");
    // Once the pill is on the tray, a request naming it among other products sets the carried flag
    // and checks the trophy again.
    tray->addProductNode(pill.get());
    ann->showStepRequest(*stepWanting({"#water", "#pill"}), 0, "fill");
    EXPECT_TRUE(overheadProfile->carried);
    EXPECT_EQ(overheadProfile->awarded, "6;6;");
    ann->showStepRequest(*stepWanting({"#pill"}), 0, "fill");
    EXPECT_EQ(overheadProfile->awarded, "6;6;") << "once carried, no more checks";

    // Without a profile the trophy is left alone.
    app.setProfile(nullptr);
    // Without a profile the balloon is still built; only the trophy check is skipped.
    ann->showStepRequest(*stepWanting({"#pill"}), 0, "fill");
    EXPECT_TRUE(balloon());
}

TEST_F(CharacterOverheadsTest, AtAStationThatSetsAnOverheadPointTheBalloonHangsThere) {
    ann->setImage(SpriteExtFixture::image(40, 80));
    // A 40 x 80 picture anchored at its bottom centre gives ann her own overhead point.
    ann->setAnchorPosition(20, 80);
    const PointF own = ann->getOverheadPosition();
    xray->setCharacterPosRelative(false);
    xray->place(ann);
    EXPECT_EQ(ann->getOverheadPosition(), own) << "a station without an overhead point";
    // With an overhead point set, ann's overhead point is the station's point converted into her
    // coordinates. With xray at x = 100, that is (130 - ann.x, -50 - ann.y).
    xray->setOverheadPosition(PointF(30, -50));
    EXPECT_EQ(ann->getOverheadPosition(),
              GameNode::convertPoint(xray->getOverheadPosition(), xray, ann));
    EXPECT_EQ(ann->getOverheadPosition(), PointF(30 + 100 - ann->getX(), -50 - ann->getY()));

    // Scripts ask for the station balloon (the pop option changes nothing).
    setGlobal("ann", ann->getLuaTable());
    xray->leave(ann);
    // The 'always' option still gives a station balloon with its one slot.
    run("ann:createStationOverhead('always')");
    ASSERT_TRUE(balloon());
    EXPECT_EQ(balloon()->getSlots().size(), 1);
}

}  // namespace
