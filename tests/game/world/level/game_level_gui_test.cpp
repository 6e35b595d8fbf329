// The shift's interface: its elements bound and written, the level and the
// bar arranged for the window's shape, the clock, the score bar and the
// stars, the flying hearts and the unlock animation.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/sprites/bonus_floater.h"
#include "game/world/challenges/challenge.h"
#include "game/world/challenges/challenge_manager.h"
#include "game/world/level/floater_layer.h"
#include "game/world/stations/tray.h"
#include "game/world/tasks/walk_to_task.h"
#include "modifiers/modifier_delay.h"
#include "resources/resource_factories.h"
#include "resources/resource_manager.h"
#include "shift_fixture.h"
#include "sound_ear.h"
#include "sprites/label.h"

using namespace Kesh;

namespace {

// A challenge that notes the stars it is asked about and the distances the
// heroine walks; the second star is its goal.
class StarNotingChallenge : public Challenge {
public:
    bool isScoreGoalReached(int star) override {
        asked += std::to_string(star) + ";";
        return star == 2;
    }
    void onHeroWalked(float distance) override { walked += std::to_string(int(distance)) + ";"; }
    static inline std::string asked, walked;
};

// The bar of the data's layout: a score bar 600 units long, the clock, the
// texts and the three stars with their labels.
const char* const kBar =
    "{ class = 'Sprite', name = 'bar', width = 2048, height = 117, children = {"
    "  { class = 'Sprite', name = 'score_bar', width = 600, height = 40 },"
    "  { class = 'Sprite', name = 'clock_frame', width = 60, height = 60 },"
    "  { class = 'Sprite', name = 'clock_pointer', width = 4, height = 30 },"
    "  { class = 'Sprite', name = 'clock_pointer_shadow', width = 4, height = 30 },"
    "  { class = 'Label', name = 'episode_text' }, { class = 'Label', name = 'episode_value' },"
    "  { class = 'Label', name = 'score_text' },"
    "  { class = 'Label', name = 'score_value' },"
    "  { class = 'Sprite', name = '1star_indicator', width = 40, height = 40 },"
    "  { class = 'Sprite', name = '2star_indicator', width = 40, height = 40 },"
    "  { class = 'Sprite', name = '3star_indicator', width = 40, height = 40 },"
    "  { class = 'Label', name = '1star_score' }, { class = 'Label', name = '2star_score' },"
    "  { class = 'Label', name = '3star_score' } } }";

class GameLevelGuiTest : public ShiftFixture::Test {
protected:
    void SetUp() override {
        ShiftFixture::Test::SetUp();
        ObjectFactory& registry = app.registry();
        registry.registerNode<Sprite>("Sprite", [] { return new Sprite(0, 0, nullptr); });
        registry.registerNode<Label>("Label");
        registry.registerShared<StarNotingChallenge>("StarNotingChallenge");
        setWindow(1024, 768);
        StarNotingChallenge::asked.clear();
        StarNotingChallenge::walked.clear();
        run("texts = { EPISODE = 'EPISODE', CHALLENGE = 'CHALLENGE', MONEY_1STAR_REACHED = 'one',"
            "  MONEY_2STAR_REACHED = 'two', MONEY_3STAR_REACHED = 'three', GOT = 'GOT %s!' }");
        setBar(kBar);
    }

    void setBar(const std::string& bar) { scene->getLuaTable()["guiBar"] = run("return " + bar); }
    void setWindow(float width, float height) { app.stubWindow().setUnits(width, height); }
    // A level whose shift lasts its close delay alone, with thresholds
    // 100, 200 and 300 and a maximum of 330.
    SmartPtr<GameLevel> shift(const std::string& more = "") {
        return create("{ noShop = true, getDifficultyValue = function(self, v) return v end,"
                      "  values = { closeDelay = 1000 } " +
                      more + " }");
    }
    // Runs every animation of the application for dt milliseconds.
    void animate(int dt) { app.getAnimTree()->runPass(dt); }
    // The texts of the floaters the level shows.
    static std::string floaters(GameLevel& level) {
        std::string texts;
        for (GameNode* child = level.getFloaterLayer()->getFirstChild(); child; child = child->getNextSibling())
            if (auto* floater = dynamic_cast<BonusFloater*>(child)) texts += floater->getText().bytes() + ";";
        return texts;
    }
};

TEST_F(GameLevelGuiTest, TheLayoutFitsTheCanvasToTheWindowWithTheBarAtTheSideOrTheBottom) {
    struct Case {
        const char* what;
        float width, height, barHeight;
        bool side;
        float d, xoff, e, topY, bottomY;
    };
    const Case cases[] = {
        {"the classic window shows the whole canvas", 1024, 768, 117, false, 0.5f, 0, 0, 0, 1536},
        {"3:2 cuts more than the top's share", 1152, 768, 117, false, 0.5625f, 0, -51.1154f, 90.872f, 1456.205f},
        {"exactly the ratio is still the bottom", 1.5228426f, 1, 117, false, 0.00074357f, 0, -0.0769f, 103.475f,
         1448.328f},
        {"16:9 with a full-height bar", 1920, 1080, 1536, true, 0.853081f, 172.891f, -68.2464f, 80, 1346},
        {"too narrow for the whole cut", 1280, 720, 1000, true, 0.538867f, 176.4f, -19.8514f, 36.839f, 1372.975f},
        {"a bar of no height counts as one unit high", 1920, 1080, 0, true, 0.817871f, 245, -37.9988f, 46.461f,
         1366.962f},
        {"a tall window shows more than the canvas", 1280, 1024, 117, false, 0.625f, 0, 0, 0, 1638.4f},
    };
    for (const Case& c : cases) {
        setWindow(c.width, c.height);
        setBar(std::string("{ class = 'Sprite', name = 'bar', width = 300, height = ") + std::to_string(c.barHeight) +
               ", children = { { class = 'Sprite', name = 'score_bar', width = 600, height = 40 } } }");
        SmartPtr<GameLevel> level = shift();
        EXPECT_EQ(level->getIsGuiAtSide(), c.side) << c.what;
        EXPECT_NEAR(level->scaleX, c.d, c.d * 1e-4) << c.what;
        EXPECT_NEAR(level->scaleY, c.d, c.d * 1e-4) << c.what;
        EXPECT_NEAR(level->getX(), c.xoff, 0.02) << c.what;
        EXPECT_NEAR(level->getY(), c.e, std::fabs(c.e) * 1e-3 + 1e-4) << c.what;
        Sprite* bar = level->getBar();
        ASSERT_NE(bar, nullptr) << c.what;
        EXPECT_EQ(level->getScoreMarker()->getParent(), bar) << c.what << ": the marker rides on the bar";
        Sprite* scoreBar = level->getScoreBar();
        const float g = c.barHeight > 0 ? c.height / c.barHeight : 1.0f;
        if (c.side) {
            EXPECT_NEAR(bar->getX(), -309 * g / c.d, 0.05) << c.what;
            EXPECT_NEAR(bar->getY(), c.topY, c.topY * 1e-4) << c.what;
            EXPECT_NEAR(bar->scaleX, g / c.d, 1e-3) << c.what;
            EXPECT_EQ(bar->anchor.mode, AnchorTopLeft) << c.what;
            EXPECT_EQ(scoreBar->getPosition(), PointF(106, 372)) << c.what;
        } else {
            EXPECT_NEAR(bar->getY(), c.bottomY, std::fabs(c.bottomY) * 1e-4) << c.what;
            EXPECT_EQ(bar->scaleX, 1.0f) << c.what;
            EXPECT_EQ(bar->anchor.mode, AnchorBottomLeft) << c.what;
            EXPECT_EQ(scoreBar->getPosition(), PointF(1354, -80)) << c.what;
        }
        EXPECT_EQ(bar->color.a, 1.0f) << c.what;
    }
}

TEST_F(GameLevelGuiTest, EveryTrayShowsTheArrangementAndTheDefaultTrayStandsOnTheBar) {
    // The trays' pictures, each without a file: a picture of its own.
    std::string pictures;
    for (const char* arrangement : {"tray", "side_tray"})
        for (int size = 1; size <= 6; ++size) {
            const std::string id = arrangement + std::to_string(size);
            pictures += "{ class = 'Image', id = '" + id + "', sections = 'game' },";
        }
    KeshTest::registerFilelessImages(app.registry());
    LevelFixture::SoundEar ear(app, {}, {}, pictures);
    const auto picture = [this](bool side, int size) {
        return app.getResourceManager()->getImage((side ? "side_tray" : "tray") + utf8string::fromInt(size) + ":game");
    };
    for (const bool side : {false, true}) {
        SCOPED_TRACE(side ? "at the side" : "at the bottom");
        setWindow(side ? 1920.0f : 1024.0f, side ? 1080.0f : 768.0f);
        SmartPtr<GameLevel> level = shift();
        // A tray added first, and the main tray, which serves any object
        // without a queue of its own.
        Tray* added = level->addTray(nullptr, true, 5);
        Tray* main = level->addTray(nullptr, true, 3);
        main->setMainTray(true);
        ASSERT_EQ(level->findTrayFor(nullptr), main);
        level->layout();
        EXPECT_EQ(added->isSideLayout(), side);
        EXPECT_EQ(main->isSideLayout(), side);
        ASSERT_TRUE(picture(side, 5) && picture(side, 3));
        EXPECT_EQ(added->getImage().get(), picture(side, 5).get()) << "the picture of its size and arrangement";
        EXPECT_EQ(main->getImage().get(), picture(side, 3).get());
        EXPECT_EQ(main->getPosition(), side ? PointF(152, 809) : PointF(173, -117));
        EXPECT_EQ(main->getLuaTable().get("originalY").toNumber(), main->getY());
        EXPECT_EQ(added->getPosition(), PointF(0, 0)) << "only the default tray stands on the bar";
    }
}

TEST_F(GameLevelGuiTest, HostileCutOffValuesStillGiveAVisibleCanvas) {
    setWindow(1920, 1080);
    for (const char* values : {"allowedCutoffTop = 2000", "allowedCutoffBottom = -80, freeCutoffBottom = 0/0"}) {
        SmartPtr<GameLevel> level = shift(std::string(", ") + values);
        EXPECT_TRUE(level->scaleX > 0 && std::isfinite(level->scaleX)) << values;
        EXPECT_TRUE(std::isfinite(level->getX()) && std::isfinite(level->getY())) << values;
    }
}

TEST_F(GameLevelGuiTest, TheInterfaceShowsTheShiftsNumberTheScoreAndItsStars) {
    struct Case {
        const char* what;
        int episode, shift, challenge;
        const char* room;
        const char* text;
        const char* number;
        int stars;  // indicators and labels kept
    };
    const Case cases[] = {
        {"episode 3's third story", 3, 3, 0, "", "EPISODE", "23", 3},
        {"episode 2's second challenge", 2, 5, 2, "", "CHALLENGE", "7", 1},
        {"a challenge in a guest room keeps its three stars", 2, 5, 2, "beach", "CHALLENGE", "7", 3},
    };
    for (const Case& c : cases) {
        profile->episode = c.episode;
        profile->shift = c.shift;
        profile->challenge = c.challenge;
        profile->roomException = c.room;
        SmartPtr<GameLevel> level = shift();
        EXPECT_EQ(static_cast<Label*>(level->findChild("episode_text", true))->getText(), c.text) << c.what;
        ASSERT_NE(level->getEpisodeLabel(), nullptr);
        EXPECT_EQ(level->getEpisodeLabel()->getText(), c.number) << c.what;
        ASSERT_NE(level->getScoreLabel(), nullptr);
        EXPECT_EQ(level->getScoreLabel()->getText(), "0") << c.what;
        for (int star = 1; star <= 3; ++star) {
            const bool kept = star <= c.stars;
            const std::string name = std::to_string(star) + "star_indicator";
            EXPECT_EQ(level->getStarIndicator(star) != nullptr, kept) << c.what << " " << star;
            EXPECT_EQ(level->findChild(utf8string(name), true) != nullptr, kept) << c.what << " " << star;
            EXPECT_EQ(level->getStarScoreLabel(star) != nullptr, kept) << c.what << " " << star;
        }
        // The only star of a single-star shift stands where the third
        // stands otherwise.
        EXPECT_EQ(level->getStarIndicator(1)->getPosition(), c.stars == 1 ? PointF(1860, -27) : PointF(1623, -27))
            << c.what;
        EXPECT_EQ(level->getStarScoreLabel(1)->getText(), "100") << c.what;
    }
    // Without a challenge bar the global says so.
    EXPECT_TRUE(run("return challengeBar == nil").toBool());
}

TEST_F(GameLevelGuiTest, AnInterfaceWithoutItsElementsIsPassedOver) {
    for (const char* bar : {"{ class = 'Sprite', name = 'bar' }", "nil"}) {
        setBar(bar);
        profile->last = nullptr;
        SmartPtr<GameLevel> level = shift();
        level->addScore(150, true);
        for (int i = 0; i < 30; ++i) tick(*level, 100);
        level->flyHeartsToGui(10, 10, 3, false);
        EXPECT_EQ(level->getScore(), 153) << bar;
        EXPECT_EQ(level->getDisplayedScore(), 153) << bar << ": without a bar the points show at once";
        EXPECT_EQ(level->getCoinTarget() != nullptr, std::string(bar) != "nil") << bar;
    }
}

TEST_F(GameLevelGuiTest, TheClockTurnsOnceAndBlinksFasterInTheLastPartOfTheShift) {
    SmartPtr<GameLevel> level = shift();
    ASSERT_EQ(level->getLevelDuration(), 1000);
    Sprite* frame = level->getClockFrame();
    Sprite* pointer = level->getClockPointer();
    ASSERT_TRUE(frame && pointer);
    tick(*level, 500);
    EXPECT_NEAR(pointer->rotation, 3.1415927f, 1e-5);
    EXPECT_EQ(static_cast<Sprite*>(level->findChild("clock_pointer_shadow", true))->rotation, pointer->rotation);
    tick(*level, 350);
    EXPECT_FALSE(level->getClockPulse()) << "at 85 %: not yet";
    tick(*level, 75);
    ASSERT_TRUE(level->getClockPulse()) << "at 92.5 %";
    // The frame comes back to full alpha over 100 ms, then switches and
    // holds each alpha for 800 ms.
    animate(99);
    EXPECT_EQ(frame->color.a, 1.0f);
    animate(2);
    EXPECT_EQ(frame->color.a, 0.0f);
    animate(798);
    EXPECT_EQ(frame->color.a, 0.0f);
    animate(2);
    EXPECT_EQ(frame->color.a, 1.0f);
    // Past the end: a full turn, and the blinking stops with the frame
    // fading back in.
    tick(*level, 200);
    EXPECT_NEAR(pointer->rotation, 6.2831855f, 1e-5);
    EXPECT_FALSE(level->getClockPulse());
    animate(100);
    EXPECT_EQ(frame->color.a, 1.0f);

    // A shift of no length: a full turn at once, never a blink.
    SmartPtr<GameLevel> none = create("{ noShop = true }");
    ASSERT_EQ(none->getLevelDuration(), 1);
    EXPECT_NEAR(none->getClockPointer()->rotation, 0.0f, 1e-5);
    tick(*none, 16);
    EXPECT_NEAR(none->getClockPointer()->rotation, 6.2831855f, 1e-5);
    EXPECT_FALSE(none->getClockPulse());
}

TEST_F(GameLevelGuiTest, TheBarFillsTowardsEachStarAndItsMarkerStaysWithinTheBar) {
    // Bottom arrangement: the bar starts at x 1354 and is 600 long; the
    // stars stand at 1623, 1772 and 1910. A star lights from its threshold
    // on, the score equal to it included.
    const double f1 = 269.0 / 600, f2 = 418.0 / 600, f3 = 556.0 / 600;
    struct Case {
        int score;
        double fill;
        int lit;
    };
    const Case cases[] = {
        {0, 0, 0},
        {50, f1 / 2, 0},
        {99, f1 * 0.99, 0},
        {100, f1, 1},
        {150, (f1 + f2) / 2, 1},
        {199, f1 + (f2 - f1) * 0.99, 1},
        {200, f2, 2},
        {250, (f2 + f3) / 2, 2},
        {299, f2 + (f3 - f2) * 0.99, 2},
        {300, f3, 3},
        {330, 1, 3},
        {5000, 1, 3},
    };
    SmartPtr<GameLevel> level = shift();
    ASSERT_EQ(level->getMaximumScore(), 330);
    for (const Case& c : cases) {
        level->addDisplayedScore(c.score - level->getDisplayedScore());
        level->updateStars();
        const RectangleF clip = *level->getScoreBar()->clipShape()->rect;
        EXPECT_NEAR(clip.x, 1354, 1e-3) << c.score;
        EXPECT_NEAR(clip.width, c.fill * 600, 1e-2) << c.score;
        EXPECT_NEAR(level->getScoreMarker()->getX(), std::min(1354 + c.fill * 600, 1860.0), 1e-2) << c.score;
        EXPECT_EQ(level->getScoreLabel()->getText(),
                  utf8string::fromIntGrouped(c.score, getDigitGroupingSymbol()))
            << c.score;
        for (int star = 1; star <= 3; ++star) {
            EXPECT_EQ(level->getStarIndicator(star)->getTag(), star <= c.lit ? 1 : 0) << c.score << ", star " << star;
            EXPECT_EQ(level->getStarIndicator(star)->getFrame(), star <= c.lit ? 1 : 0) << c.score << ", star " << star;
        }
    }

    // At the side the bar fills upwards and the marker stays below y 277.
    setWindow(1920, 1080);
    setBar("{ class = 'Sprite', name = 'bar', width = 300, height = 1536, children = {"
           "  { class = 'Sprite', name = 'score_bar', width = 40, height = 400 },"
           "  { class = 'Sprite', name = '1star_indicator' }, { class = 'Sprite', name = '2star_indicator' },"
           "  { class = 'Sprite', name = '3star_indicator' } } }");
    level = shift();
    ASSERT_TRUE(level->getIsGuiAtSide());
    level->addDisplayedScore(330);
    level->updateStars();
    const RectangleF clip = *level->getScoreBar()->clipShape()->rect;
    EXPECT_NEAR(clip.y + clip.height, 772, 1e-3) << "from the bar's bottom";
    EXPECT_NEAR(clip.height, 400, 1e-2);
    EXPECT_EQ(level->getScoreMarker()->getY(), 372.0f) << "the bar's top";
    level->getScoreBar()->setY(100);
    level->updateStars();
    EXPECT_EQ(level->getScoreMarker()->getY(), 277.0f);

    // A bar of no length is not filled.
    level->getScoreBar()->setSize(40, 0);
    level->getScoreBar()->removeClipShape();
    level->updateStars();
    EXPECT_FALSE(level->getScoreBar()->clipShape());
}

TEST_F(GameLevelGuiTest, ANewStarIsCelebratedOnceTheHighestFirstAndEveryNewOneToldToTheChallenge) {
    run("storyChallenges = { { { class = 'StarNotingChallenge' } } }");
    SmartPtr<GameLevel> level = shift();
    ASSERT_TRUE(level->getChallengeManager());
    // Past stars 1 and 2 in one frame: star 2's celebration only, both lit,
    // both told (the second completes the challenge).
    level->addDisplayedScore(250);
    level->updateStars();
    EXPECT_EQ(floaters(*level), "two;");
    EXPECT_EQ(StarNotingChallenge::asked, "1;2;");
    EXPECT_TRUE(level->getChallengeManager()->isCompletedNow());
    // The money text stands 50 screen units above the star, wherever the
    // level's canvas lies on the screen.
    auto* money = static_cast<BonusFloater*>(level->getFloaterLayer()->getFirstChild());
    const PointF star = level->getStarIndicator(2)->screenCenter();
    const PointF text = level->getFloaterLayer()->localToScreen(money->getX(), money->getY());
    EXPECT_NEAR(text.x, star.x, 1e-3);
    EXPECT_NEAR(text.y, star.y - 50, 1e-3);
    for (int star = 1; star <= 3; ++star) {
        EXPECT_EQ(level->getStarIndicator(star)->getTag(), star <= 2 ? 1 : 0) << star;
        EXPECT_EQ(level->getStarIndicator(star)->getFrame(), star <= 2 ? 1 : 0) << star;
    }
    GameNode* picture = level->getTopLayer()->getNextSibling();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getName(), "star2_reached");
    EXPECT_EQ(static_cast<Sprite*>(picture)->color.a, 0.0f) << "the star's picture, fading in";
    level->updateStars();
    EXPECT_EQ(floaters(*level), "two;") << "once";
    // The picture stays 2.4 s and then leaves.
    animate(2800);
    animate(1);
    EXPECT_TRUE(picture->isObsolete());

    // While the shift's closing notice is up a new star lights silently,
    // and is never celebrated later.
    level->closeShift();
    level->addDisplayedScore(50);
    level->updateStars();
    EXPECT_EQ(level->getStarIndicator(3)->getTag(), 1);
    scene->removeAllDialogs();
    level->updateStars();
    EXPECT_EQ(floaters(*level), "two;");
    EXPECT_EQ(StarNotingChallenge::asked, "1;2;");
}

// What the player hears of the score: each star's celebration with its
// sound (the first star's is "3star_score_reached", the third's
// "1star_score_reached"), and every heart that flies to the bar.
TEST_F(GameLevelGuiTest, TheStarsAndTheFlyingHeartsAreHeard) {
    LevelFixture::SoundEar ear(
        app, {"1star_score_reached", "2star_score_reached", "3star_score_reached", "heart_flies_to_gui"});
    SmartPtr<GameLevel> level = shift();
    struct Step {
        int shown;  // added to the shown score
        const char* heard;
    };
    const Step steps[] = {
        {99, ""},
        {1, "3star_score_reached;"},
        {100, "2star_score_reached;"},
        {100, "1star_score_reached;"},
        {30, ""},
    };
    for (const Step& s : steps) {
        level->addDisplayedScore(s.shown);
        level->updateStars();
        EXPECT_EQ(ear.heard(), s.heard) << "shown score " << level->getDisplayedScore();
    }

    // Two hearts, a tenth of a second apart.
    level->flyHeartsToGui(100, 100, 2, false);
    for (int ms : {1, 99}) {
        EXPECT_EQ(ear.heard(), "") << "before " << ms << " ms";
        animate(ms);
        EXPECT_EQ(ear.heard(), "heart_flies_to_gui;") << "after " << ms << " ms";
    }
}

TEST_F(GameLevelGuiTest, TheHeroesStepsReachTheChallengeOnlyWhenTheyGoSomewhere) {
    run("storyChallenges = { { { class = 'StarNotingChallenge' } } }");
    SmartPtr<GameLevel> level = shift();
    for (float step : {12.0f, 0.0f, -3.0f, 5.0f}) level->onHeroWalked(step);
    EXPECT_EQ(StarNotingChallenge::walked, "12;5;");

    // The heroine's walk tells the challenge the step each short frame
    // meant: 100 units a second, frames of 150, 0 and 250 ms.
    StarNotingChallenge::walked.clear();
    SmartPtr<Character> heroine(new Character());
    level->getGameLayer()->addChild(heroine.get());
    level->setHero(heroine.get());
    (*heroine)["walkSpeed"].assignNumber(100);
    auto walk = std::make_shared<WalkToTask>(Target(200, 0), false, WalkToTask::kNoDirection);
    walk->setActor(heroine.get());
    ASSERT_TRUE(walk->onStart());
    for (int dt : {150, 0, 250}) walk->advanceWalk(dt);
    EXPECT_EQ(StarNotingChallenge::walked, "15;");
    EXPECT_FLOAT_EQ(heroine->getX(), 40) << "the long frame moves her all the same";
}

TEST_F(GameLevelGuiTest, HeartsAddToTheScoreAtOnceAndToTheShownScoreOneByOneAsTheyLand) {
    SmartPtr<GameLevel> level = shift();
    for (int count : {0, -5}) {
        level->flyHeartsToGui(100, 100, count, false);
        EXPECT_EQ(level->getScore(), 0) << count;
    }
    // Ten hearts, then two gold ones right after.
    level->flyHeartsToGui(100, 100, 10, false);
    level->flyHeartsToGui(100, 100, 2, true);
    EXPECT_EQ(level->getScore(), 12);
    EXPECT_EQ(level->getDisplayedScore(), 0);
    struct Step {
        int ms, shown;
    };
    // Each call counts its own hearts from 0: the first of both land at
    // 560 ms, the second ones at 660 ms.
    const Step steps[] = {{559, 0}, {1, 2}, {99, 2}, {1, 4}, {100, 5}, {700, 12}};
    for (const Step& s : steps) {
        animate(s.ms);
        EXPECT_EQ(level->getDisplayedScore(), s.shown) << "after " << s.ms;
    }

    // Hearts still in flight when the level goes add nothing and harm
    // nothing.
    level->flyHeartsToGui(100, 100, 3, false);
    level = nullptr;
    animate(1000);
}

TEST_F(GameLevelGuiTest, TheUnlockAnimationPopsUpItsTextAndChainsTheNextOne) {
    SmartPtr<GameLevel> level = shift();
    LevelLayer* layer = level->getHudLayer();
    auto pictures = [layer] {
        std::vector<Sprite*> list;
        for (GameNode* child = layer->getFirstChild(); child; child = child->getNextSibling())
            if (child->getName() == "unlock" && child->getFirstChild() && dynamic_cast<Label*>(child->getFirstChild()))
                list.push_back(static_cast<Sprite*>(child));
        return list;
    };
    const ModifierPtr before = ModifierDelay::create(5);
    EXPECT_EQ(level->playUnlockAnimation(PointF(10, 10), "", 1, before), before);
    EXPECT_EQ(level->playUnlockAnimation(PointF(10, 10), "NO_SUCH_TEXT", 1, nullptr), nullptr);
    EXPECT_TRUE(pictures().empty());

    // (Pictures without a size here: none covers another.)
    ModifierPtr handle;
    for (int i = 0; i < 3; ++i) handle = level->playUnlockAnimation(PointF(100, 100), "GOT", 1200, handle);
    const std::vector<Sprite*> shown = pictures();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(static_cast<Label*>(shown[0]->getFirstChild())->getText(),
              "GOT 1" + getDigitGroupingSymbol() + "200!");
    // They start 600 ms apart and each is gone 1000 ms after its start.
    struct Moment {
        int ms;
        bool visible[3];
    };
    const Moment moments[] = {{100, {true, false, false}},
                              {600, {true, true, false}},
                              {600, {false, true, true}},
                              {1200, {false, false, false}}};
    for (const Moment& m : moments) {
        animate(m.ms);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(!shown[i]->isObsolete() && shown[i]->color.a > 0, m.visible[i]) << m.ms << " " << i;
    }
}

}  // namespace
