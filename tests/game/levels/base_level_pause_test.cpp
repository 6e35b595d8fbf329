// The level's pause count: suspended while any pause is held; a count at 0
// stays there.

#include "level_fixture.h"

namespace {

using BaseLevelPauseTest = LevelFixture::Test;

TEST_F(BaseLevelPauseTest, TheLevelIsSuspendedWhileAnyPauseIsHeld) {
    Kesh::SmartPtr<BaseLevel> level = makeLevel(false);
    level->decPaused();
    EXPECT_EQ(level->getPauseCount(), 0) << "never below 0";
    EXPECT_FALSE(level->isSuspended());

    level->incPaused();
    level->incPaused();
    EXPECT_EQ(level->getPauseCount(), 2);
    EXPECT_TRUE(level->isSuspended());
    level->decPaused();
    EXPECT_TRUE(level->isSuspended()) << "one pause is still held";
    level->decPaused();
    EXPECT_EQ(level->getPauseCount(), 0);
    EXPECT_FALSE(level->isSuspended());
    EXPECT_EQ(run("return tostring(level.isPaused)").toString(), "false");
}

}  // namespace
