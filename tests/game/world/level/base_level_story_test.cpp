// Story mode: nesting, the story fade and its proportional times, the
// interface fades, leaving story mode in a level whose shift has finished,
// hostile fade times from scripts, the mouse-over object, the
// click-to-continue sequence and the triggers.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "level_fixture.h"
#include "modifiers/modifier_alpha.h"
#include "scenes/scene.h"
#include "sprites/label.h"
#include "widgets/button.h"

using namespace Kesh;

namespace {

// A level whose interface parts a test hands it, and whose shift may still
// run (the shift-playing level's case).
class StoryLevel : public BaseLevel {
public:
    // With it true, as for BaseLevel, an outermost endStory leaves the hud faded and the bar tag
    // at 0, while false lets that end restore them.
    bool hasShiftFinished() override { return shiftFinished; }
    void setLabel(Label* label) { clickToContinueLabel_ = label; }
    void setMenuButton(Button* button) { menuButton_ = button; }
    void setGuiAtSide(bool atSide) { isGuiAtSide_ = atSide; }
    bool shiftFinished = true;
};

class BaseLevelStoryTest : public LevelFixture::Test {
protected:
    void SetUp() override {
        // startStory reads these globals when it runs, so the range test can overwrite them after
        // SetUp; here the story fade drops 0.1 and the hud 0.25 per 100 ms.
        run("storyFadeDuration = 1000; storyBarsDuration = 400");
        hud = new Sprite();
        bar = new Sprite();
        skip = new Button();
        label = new Label();
        menu = new Button();
        // SetUp is called again for each case, and the old level goes before the next is made, so
        // two never coexist.
        level = nullptr;
        level = SmartPtr<StoryLevel>(new StoryLevel());
        level->createLayers(BaseLevel::kLayerCount);
        level->setHud(hud.get());
        level->setBar(bar.get());
        // Tag 1 marks the bar as shown: a hiding start sets it to 0, and the outermost end of a
        // running shift sets it to 1 again.
        bar->setTag(1);
        level->setSkipButton(skip.get());
        level->setLabel(label.get());
        level->setMenuButton(menu.get());
        // Disabled here so that an outermost end can be seen enabling it.
        menu->setEnabled(false);
    }
    // Runs the level's animations for dt milliseconds.
    void animate(int dt) { level->getAnimationRoot()->tickChildren(dt, ++pass); }
    float fade() { return level->storyFadeValue(); }

    SmartPtr<Sprite> hud, bar;
    SmartPtr<Button> skip, menu;
    SmartPtr<Label> label;
    SmartPtr<StoryLevel> level;
    int pass = 0;
};

// 200 ms after the start the fade is 1 - 200/1000 = 0.8 and the hud 1 - 200/400 = 0.5; the nested
// start and end change nothing, and after the outer end both climb back, 0.2 and 0.5 after 200 ms.
TEST_F(BaseLevelStoryTest, OnlyTheOutermostStartAndEndFadeTheInterface) {
    level->shiftFinished = false;
    level->startStory(true, true);
    EXPECT_EQ(level->getStoryDepth(), 1);
    EXPECT_FALSE(level->canPlay());
    EXPECT_EQ(bar->getTag(), 0);
    animate(200);
    EXPECT_FLOAT_EQ(hud->color.a, 0.5f) << "the hud fades over storyBarsDuration";
    EXPECT_FLOAT_EQ(bar->color.a, 1.0f) << "a bar at the side stays";
    EXPECT_FLOAT_EQ(fade(), 0.8f);

    level->startStory(true, true);
    EXPECT_EQ(level->getStoryDepth(), 2);
    animate(800);
    EXPECT_FLOAT_EQ(hud->color.a, 0.0f) << "the inner start restarted nothing";
    EXPECT_FLOAT_EQ(fade(), 0.0f);

    level->endStory(true);
    EXPECT_EQ(level->getStoryDepth(), 1);
    animate(200);
    EXPECT_FLOAT_EQ(hud->color.a, 0.0f) << "the inner end changes nothing";
    EXPECT_FLOAT_EQ(fade(), 0.0f);
    EXPECT_EQ(bar->getTag(), 0);

    level->endStory(true);
    EXPECT_EQ(level->getStoryDepth(), 0);
    EXPECT_TRUE(level->canPlay());
    EXPECT_EQ(bar->getTag(), 1);
    EXPECT_TRUE(menu->isEnabled());
    animate(200);
    EXPECT_FLOAT_EQ(hud->color.a, 0.5f);
    EXPECT_FLOAT_EQ(fade(), 0.2f);
    animate(800);
    EXPECT_FLOAT_EQ(hud->color.a, 1.0f);
    EXPECT_FLOAT_EQ(fade(), 1.0f);
}

// The hud's 0.75 is 1 - 100/400; only a bar away from the side fades; animated false drops the hud
// at once; hideGui false keeps the interface and tag 1.
TEST_F(BaseLevelStoryTest, HowTheInterfaceGoesDependsOnTheStartsArguments) {
    struct Case {
        const char* what;
        bool animated, hideGui, atSide;
        float hudAt100, barAt100;  // alphas 100 ms after the start
        int barTag;
    };
    const Case cases[] = {
        {"animated, the bar at the side", true, true, true, 0.75f, 1.0f, 0},
        {"animated, the bar elsewhere", true, true, false, 0.75f, 0.75f, 0},
        {"at once", false, true, true, 0.0f, 1.0f, 0},
        {"the interface kept", true, false, true, 1.0f, 1.0f, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        level->setGuiAtSide(c.atSide);
        level->startStory(c.animated, c.hideGui);
        animate(100);
        EXPECT_FLOAT_EQ(hud->color.a, c.hudAt100) << c.what;
        EXPECT_FLOAT_EQ(bar->color.a, c.barAt100) << c.what;
        EXPECT_EQ(bar->getTag(), c.barTag) << c.what;
        EXPECT_FLOAT_EQ(fade(), 0.9f) << c.what << ": the story fade runs in every case";
    }
}

// Each fade takes the full time times the way left: from 0.25 the way back lasts 0.75 × 1000 = 750
// ms, and turning at 0.625 takes 625 ms down to 0.
TEST_F(BaseLevelStoryTest, FadeTimesAreTheShareOfTheWayStillToGo) {
    level->startStory(true, true);
    animate(750);
    ASSERT_FLOAT_EQ(fade(), 0.25f);
    level->endStory(true);
    EXPECT_EQ(level->getStoryFade()->getDuration(), 750) << "0.75 of storyFadeDuration back";
    animate(375);
    EXPECT_FLOAT_EQ(fade(), 0.625f);
    level->startStory(true, true);
    EXPECT_EQ(level->getStoryFade()->getDuration(), 625) << "turning back while it runs";
    animate(625);
    EXPECT_FLOAT_EQ(fade(), 0.0f);
}

// With the shift finished, the end hides the skip button and enables the menu but leaves the hud
// and the bar tag as faded; only the story fade returns, so the next start gets all 1000 ms.
TEST_F(BaseLevelStoryTest, AnEndThatLeavesTheInterfaceFadedStillRunsTheStoryFadeBack) {
    // The base level's shift has always finished.
    skip->setTag(BaseLevel::kSkipShown);
    level->startStory(true, true);
    animate(1000);
    level->endStory(true);
    EXPECT_EQ(bar->getTag(), 0);
    EXPECT_EQ(skip->getTag(), BaseLevel::kSkipHidden);
    EXPECT_FALSE(skip->isEnabled());
    EXPECT_TRUE(menu->isEnabled());
    animate(1000);
    EXPECT_FLOAT_EQ(fade(), 1.0f) << "the story fade is back";
    EXPECT_FLOAT_EQ(hud->color.a, 0.0f) << "the interface is not";
    EXPECT_FLOAT_EQ(bar->color.a, 1.0f);
    EXPECT_FLOAT_EQ(label->color.a, 0.0f) << "the label hid";

    level->startStory(true, true);
    EXPECT_EQ(level->getStoryFade()->getDuration(), 1000) << "the next story fades over the whole time";
    animate(500);
    EXPECT_FLOAT_EQ(fade(), 0.5f);
}

// The child count shows that a lone end adds no animation.
TEST_F(BaseLevelStoryTest, AnEndWithoutAStartChangesNothing) {
    const int animations = level->getAnimationRoot()->getChildren().size();
    level->endStory(true);
    EXPECT_EQ(level->getStoryDepth(), 0);
    EXPECT_EQ(level->getAnimationRoot()->getChildren().size(), animations);
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_FLOAT_EQ(fade(), 1.0f);
}

// nil, a non-number, NaN and negatives become 0, 1e300 is capped at INT_MAX and 999.9 truncates to
// 999; the fade value stays within 0 to 1 in every case.
TEST_F(BaseLevelStoryTest, FadeTimesFromScriptsBecomeWholeMillisecondsWithinRange) {
    struct Case {
        const char* value;
        int duration;
    };
    const Case cases[] = {
        {"nil", 0}, {"'slow'", 0}, {"0/0", 0}, {"-500", 0}, {"1e300", INT_MAX}, {"999.9", 999},
    };
    for (const Case& c : cases) {
        SetUp();
        run(std::string("storyFadeDuration = ") + c.value + "; storyBarsDuration = " + c.value);
        level->startStory(true, true);
        EXPECT_EQ(level->getStoryFade()->getDuration(), c.duration) << c.value;
        animate(1);
        EXPECT_GE(fade(), 0.0f) << c.value;
        EXPECT_LE(fade(), 1.0f) << c.value;
    }
}

// A plain BaseLevel lacks every interface part, yet each call returns and the depth ends at 0.
TEST_F(BaseLevelStoryTest, AMissingInterfaceIsPassedOver) {
    SmartPtr<BaseLevel> bare(new BaseLevel());
    EXPECT_FLOAT_EQ(bare->storyFadeValue(), 1.0f);
    bare->startStory(true, true);
    bare->showClickToContinue(1000);
    bare->endStory(true);
    bare->hideClickToContinue();
    EXPECT_EQ(bare->getStoryDepth(), 0);

    level->setHud(nullptr);  // a bar without a hud
    level->startStory(true, true);
    animate(400);
    EXPECT_FLOAT_EQ(bar->color.a, 1.0f);
}

// Even a story that neither animates nor hides the interface drops the mouse-over object and
// resets its highlight to 0.
TEST_F(BaseLevelStoryTest, StartingAStoryClearsTheObjectUnderTheCursor) {
    SmartPtr<Object> object(new Object());
    level->getGameLayer()->addChild(object.get());
    level->setMouseOverObject(object.get());
    ASSERT_EQ(level->getMouseOverObject(), object.get());
    level->startStory(false, false);
    EXPECT_EQ(level->getMouseOverObject(), nullptr);
    EXPECT_EQ(object->getHighlightState(), 0);
}

// After the delay the label fades in over 800 ms, holds for 5000 ms, then loops: 1000 ms down to
// 0.5, 1000 ms up, 200 ms at 1, so 6800 ms gives 0.5 and 8000 ms gives 1. A 1000 ms delay from
// alpha 1 reaches 0 by 300 ms and waits out the rest; shorter, zero or negative delays start at
// once.
TEST_F(BaseLevelStoryTest, ClickToContinueFadesInWaitsThenBlinksWithoutEnd) {
    struct Step {
        int dt;
        float alpha;
    };
    struct Case {
        int delay;
        std::vector<Step> steps;  // after the first: fading in over 800 ms
    };
    const std::vector<Step> shown = {{400, 0.5f}, {400, 1.0f}, {5000, 1.0f}, {1000, 0.5f},
                                     {1000, 1.0f}, {200, 1.0f}, {1000, 0.5f}, {1200, 1.0f}};
    const std::vector<Case> cases = {
        {1000, {{300, 0.0f}, {700, 0.0f}}},  // fades out, waits the rest of the delay
        {300, {}},
        {0, {}},
        {-100, {}},
    };
    for (const Case& c : cases) {
        SetUp();
        label->color.a = 0.0f;
        if (c.delay > 300) label->color.a = 1.0f;
        level->showClickToContinue(c.delay);
        int t = 0;
        std::vector<Step> steps = c.steps;
        steps.insert(steps.end(), shown.begin(), shown.end());
        for (const Step& s : steps) {
            animate(s.dt);
            t += s.dt;
            EXPECT_NEAR(label->color.a, s.alpha, 1e-4) << "delay " << c.delay << ", " << t << " ms";
        }
    }
}

// The second show continues from 0.5 towards 1 over 800 ms, so 400 ms later the alpha is 0.75 with
// one live group; hiding holds for 200 ms, is at 0 by 300 ms later, and the blinking never
// returns.
TEST_F(BaseLevelStoryTest, HidingOrShowingAgainReplacesTheRunningSequence) {
    label->color.a = 0.0f;
    level->showClickToContinue(0);
    animate(400);
    level->showClickToContinue(0);  // again: one sequence only
    animate(400);
    EXPECT_NEAR(label->color.a, 0.75f, 1e-4) << "from 0.5 towards 1 over 800 ms";
    int groups = 0;
    for (const ModifierPtr& m : level->getAnimationRoot()->getChildren())
        groups += m->getName() == "ClickToContinueLabel" && !m->isObsolete();
    EXPECT_EQ(groups, 1);

    level->hideClickToContinue();
    animate(200);
    EXPECT_NEAR(label->color.a, 0.75f, 1e-4) << "it waits 200 ms";
    animate(300);
    EXPECT_NEAR(label->color.a, 0.0f, 1e-4);
    animate(6000);
    EXPECT_NEAR(label->color.a, 0.0f, 1e-4) << "the shown sequence is gone";
}

// A scene that records the commands it gets.
class RecordingScene : public Scene {
public:
    using Scene::Scene;
    // Records each command and its sender in call order.
    void handleCommand(const utf8string& command, GameNode* sender) override {
        commands.push_back(command.bytes());
        senders.push_back(sender);
    }
    std::vector<std::string> commands;
    std::vector<GameNode*> senders;
};

TEST_F(BaseLevelStoryTest, TriggersAllowTheCreditsOrGoToTheSceneAndAreNeverTaken) {
    // One manager update switches to the recording scene, which then receives the forwarded
    // commands.
    app.openScene();
    SmartPtr<RecordingScene> scene(new RecordingScene(app.getSceneManager().get()));
    app.getSceneManager()->addScene("recording", scene);
    app.getSceneManager()->setNextScene(scene);
    app.getSceneManager()->update(16);
    ASSERT_EQ(app.getSceneManager()->getCurrentScene(), scene.get());

    // Every name returns false; only finalAnimEnd and credits reach the scene, in that order and
    // with the level as sender.
    for (const char* name : {"endstory_end", "finalAnimEnd", "credits", "other", ""})
        EXPECT_FALSE(level->handleTrigger(name, LuaVar())) << name;
    EXPECT_EQ(run("return canShowCreditsDialog").isTrue(), true);
    EXPECT_EQ(scene->commands, (std::vector<std::string>{"finalAnimEnd", "credits"}));
    EXPECT_EQ(scene->senders, (std::vector<GameNode*>{level.get(), level.get()}));
}

}  // namespace
