// The level's pause count: suspended while any pause is held; a count at 0
// stays there; the pause sounds, the looped sounds and the level's
// animations; the open minigames that freeze the play layers.

#include <memory>
#include <string>

#include "audio/sound_kit.h"
#include "game/sprites/sprite_ext.h"
#include "level_fixture.h"
#include "media/sound/sound_manager.h"
#include "resources/loopback_data_fixture.h"
#include "resources/resource_fixture.h"

namespace {

using BaseLevelPauseTest = LevelFixture::Test;

// A decrement at a count of 0 leaves the count at 0, so a later single increment still suspends
// the level.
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
    // tostring makes a nil answer fail as well, since "false" is only returned for the boolean
    // false.
    EXPECT_EQ(run("return tostring(level.isPaused)").toString(), "false");
}

// The open count also stays at 0 on an unmatched close. Layers 0, 1 and 4 stay frozen until the
// count falls back to 0, while the level's own suspension is untouched.
TEST_F(BaseLevelPauseTest, OpenMinigamesFreezeThePlayLayersUntilTheLastCloses) {
    Kesh::SmartPtr<BaseLevel> level = makeLevel();
    auto frozen = [&] {
        std::string out;
        for (int i = 0; i < BaseLevel::kLayerCount; ++i)
            if (level->getLayer(i)->isSuspended()) out += std::to_string(i);
        return out;
    };
    level->minigameClosed();
    EXPECT_EQ(level->getOpenMinigames(), 0) << "a close without an open does nothing";
    level->minigameOpened();
    level->minigameOpened();
    EXPECT_EQ(frozen(), "014") << "the game layer, layer 1 and the system layer";
    EXPECT_FALSE(level->isSuspended()) << "the level itself goes on";
    level->minigameClosed();
    EXPECT_EQ(frozen(), "014");
    level->minigameClosed();
    EXPECT_EQ(frozen(), "");
    EXPECT_EQ(level->getOpenMinigames(), 0);
    // Without its layers the level has nothing to freeze.
    Kesh::SmartPtr<BaseLevel> bare = makeLevel(false);
    // A level without layers only has to go through an open and a close.
    bare->minigameOpened();
    bare->minigameClosed();
}

}  // namespace

// --- with sounds: "pause:sound", "unpause:sound" and a looped sound --------------

namespace {

using namespace Kesh;

class PauseApp : public ResourceTest::ResourceApp {
public:
    using ResourceApp::ResourceApp;
    // The resource manager is released before the sound manager.
    ~PauseApp() override {
        resourceManager.reset();
        soundManager.reset();
    }
    void makeSoundManager() { soundManager = std::make_shared<SoundManager>(nullptr); }
};

class PausedLevelSounds : public ResourceTest::LoopbackDataFixture {
protected:
    // Writes three copies of one chime as pause, unpause and hum. A resource list registers each
    // one as a Sound with its name as id in the section 'sound', which gives "pause:sound",
    // "unpause:sound" and "hum:sound". The sound manager exists before the list is loaded, and the
    // ASSERT stops the test where no sound output is available.
    void SetUp() override {
        LoopbackDataFixture::SetUp();
        const std::string chime = sourceFile("tests/demo/sound/chime.mp3");
        std::string list = "resourceList = {";
        for (const char* name : {"pause", "unpause", "hum"}) {
            dir.write(std::string(name) + ".mp3", chime);
            list += std::string("['") + name + ".mp3'] = { class = 'Sound', id = '" + name + "', sections = 'sound' },";
        }
        dir.write("list.lua", list + "}");
        app = std::make_unique<PauseApp>(dir.path());
        app->makeSoundManager();
        ASSERT_TRUE(soundAvailable);
        SpriteExt::registerLuaClass(&app->lua());
        BaseLevel::registerLuaClass(&app->lua());
        app->manager().addResourceListFile("list.lua");
        app->manager().loadResourceList();
        level = SmartPtr<BaseLevel>(new BaseLevel());
    }
    // The level goes before the app, so it is torn down while the app's Lua state and sound
    // manager still exist.
    void TearDown() override {
        level = nullptr;
        app.reset();
        LoopbackDataFixture::TearDown();
    }
    SoundKit& kit() { return SoundKit::instance(); }

    std::unique_ptr<PauseApp> app;
    SmartPtr<BaseLevel> level;
};

// hum's loop channel is taken from the sound manager's loop table. Because the output clock stands
// still, every sound played stays counted, so the pause sound adds 1 and the unpause sound brings
// the total to 2.
TEST_F(PausedLevelSounds, TheFirstPauseAndTheLastReleaseSoundAndLoopsAndAnimationsFollow) {
    app->getSoundManager()->loopSound("hum:sound");
    const int hum = app->getSoundManager()->getLoops().at("hum:sound").front();
    // The loopback output's clock stands still: a played sound stays playing.
    const int before = kit().getChannelsPlaying();

    // A release with no pause held plays nothing and pauses nothing.
    level->decPaused();  // unmatched: nothing
    EXPECT_EQ(kit().getChannelsPlaying(), before) << "no sound for an unmatched release";

    level->incPaused();
    EXPECT_EQ(kit().getChannelsPlaying(), before + 1) << "pause:sound";
    EXPECT_TRUE(kit().getPaused(hum));
    EXPECT_TRUE(level->getAnimationRoot()->isPaused());
    level->incPaused();
    // Only the change from 0 to 1 pauses, so the second increment adds no sound.
    EXPECT_EQ(kit().getChannelsPlaying(), before + 1) << "only the first pause sounds";
    EXPECT_TRUE(app->lua().runString("return level.isPaused").toBool());

    level->decPaused();
    EXPECT_EQ(kit().getChannelsPlaying(), before + 1) << "one pause is still held";
    EXPECT_TRUE(kit().getPaused(hum));
    EXPECT_TRUE(level->getAnimationRoot()->isPaused());
    // Only the drop to 0 plays the unpause sound, resumes the loop and resumes the animation root.
    level->decPaused();
    EXPECT_EQ(kit().getChannelsPlaying(), before + 2) << "unpause:sound";
    EXPECT_FALSE(kit().getPaused(hum));
    EXPECT_FALSE(level->getAnimationRoot()->isPaused());
    EXPECT_FALSE(app->lua().runString("return level.isPaused").toBool());
}

}  // namespace
