// The level base: the current level and the Lua global "level", the twelve
// layers, the tick (task system, highlight pulse, skip button), the layout
// hook, the story fade, the hero's walk reaching only a game profile, the
// clearing of the level globals, the script members and what balloons ask of
// the level.

#include <gtest/gtest.h>

#include <memory>

#include "game/world/level/floater_layer.h"
#include "game/world/level/game_level.h"
#include "game/world/level/level_profile.h"
#include "game/world/level/roaming_level.h"
#include "game/world/level/view.h"
#include "level_fixture.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_blink.h"
#include "widgets/button.h"

using namespace Kesh;
using namespace LevelFixture;

namespace {

using BaseLevelTest = LevelFixture::Test;

// Sums the milliseconds each tick receives and answers isSkippable from the public flag, so a test
// controls whether the skip button may show.
class CountingTaskSystem : public TaskSystem {
public:
    void tick(int dt) override { ticked += dt; }
    bool isSkippable() override { return skippable; }
    int ticked = 0;
    bool skippable = false;
};

// Constructing a level makes it current for both BaseLevel and LevelServices and binds the Lua
// global level to its table with the BaseLevel class; layers only come from a load. A RoamingLevel
// built afterwards takes over as current and rebinds level to its own class.
TEST_F(BaseLevelTest, AFreshLevelIsCurrentWithItsDefaults) {
    SmartPtr<BaseLevel> level(new BaseLevel());
    EXPECT_EQ(BaseLevel::getCurrent(), level.get());
    EXPECT_EQ(LevelServices::current(), static_cast<LevelServices*>(level.get()));
    EXPECT_EQ(level->getMusic(), "GAME");
    EXPECT_TRUE(level->getIsGuiAtSide());
    EXPECT_EQ(level->getGridPathTuringPenalty(), 10);
    EXPECT_TRUE(level->canPlay());
    EXPECT_FALSE(level->isRoaming());
    EXPECT_EQ(level->storyFadeValue(), 1.0f);
    EXPECT_TRUE(level->getLayers().empty());
    ASSERT_TRUE(level->getAnimationRoot());
    EXPECT_EQ(level->getAnimationRoot()->getName(), "GameLevel Animation Root");
    EXPECT_TRUE(level->isSelfInputActive());
    EXPECT_TRUE(level->isChildrenInputActive());
    // The global level is the same table that getLuaTable returns, and its fields read the C++
    // defaults.
    EXPECT_TRUE(run("return level == rawget(_G, 'level') and getmetatable(level) == getClass('BaseLevel') "
                    "and level.music == 'GAME' and level.isGuiAtSide == true and level.isPaused == false "
                    "and level.selfInputActive == true")
                    .toBool());
    EXPECT_TRUE(level->getLuaTable().equals(run("return level")));

    SmartPtr<BaseLevel> roaming(new RoamingLevel());
    EXPECT_TRUE(roaming->isRoaming());
    EXPECT_EQ(BaseLevel::getCurrent(), roaming.get()) << "the newer level replaces the older one";
    EXPECT_TRUE(run("return getmetatable(level) == getClass('RoamingLevel')").toBool());
}

// The level's animation root hangs under the current scene's modifier root, so ticking the app's
// tree 50 ms into a 100 ms fade from 1 to 0 gives 0.5; dropping the last reference to the level
// marks the root obsolete.
TEST_F(BaseLevelTest, TheLevelsAnimationsRunWithTheCurrentScenesAndEndWithIt) {
    Scene* scene = app.openScene();
    ASSERT_EQ(app.getSceneManager()->getCurrentScene(), scene);
    SmartPtr<BaseLevel> level = makeLevel();
    std::shared_ptr<ModifierRoot> root = level->getAnimationRoot();
    EXPECT_EQ(root->getParent(), scene->getModifierRoot());
    auto fade = ModifierAlpha::create(level->getLayer(0), 1.0f, 0.0f, 100);
    root->add(fade);
    app.getAnimTree()->tickChildren(50, 1);
    EXPECT_FLOAT_EQ(level->getLayer(0)->color.a, 0.5f) << "the scene's animations run the level's";
    level = nullptr;
    EXPECT_TRUE(root->isObsolete()) << "and end with the level";
}

// Destroying a level that is no longer current leaves the newer one in place and ends only its own
// animations; destroying the current one clears both current pointers.
TEST_F(BaseLevelTest, OnlyTheCurrentLevelClearsTheCurrentOneAsItGoes) {
    SmartPtr<BaseLevel> older(new GameLevel());
    SmartPtr<BaseLevel> newer(new GameLevel());
    std::shared_ptr<ModifierRoot> olderRoot = older->getAnimationRoot();
    older = nullptr;
    EXPECT_EQ(BaseLevel::getCurrent(), newer.get());
    EXPECT_EQ(LevelServices::current(), static_cast<LevelServices*>(newer.get()));
    EXPECT_TRUE(olderRoot->isObsolete()) << "the level's animations end with it";
    newer = nullptr;
    EXPECT_EQ(BaseLevel::getCurrent(), nullptr);
    EXPECT_EQ(LevelServices::current(), nullptr);
}

// Getters, setters and methods taken from the class before destruction are still handed the dead
// level's table; afterwards each answers nil, the setter returns no values at all and field access
// gives nil.
TEST_F(BaseLevelTest, CallsThroughLevelAfterItsDestructionAnswerNil) {
    SmartPtr<BaseLevel> level = makeLevel();
    run("kept = level; local c = getClass('BaseLevel')"
        "; getMusic, getLayer, setMusic = c.__getters.music, c.__getters.gameLayer, c.__setters.music"
        "; showSkip, onClick, tutorial = c.showSkip, c.onClick, c.cpp_handleTutorial");
    ASSERT_TRUE(run("return getMusic(kept) == 'GAME' and getLayer(kept) ~= nil and onClick(kept) == false").toBool());
    level = nullptr;
    // Each member reached with the dead level's table: nil, and nothing runs.
    EXPECT_TRUE(run("return getMusic(kept) == nil and getLayer(kept) == nil and onClick(kept) == nil"
                    " and select('#', setMusic(kept, 'x')) == 0 and showSkip(kept) == nil and tutorial(kept, 't') == nil"
                    " and kept.music == nil")
                    .toBool());
}

// Layer i gets tag i, and the level's children run in index order; index 10 is a FloaterLayer and
// the view follows the layers. The view moves six layers, 0, 1, 8, 9, 10 and 4 in that order, and
// Lua's gameLayer, systemLayer, balloonLayer and topLayer carry tags 0, 4, 8 and 9.
TEST_F(BaseLevelTest, TheLoadMakesTwelveLayersAndTheViewMovesTheWorldOnes) {
    SmartPtr<BaseLevel> level = makeLevel();
    ASSERT_EQ(level->getLayers().size(), 12);
    GameNode* child = level->getFirstChild();
    for (int i = 0; i < 12; ++i, child = child->getNextSibling()) {
        LevelLayer* layer = level->getLayer(i);
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->getTag(), i);
        EXPECT_EQ(child, layer) << "the layers are the level's children in index order";
        EXPECT_EQ(dynamic_cast<FloaterLayer*>(layer) != nullptr, i == 10) << i;
        EXPECT_EQ(layer->getX(), 0.0f);
        EXPECT_EQ(layer->getImage(), nullptr);
        EXPECT_EQ(layer->getFirstChild(), nullptr);
    }
    EXPECT_EQ(child, level->getView()) << "the view comes after the layers";
    EXPECT_EQ(level->getGameLayer(), level->getLayer(0));
    EXPECT_EQ(level->getFloaterLayer(), level->getLayer(10));
    EXPECT_EQ(level->getTopLayer(), level->getLayer(9));
    View* view = level->getView();
    ASSERT_EQ(view->nodeCount(), 6);
    const int moved[] = {0, 1, 8, 9, 10, 4};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(view->getNode(i), level->getLayer(moved[i]));
    EXPECT_TRUE(run("return getClass('SpriteExt') ~= nil and getmetatable(level.floaterLayer) == getClass('SpriteExt') and level.gameLayer.tag == 0 "
                    "and level.balloonLayer.tag == 8 and level.systemLayer.tag == 4 and level.topLayer.tag == 9")
                    .toBool());

    // A second load drops the first load's layers.
    SmartPtr<LevelLayer> old = level->getLayer(0);
    // removeLayers marks the old layers obsolete and clears the game layer in C++ and in Lua;
    // createLayers then builds new ones, while makeLayer alone leaves the tag at 0.
    level->removeLayers();
    EXPECT_TRUE(old->isObsolete());
    EXPECT_EQ(level->getGameLayer(), nullptr);
    EXPECT_TRUE(run("return level.gameLayer == nil").toBool());
    level->createLayers(BaseLevel::kLayerCount);
    EXPECT_EQ(level->getLayers().size(), 12);
    EXPECT_NE(level->getLayer(0), old.get());
    EXPECT_FALSE(level->getLayer(0)->isObsolete());
    EXPECT_EQ(BaseLevel::makeLayer(11)->getTag(), 0) << "the caller tags a made layer";
}

// The tick copes with no task system, pulse or skip button. A suspended task system gets no time
// while the pulse still moves. The skip button shows only with a story depth above 0 and a
// skippable task system, and repeated ticks in the same state add no further animations.
TEST_F(BaseLevelTest, TheTickRunsTheTaskSystemThePulseAndTheSkipButtonOnce) {
    SmartPtr<BaseLevel> level = makeLevel();
    level->tick(16);  // nothing there yet

    SmartPtr<CountingTaskSystem> tasks(new CountingTaskSystem());
    level->setTaskSystem(tasks.get());
    auto pulse = std::make_shared<ModifierBlink>(0.0f, 0.7f, 100, 100, 0, 0, 0);
    level->setHighlightPulse(pulse);
    level->tick(16);
    EXPECT_EQ(tasks->ticked, 16);
    // Suspension is set on the task system itself, while the level keeps ticking the pulse.
    tasks->setSuspended(true);
    level->tick(34);
    EXPECT_EQ(tasks->ticked, 16) << "a suspended task system stands still";
    EXPECT_GT(pulse->getCurrentValue(), 0.0f) << "while the pulse goes on";
    tasks->setSuspended(false);

    SmartPtr<Button> skip(new Button());
    level->setSkipButton(skip.get());
    level->tick(0);
    EXPECT_EQ(skip->getTag(), BaseLevel::kSkipHidden) << "no story: hidden";
    const int afterHide = level->getAnimationRoot()->getChildren().size();
    level->tick(0);
    EXPECT_EQ(level->getAnimationRoot()->getChildren().size(), afterHide) << "hidden once";

    level->setStoryDepth(1);
    level->tick(0);
    EXPECT_EQ(skip->getTag(), BaseLevel::kSkipHidden) << "a story that cannot be skipped";
    tasks->skippable = true;
    level->tick(0);
    EXPECT_EQ(skip->getTag(), BaseLevel::kSkipShown);
    EXPECT_TRUE(skip->isEnabled());
    const int afterShow = level->getAnimationRoot()->getChildren().size();
    level->tick(0);
    level->tick(0);
    EXPECT_EQ(level->getAnimationRoot()->getChildren().size(), afterShow) << "shown once";

    level->setStoryDepth(0);
    level->tick(0);
    EXPECT_EQ(skip->getTag(), BaseLevel::kSkipHidden);
    EXPECT_FALSE(skip->isEnabled());
}

// hidesGuiBar answers the public flag, so a test can switch the bar's visibility between layouts.
class GuiLessLevel : public BaseLevel {
public:
    bool hidesGuiBar() override { return hides; }
    bool hides = true;
};

// layout runs the script's level.layout on each call, then shows the bar only when hidesGuiBar is
// false; without a bar it still returns. laidOut reaches 2 because the first call came before the
// script defined layout.
TEST_F(BaseLevelTest, LayoutRunsTheScriptsLayoutThenShowsTheBarUnlessHidden) {
    SmartPtr<GuiLessLevel> level(new GuiLessLevel());
    level->layout();  // no bar yet
    SmartPtr<Sprite> bar(new Sprite());
    level->setBar(bar.get());
    run("level.layout = function(self) laidOut = (laidOut or 0) + 1 end");
    level->layout();
    EXPECT_FALSE(bar->isVisible());
    level->hides = false;
    level->layout();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(run("return laidOut").toInt(), 2);
}

// storyFadeValue is the modifier's interpolation: halfway from 0.2 to 0.6 gives 0.4. With Relative
// the end counts as an offset, so the value is 0.2 + 0.6 × 0.5 = 0.5.
TEST_F(BaseLevelTest, TheStoryFadeValueFollowsItsModifier) {
    SmartPtr<BaseLevel> level(new BaseLevel());
    const std::shared_ptr<ModifierAlpha>& fade = level->getStoryFade();
    fade->setStartAlpha(0.2f);
    fade->setEndAlpha(0.6f);
    fade->setDuration(100);
    fade->update(50);
    EXPECT_FLOAT_EQ(level->storyFadeValue(), 0.4f);
    fade->setOptions(fade->getOptions() | Relative);
    EXPECT_FLOAT_EQ(level->storyFadeValue(), 0.2f + 0.6f * 0.5f) << "a relative end adds the start";
}

// A game profile that adds up the hero's walks.
struct WalkingProfile : AbstractPlayer, LevelProfile {
    using AbstractPlayer::AbstractPlayer;
    // Sums every reported distance; the other two overrides return fixed values.
    void addHeroWalkDistance(float distance) override { walked += distance; }
    int getUnlockedEpisode() const override { return 1; }
    int getUnlockedShift() const override { return 1; }
    float walked = 0;
};

// onHeroWalked does nothing without a player store, without a current profile, or when the profile
// is no LevelProfile; the walker gets 2.5 + 1 = 3.5 while current and nothing once replaced.
TEST_F(BaseLevelTest, TheHerosWalkReachesOnlyAGameProfile) {
    SmartPtr<BaseLevel> level(new BaseLevel());
    auto walker = std::make_shared<WalkingProfile>("Bea");
    level->onHeroWalked(12.5f);  // no player store
    app.setProfile(nullptr);
    level->onHeroWalked(12.5f);  // a store without a current profile
    auto plain = std::make_shared<AbstractPlayer>("Ann");
    app.setProfile(plain);
    EXPECT_EQ(LevelProfile::current(), nullptr) << "a profile that keeps no statistics";
    level->onHeroWalked(12.5f);
    EXPECT_EQ(walker->walked, 0.0f);

    app.setProfile(walker);
    ASSERT_EQ(LevelProfile::current(), static_cast<LevelProfile*>(walker.get()));
    level->onHeroWalked(2.5f);
    level->onHeroWalked(1.0f);
    EXPECT_EQ(walker->walked, 3.5f) << "each walk once, and none of those made without it";
    app.setProfile(plain);
    level->onHeroWalked(4.0f);
    EXPECT_EQ(walker->walked, 3.5f) << "a profile no longer current counts no more";
}

// clearLevelGlobals sets levelDesc, level, taskSystem and hero to nil and runs the script loaded
// through runFile again, so the counter goes from 0 on loading to 1; the current level pointer is
// untouched.
TEST_F(BaseLevelTest, ClearingTheLevelGlobalsRerunsTheLoadedScripts) {
    SmartPtr<BaseLevel> level(new BaseLevel());
    KeshTest::TempDir dir;
    const std::string script = dir.write("counter.lua", "reruns = (reruns or -1) + 1\n");
    app.lua().runFile(utf8string(script), true, 1.0f);
    run("levelDesc, taskSystem, hero = {}, {}, {}");
    BaseLevel::clearLevelGlobals();
    EXPECT_TRUE(run("return levelDesc == nil and level == nil and taskSystem == nil and hero == nil").toBool());
    EXPECT_EQ(run("return reruns").toInt(), 1);
    EXPECT_EQ(BaseLevel::getCurrent(), level.get()) << "the level itself stays current";
}

// resourceSection sets section and derives iconSection by appending _icons, and both are empty at
// first. The music, mood, quick fade, penalty and actor-task members write through to the C++
// getters and read back in Lua. A suspended level reads as isPaused, its input handlers answer
// false, and it has no selected or mouse-over object.
TEST_F(BaseLevelTest, ScriptMembersReadAndWriteTheLevel) {
    SmartPtr<BaseLevel> level = makeLevel();
    EXPECT_TRUE(run("return level.section == '' and level.iconSection == ''").toBool());
    run("level.resourceSection = 'ward'");
    EXPECT_TRUE(run("return level.section == 'ward' and level.iconSection == 'ward_icons'").toBool());
    run("level.music = 'BOSS'; level.musicMood = 'calm'; level.quickFade = true; level.gridPathTuringPenalty = 3;"
        " level.alwaysExecuteActorTasks = true");
    EXPECT_EQ(level->getMusic(), "BOSS");
    EXPECT_EQ(level->getMusicMood(), "calm");
    EXPECT_TRUE(level->getQuickFade());
    EXPECT_EQ(level->getGridPathTuringPenalty(), 3);
    EXPECT_TRUE(level->getAlwaysExecuteActorTasks());
    EXPECT_TRUE(run("return level.music == 'BOSS' and level.musicMood == 'calm' and level.quickFade == true").toBool());

    run("level.layersVisible = false");
    for (int i = 0; i < 12; ++i) {
        // layersVisible switches only the six layers the view moves; the other six keep their
        // visibility.
        const bool moved = i == 0 || i == 1 || i == 4 || i == 8 || i == 9 || i == 10;
        EXPECT_EQ(level->getLayer(i)->isVisible(), !moved) << i;
    }
    run("level.layersVisible = true");
    EXPECT_TRUE(level->getLayer(0)->isVisible());

    level->setSuspended(true);
    EXPECT_TRUE(run("return level.isPaused").toBool());
    EXPECT_TRUE(run("return level:onClick(nil) == false and level:onMouseDown(nil) == false and "
                    "level:onMouseUp(nil) == false and level:onMessageClick('a', 'b', nil) == false").toBool());
    EXPECT_TRUE(run("return level.selectedObject == nil and level.mouseOverObject == nil").toBool());
}

// A profile that chose "gold" for the upgrade "desk".
struct VariationProfile : AbstractPlayer, LevelProfile {
    using AbstractPlayer::AbstractPlayer;
    void addHeroWalkDistance(float) override {}
    int getUnlockedEpisode() const override { return 1; }
    int getUnlockedShift() const override { return 1; }
    // Answers gold for the desk group and an empty string for any other group.
    utf8string getUpgradeSelection(const utf8string& group) override { return group == "desk" ? "gold" : ""; }
};

// LevelServices reports the balloon layer and the level's vertical scale, and takes upgrade
// variations from the current profile, which is empty when there is no profile or it chose nothing
// for the group.
TEST_F(BaseLevelTest, BalloonsFindTheBalloonLayerTheLevelsScaleAndTheProfilesVariations) {
    SmartPtr<BaseLevel> level = makeLevel();
    LevelServices* services = level.get();
    EXPECT_EQ(services->getBalloonLayerNode(), level->getBalloonLayer());
    level->setScaleY(0.5f);
    EXPECT_EQ(services->getLevelScaleY(), 0.5f);
    EXPECT_EQ(services->getUpgradeVariation("desk"), "") << "without a profile";
    app.setProfile(std::make_shared<VariationProfile>("p"));
    EXPECT_EQ(services->getUpgradeVariation("desk"), "gold");
    EXPECT_EQ(services->getUpgradeVariation("bed"), "");
}

}  // namespace
