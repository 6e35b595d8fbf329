// The Lua class "BaseLevel": every member where scripts look for it, the
// trigger handler's two names, story mode and pausing reached from scripts
// as virtual calls, and "layersVisible" before the load.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level_fixture.h"

using namespace Kesh;

namespace {

using BaseLevelLuaTest = LevelFixture::Test;

// rawget sees only the class table's own entries, so inherited members are not counted. Getters
// and setters sit in the sub-tables __getters and __setters, and methods sit in the class table
// itself.
TEST_F(BaseLevelLuaTest, EveryMemberIsBoundWhereScriptsLookForIt) {
    SmartPtr<BaseLevel> level = makeLevel();
    struct Kind {
        const char* table;
        std::vector<const char*> names;
    };
    const Kind kinds[] = {
        {"__getters",
         {"gameLayer", "selectedObject", "music", "musicMood", "quickFade", "balloonLayer", "systemLayer", "topLayer",
          "floaterLayer", "section", "iconSection", "mouseOverObject", "isPaused", "inputEnabled", "isGuiAtSide"}},
        {"__setters",
         {"music", "musicMood", "quickFade", "alwaysExecuteActorTasks", "gridPathTuringPenalty", "layersVisible"}},
        {"",
         {"setMusicAndMood", "fadeMusic", "pauseMusic", "stopAllMusic", "incPaused", "decPaused", "onMouseDown",
          "onMouseUp", "onClick", "onMessageClick", "cpp_handleTrigger", "handleTrigger", "getObject", "getSpriteExt",
          "getCharacter", "add", "startStory", "endStory", "getPointInMask", "getCharacters", "getObjects",
          "getSpriteExts", "canWalkFromTo", "canWalkTo", "calcValue", "calcValueI", "targetToWorldPos",
          "onInitialized", "showClickToContinue", "hideClickToContinue", "showSkip", "hideSkip", "cpp_handleTutorial",
          "createFloater", "createGenericFloater"}},
    };
    size_t total = 0;
    for (const Kind& kind : kinds) {
        // An empty table name stands for the class table itself. "__getters", for example, gives
        // "getClass('BaseLevel').__getters".
        const std::string table = std::string("getClass('BaseLevel')") + (*kind.table ? "." : "") + kind.table;
        for (const char* name : kind.names)
            EXPECT_TRUE(run("return type(rawget(" + table + ", '" + name + "')) == 'function'").toBool())
                << kind.table << " " << name;
        total += kind.names.size();
    }
    // 15 getters + 6 setters + 35 methods = 56. music, musicMood and quickFade are both getters
    // and setters. Adding or dropping a name without updating this count makes the test fail.
    EXPECT_EQ(total, 56u) << "53 names, three of them both getter and setter";
}

// Both names start as one native function. For 'endstory_end' it returns false and sets the global
// canShowCreditsDialog. Replacing handleTrigger on the instance leaves cpp_handleTrigger native,
// so that one still answers false for 'mine'.
TEST_F(BaseLevelLuaTest, TheTriggerHandlersNamesShareOneFunctionUntilAScriptReplacesOne) {
    SmartPtr<BaseLevel> level = makeLevel();
    EXPECT_TRUE(run("return level.handleTrigger == level.cpp_handleTrigger").toBool());
    EXPECT_TRUE(run("return level:handleTrigger('endstory_end', {}) == false and canShowCreditsDialog == true").toBool());
    run("level.handleTrigger = function(self, name) return name == 'mine' end");
    EXPECT_TRUE(run("return level:handleTrigger('mine') and level:cpp_handleTrigger('mine') == false").toBool());
}

// A level that counts the story calls reaching it.
class CountingLevel : public BaseLevel {
public:
    // Records the bools as digits, so (true, false) becomes "10". It then calls the base class so
    // that the story depth is still kept.
    void startStory(bool animated, bool hideGui) override {
        starts.push_back(std::to_string(animated) + std::to_string(hideGui));
        BaseLevel::startStory(animated, hideGui);
    }
    void endStory(bool animated) override {
        ends.push_back(std::to_string(animated));
        BaseLevel::endStory(animated);
    }
    std::vector<std::string> starts, ends;
};

// Two starts and one end leave a story depth of 1, which shows that each start adds one and each
// end takes one away.
TEST_F(BaseLevelLuaTest, StoryAndPauseCallsFromScriptsReachTheLevel) {
    SmartPtr<CountingLevel> level(new CountingLevel());
    run("level:startStory(true, false); level:startStory(false, true); level:endStory(false)");
    EXPECT_EQ(level->starts, (std::vector<std::string>{"10", "01"}));
    EXPECT_EQ(level->ends, (std::vector<std::string>{"0"}));
    EXPECT_EQ(level->getStoryDepth(), 1);
    // The click-to-continue and skip calls only have to run from a script while a story is open.
    run("level:showClickToContinue(2000); level:hideClickToContinue(); level:showSkip(); level:hideSkip()");

    // Two increments and one decrement leave one pause held, so isPaused stays true until the
    // second decrement.
    run("level:incPaused(); level:incPaused(); level:decPaused()");
    EXPECT_TRUE(run("return level.isPaused").toBool());
    run("level:decPaused()");
    EXPECT_FALSE(run("return level.isPaused").toBool());
    EXPECT_EQ(level->getPauseCount(), 0);
}

// The level is made without layers. Setting layersVisible before the layers exist, and again once
// they exist without a view, hides none of them.
TEST_F(BaseLevelLuaTest, LayersVisibleBeforeTheLoadDoesNothing) {
    SmartPtr<BaseLevel> level = makeLevel(false);
    run("level.layersVisible = false");
    level->createLayers(BaseLevel::kLayerCount);  // layers, but no view yet
    run("level.layersVisible = false");
    for (int i = 0; i < BaseLevel::kLayerCount; ++i) EXPECT_TRUE(level->getLayer(i)->isVisible()) << i;
}

}  // namespace
